/*
 * Parses and formats number-edit text digit by digit. digitValue maps a character to its digit in
 * the base, or to -1, and the character test, the filter and the value parser all go through it,
 * so all three agree on which characters count. Formatting runs the other way, peeling off digits
 * by repeated division.
 */
#include "engineer/EditRules.h"

#include <algorithm>
#include <limits>

namespace tarvik::engineer {

namespace {

// Decimal returns before the letter cases are checked; for example, 'b' gives 11 in Hex and -1 in
// Decimal.
int digitValue(EditBase base, char32_t character)
{
    if (character >= U'0' && character <= U'9')
        return static_cast<int>(character - U'0');
    if (base == EditBase::Decimal)
        return -1;
    if (character >= U'a' && character <= U'f')
        return static_cast<int>(character - U'a') + 10;
    if (character >= U'A' && character <= U'F')
        return static_cast<int>(character - U'A') + 10;
    return -1;
}

int radix(EditBase base) { return base == EditBase::Hex ? 16 : 10; }

} // namespace

bool editCharacter(EditBase base, char32_t character) { return digitValue(base, character) >= 0; }

std::string filterEditText(EditBase base, std::string_view text)
{
    std::string kept;
    // Each char passes through unsigned char, so bytes above 0x7F stay large rather than negative
    // and fail every digit range.
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [base](char c) { return editCharacter(base, static_cast<unsigned char>(c)); });
    return kept;
}

std::uint32_t editValue(EditBase base, std::string_view text)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = digitValue(base, static_cast<unsigned char>(c));
        if (digit < 0)
            continue;
        // The value is clamped after each digit, so it never exceeds 2^32-1 and the next multiply
        // fits in 64 bits. For example, hex "1FFFFFFFF" is 0x1FFFFFFF after eight digits; the
        // ninth digit pushes it past the limit, and it stays at 0xFFFFFFFF.
        value = std::min(kMax,
                         value * static_cast<std::uint64_t>(radix(base)) + static_cast<std::uint64_t>(digit));
    }
    return static_cast<std::uint32_t>(value);
}

std::string editText(EditBase base, long long value)
{
    if (value <= 0)
        return {};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Digits come out least significant first and are inserted at the front; for example, 255 in
    // Hex gives 'F' and then 'F', so the text is "FF".
    for (auto rest = static_cast<unsigned long long>(value); rest > 0;
         rest /= static_cast<unsigned>(radix(base)))
        text.insert(text.begin(), kDigits[rest % static_cast<unsigned>(radix(base))]);
    return text;
}

} // namespace tarvik::engineer
