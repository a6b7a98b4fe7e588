#pragma once
// The macros of a memory image in plain words: the device macros and the ten fire macros.

#include "config/ImageReport.h"
#include "macros/MacroCode.h"

#include <vector>

namespace tarvik::macros {

// One group for the device macros (name, start address, length, steps) and one for the fire
// macros (name, length, steps). Key steps are named with `usageName`.
std::vector<config::ReportGroup> describeMacros(const config::DeviceImage& image,
                                                const UsageNamer& usageName);

} // namespace tarvik::macros
