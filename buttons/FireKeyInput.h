#pragma once
// The Advanced page's rapid-fire edits: the corrections each change or focus loss makes to the
// typed text, and the settings the three columns then stand for. The page and tarvikctl both turn
// those settings into button codes with `rewriteFireKeys`.

#include "buttons/ButtonCodes.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::buttons {

// The longest texts the count and interval edits take.
constexpr int kFireCountDigits = 2;
constexpr int kFireIntervalDigits = 4;

// Only digits (and backspace, which the edit handles itself) can be typed into the six edits.
bool isFireEditCharacter(char c);

// The count edit after a change: empty (or 0, which counts no clicks) becomes "2", above 15 "15".
std::string correctFireCount(std::string_view text);
// The count edit on losing focus: exactly 1 becomes "2"; nothing when the text stays.
std::optional<std::string> correctFireCountOnExit(std::string_view text);
// The interval edit after a change: empty or 0 becomes "1", above 4094 "4094".
std::string correctFireInterval(std::string_view text);

// The setting of one column from its corrected texts and its continue switch.
FireKeySetting fireKeyFromEdits(std::string_view count, std::string_view interval, bool continuous);

} // namespace tarvik::buttons
