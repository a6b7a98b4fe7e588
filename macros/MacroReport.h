#pragma once
// The macros of a memory image in plain words: the device macros and the ten fire macros.

#include "config/ImageReport.h"
#include "macros/MacroCode.h"
#include "macros/MacroLibrary.h"

#include <vector>

namespace tarvik::macros {

// One group for the device macros (name, start address, length, steps) and one for the fire
// macros (name, length, steps). Key steps are named with `usageName`.
std::vector<config::ReportGroup> describeMacros(const config::DeviceImage& image,
                                                const UsageNamer& usageName);

// "press LeftKey, 120 ms, release LeftKey"; "(no steps)" for an empty macro.
std::string stepsText(std::span<const std::uint8_t> code, const UsageNamer& usageName);

// One group for the library's macros (name, length, steps), or for the one macro in `slot`.
config::ReportGroup describeLibrary(const MacroLibrary& library, const UsageNamer& usageName,
                                    std::optional<std::size_t> slot = std::nullopt);

} // namespace tarvik::macros
