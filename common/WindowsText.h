#pragma once
// Windows only: the program's UTF-8 text and the system's UTF-16 at the calls that take it.

#include <string>
#include <string_view>

namespace tarvik {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);
// The system's text for an error code (GetLastError), without its trailing line break.
std::string systemErrorText(unsigned long error);

} // namespace tarvik
