// The words of a tarvikctl command line that carry values: numbers, hex bytes and simulated faults.
// The input is split into words at line ends.
#include "common/Hex.h"
#include "device/sim/SimFaults.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view word = text.substr(0, end);
        if (const auto number = tarvik::parseNumber(word, 0xFFFF); number && *number > 0xFFFF)
            std::abort();
        (void)tarvik::parseHexBytes(word);
        if (const auto faults = tarvik::device::parseSimFaults(word)) {
            for (const auto& fault : *faults)
                if (fault.at == 0 || tarvik::device::simFaultText(fault).empty())
                    std::abort();
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
