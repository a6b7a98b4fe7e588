/*
 * Corrects the rapid-fire count and interval texts and builds a column's setting from them. Each
 * correction parses through digitsValue, so non-digit text counts as empty. fireKeyFromEdits
 * corrects again before std::stoi, which therefore only ever sees digits.
 */
#include "buttons/FireKeyInput.h"

#include "config/ConfigFields.h"

#include <algorithm>

namespace tarvik::buttons {

namespace {

// The number the digits of `text` give; nothing for an empty text or one with other characters.
std::optional<int> digitsValue(std::string_view text)
{
    // Nine digits at most keep value * 10 within int; a longer text counts as no number.
    if (text.empty() || text.size() > 9 || !std::ranges::all_of(text, isFireEditCharacter))
        return std::nullopt;
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

bool isFireEditCharacter(char c) { return c >= '0' && c <= '9'; }

std::string correctFireCount(std::string_view text)
{
    const auto value = digitsValue(text);
    if (!value || *value == 0)
        return "2";
    if (*value > kMaxFireCount)
        return std::to_string(kMaxFireCount);
    return std::string(text);
}

std::optional<std::string> correctFireCountOnExit(std::string_view text)
{
    // Compares the optional with 1, so "01" also becomes "2", while non-digit text is left alone.
    if (digitsValue(text) == 1)
        return "2";
    return std::nullopt;
}

std::string correctFireInterval(std::string_view text)
{
    const auto value = digitsValue(text);
    if (!value || *value == 0)
        return "1";
    if (*value > config::kRapidFireMaxInterval)
        return std::to_string(config::kRapidFireMaxInterval);
    return std::string(text);
}

FireKeySetting fireKeyFromEdits(std::string_view count, std::string_view interval, bool continuous)
{
    return {std::stoi(correctFireCount(count)),
            static_cast<std::uint16_t>(std::stoi(correctFireInterval(interval))), continuous};
}

} // namespace tarvik::buttons
