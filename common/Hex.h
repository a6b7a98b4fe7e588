#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// "40 05 00 A4": upper-case pairs separated by single spaces.
std::string hexBytes(std::span<const std::uint8_t> bytes);

// `value` in upper-case hexadecimal, at least `digits` digits ("06C7").
std::string hexNumber(std::uint32_t value, int digits);

// Hex byte text as typed by a user: pairs of hex digits, blanks between pairs optional ("0A0b ff").
// Returns nothing for an odd digit count or a character that is not a hex digit or a blank.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);

// An unsigned number written in decimal or with a 0x prefix in hexadecimal, not above maxValue.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t maxValue);

} // namespace tarvik
