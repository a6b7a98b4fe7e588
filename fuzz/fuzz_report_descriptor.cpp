// A HID report descriptor as an interface of any device presents it.
#include "device/ReportDescriptor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::device;
    const auto info = parseReportDescriptor(std::span<const std::uint8_t>(data, size));
    if (!info)
        return 0;
    for (const DeclaredReport& report : info->reports) {
        // Each declared report fits the longest length of its kind.
        const std::uint16_t longest = report.kind == HidReportKind::Input    ? info->inputReportByteLength
                                      : report.kind == HidReportKind::Output ? info->outputReportByteLength
                                                                             : info->featureReportByteLength;
        if (report.bits == 0 || (report.bits + 7) / 8 + 1 > longest)
            std::abort();
    }
    return 0;
}
