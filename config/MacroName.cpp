/*
 * Converts macro names between UTF-8 text and the 16-byte field of big-endian UTF-16 units.
 * encodeName decodes UTF-8 with codePoints, which refuses malformed, truncated, overlong,
 * surrogate and out-of-range sequences. It splits code points above U+FFFF into surrogate pairs
 * and writes each unit high byte first into a zero-filled field. decodeName reads the units back,
 * joins surrogate pairs and emits UTF-8 through appendUtf8.
 */
#include "config/MacroName.h"

#include <optional>
#include <vector>

namespace tarvik::config {

namespace {

// The code points of UTF-8 text; nothing for a malformed sequence.
std::optional<std::vector<char32_t>> codePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes after the lead: 0xxxxxxx takes none, 110xxxxx one, 1110xxxx two,
        // 11110xxx three; a stray continuation byte or 11111xxx gives 4, which is refused.
        const std::size_t extra = lead < 0x80             ? 0
                                  : (lead & 0xE0) == 0xC0 ? 1
                                  : (lead & 0xF0) == 0xE0 ? 2
                                  : (lead & 0xF8) == 0xF0 ? 3
                                                          : 4;
        // i + extra is the index of the last continuation byte, so a sequence cut off at the end
        // of the text is refused.
        if (extra == 4 || i + extra >= text.size())
            return std::nullopt;
        // The mask keeps the lead's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
        // three. For "é" (C3 A9) this is 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = point << 6 | (next & 0x3F);
        }
        // The smallest code point for each length refuses overlong forms; C0 80 decodes to 0,
        // below 0x80.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}

// Expects a code point up to 0x10FFFF; 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

Error unstorableNameError(std::span<const std::uint8_t, kNameSize> field)
{
    return userError("The macro name \"" + decodeName(field) +
                     "\" cannot be kept in the mouse: its first character is stored with a 0xFF byte, which the "
                     "mouse's macro area reads as its end. Begin the name with another character.");
}

Result<NameField> encodeName(std::string_view name)
{
    const auto points = codePoints(name);
    if (!points)
        return userError("The macro name is not valid text.");
    std::vector<char16_t> units;
    for (const char32_t point : *points) {
        // Zero units are padding, so U+0000 would vanish on reading back.
        if (point == 0)
            return userError("The macro name is not valid text.");
        if (point < 0x10000) {
            units.push_back(static_cast<char16_t>(point));
        } else {
            // U+1F600 minus 0x10000 is 0xF600, which splits into D83D and DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    if (units.empty())
        return userError("A macro needs a name.");
    // The limit counts UTF-16 units, so each character above U+FFFF uses two of the 8.
    if (units.size() > kMaxNameUnits)
        return userError("A macro name has at most 8 characters.");
    // Zero-filled, so the units after the name read as padding.
    NameField field{};
    for (std::size_t i = 0; i < units.size(); ++i) {
        field[2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
        field[2 * i + 1] = static_cast<std::uint8_t>(units[i] & 0xFF);
    }
    return field;
}

std::string decodeName(std::span<const std::uint8_t, kNameSize> field)
{
    std::vector<char16_t> units;
    // Zero units are dropped wherever they stand, not only at the end.
    for (std::size_t i = 0; i < kNameSize; i += 2)
        if (const auto unit = static_cast<char16_t>(field[i] << 8 | field[i + 1]); unit != 0)
            units.push_back(unit);
    std::string name;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate followed by a low one forms one code point and consumes both units.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            appendUtf8(name,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(name, 0xFFFD);
        } else {
            appendUtf8(name, unit);
        }
    }
    return name;
}

} // namespace tarvik::config
