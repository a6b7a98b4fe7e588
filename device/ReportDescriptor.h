#pragma once

#include "common/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::device {

enum class HidReportKind : std::uint8_t { Input, Output, Feature };

// The data bits one report carries, report id byte not included.
struct DeclaredReport
{
    std::uint8_t id = 0; // 0 for the reports declared before (or without) a Report ID
    HidReportKind kind = HidReportKind::Input;
    std::uint32_t bits = 0;
};

// What a report descriptor says about the reports of one HID interface.
struct ReportDescriptorInfo
{
    bool usesReportIds = false; // some report has an id of 1 to 255
    // In order of first declaration. Main items of zero bits declare nothing.
    std::vector<DeclaredReport> reports;

    // Longest report of each kind in bytes, plus one for the report id byte (present even without
    // report ids); 0 when there is no report of that kind. These are the lengths Windows reports.
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;

    // Data bits of one report; 0 when the descriptor declares no such report.
    std::uint32_t reportBits(HidReportKind kind, std::uint8_t id) const;
};

// Longest report accepted, in data bytes; real devices stay far below it.
constexpr std::uint32_t kMaxReportDataBytes = 8192;
// Deepest Push nesting accepted.
constexpr std::size_t kMaxGlobalStackDepth = 32;

// Parses a HID report descriptor (short and long items). Malformed input gives a device error that
// names the byte offset of the offending item.
Result<ReportDescriptorInfo> parseReportDescriptor(std::span<const std::uint8_t> descriptor);

} // namespace tarvik::device
