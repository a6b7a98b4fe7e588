/*
 * Converts between bytes or numbers and the hexadecimal text shown to and typed by the user. Each
 * parser returns nothing on any malformed input, never a partial value.
 */
#include "common/Hex.h"

#include <charconv>

namespace tarvik {

namespace {

// The value 0 to 15 of a hex digit of either case, or -1 for any other character, which the parser
// takes as a refusal.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string hexNumber(std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Digits are prepended from the lowest nibble until the value is used up and at least `digits`
    // are written, so 0x6C7 with 4 gives "06C7" and 0x12345 with 4 gives "12345".
    for (; value != 0 || digits > 0; value >>= 4, --digits)
        text.insert(text.begin(), kDigits[value & 0x0F]);
    return text;
}

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // -1 while no half-pair is pending, otherwise the high digit of the byte being read.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (high >= 0)
                return std::nullopt; // a blank inside a pair
            continue;
        }
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t maxValue)
{
    int base = 10;
    // The prefix is taken only when more follows it, so "0x" alone is parsed as decimal, where the
    // "x" stops from_chars and the text is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size() || value > maxValue)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace tarvik
