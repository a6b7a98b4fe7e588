// Writes the installed files that name the mouse's USB ids from the program's own id table, so
// that the udev rule, the AppStream modalias list and the program never disagree.
// Usage: tarvik-make-install-files RULE_OUT METAINFO_TEMPLATE METAINFO_OUT
// The template's line holding @TARVIK_MODALIASES@ becomes one <modalias> line per id pair.
#include "common/Files.h"
#include "common/Hex.h"
#include "device/doctor/Doctor.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::string_view kMarker = "@TARVIK_MODALIASES@";

bool write(const std::filesystem::path& path, const std::string& text)
{
    const tarvik::Status written = tarvik::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written)
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return written.ok();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("Usage: tarvik-make-install-files RULE_OUT METAINFO_TEMPLATE METAINFO_OUT\n", stderr);
        return 2;
    }
    const std::vector<tarvik::config::UsbIds> ids = tarvik::device::mouseUsbIds();
    if (!write(argv[1], tarvik::device::udevRule(ids)))
        return 1;

    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "Cannot read %s.\n", argv[2]);
        return 1;
    }
    std::string metainfo;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(kMarker);
        if (at == std::string::npos) {
            metainfo += line + "\n";
            continue;
        }
        // The kernel's USB modalias: usb:vVVVVpPPPPd*, upper-case hexadecimal.
        for (const tarvik::config::UsbIds& pair : ids)
            metainfo += line.substr(0, at) + "<modalias>usb:v" + tarvik::hexNumber(pair.vendorId, 4) + "p" +
                        tarvik::hexNumber(pair.productId, 4) + "d*</modalias>" +
                        line.substr(at + kMarker.size()) + "\n";
    }
    return write(argv[3], metainfo) ? 0 : 1;
}
