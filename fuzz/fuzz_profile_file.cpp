// A profile file as `load` and `dump FILE` take it: the first byte picks the mouse's storage kind,
// the rest is the file, of any length. An accepted file is then described field by field.
#include "config/ImageReport.h"
#include "config/ProfileFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::config;
    if (size == 0)
        return 0;
    const StorageKind kind = data[0] & 1 ? StorageKind::Flash : StorageKind::I2C;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const auto image = profileImage(file, kind);
    if (!image) {
        if (image.error().message.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (image->bytes.size() != memorySize(kind))
        std::abort();
    for (const ReportGroup& group : describeImage(*image))
        for (const ReportItem& item : group.items)
            (void)item.value.size();
    return 0;
}
