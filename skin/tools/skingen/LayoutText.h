#pragma once
// The shipped layout texts: the program options "org" and the layouts "org1" to "org3", as the
// bytes of their files (8-bit text, CR LF line ends).

#include <string>

namespace tarvik::skingen {

std::string optionsText();
std::string layoutText(int language); // 1, 2 or 3

} // namespace tarvik::skingen
