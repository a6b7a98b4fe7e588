#pragma once
// The program's own pointer settings file: "key=value" lines with the values' desktop names
// ("MouseSensitivity", "MouseSpeed", "MouseThreshold1", "MouseThreshold2", "DoubleClickSpeed",
// "WheelScrollLines") and the program's own "WheelBarStep". It keeps what a desktop has no setting
// for.

#include "hostmouse/PointerSettings.h"

#include <string>
#include <string_view>

namespace tarvik::hostmouse {

// The values of a settings file. Lines that are not "key=value" with a known key and a decimal
// integer are skipped; the precision is present only when all three of its values are.
PointerValues parsePointerFile(std::string_view text);

// The file text of every present value.
std::string formatPointerFile(const PointerValues& values);

} // namespace tarvik::hostmouse
