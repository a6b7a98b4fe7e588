#pragma once
// Letter case of ASCII names (resource names, keys, locale parts), independent of the C locale.

#include <algorithm>
#include <string_view>

namespace tarvik {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace tarvik
