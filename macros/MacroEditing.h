#pragma once
// The editing operations on an open macro's step list (line 0 the delay-mode line, list item i is
// line i + 1): change a delay or a key, delete a step with its partner, insert delays, moves and
// repeat marks, and the corrections of the value boxes. Each returns the new list and the item to
// select; the caller encodes it into the macro's slot. Every result still fits the slot.

#include "common/Result.h"
#include "macros/FireMacros.h"
#include "macros/MacroCode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::macros {

// The message Delete shows for a press without its release or a release without its press.
constexpr std::string_view kMacroContentError = "Macro Content Error";
// A change that would not fit the macro's slot (language-table id).
constexpr std::string_view kMacroTooLong = "Str103";

struct StepEdit
{
    std::vector<std::string> lines;
    std::optional<std::size_t> selected; // list item
};

// The choices of the insert list, in its order. The fire-macro editor offers all but the two key
// entries.
enum class InsertChoice {
    DelayFront,
    DelayBack,
    KeyFront,
    KeyBack,
    MoveFront,
    MoveBack,
    RepeatStart,
    RepeatStop
};
constexpr int kInsertChoiceCount = 8;
// The language-table text of each choice, in the order above.
constexpr std::array<const char*, kInsertChoiceCount> kInsertChoiceTexts{
    "Str410", "Str411", "Str412", "Str413", "Str450", "Str451", "Str456", "Str457"};
// Whether the line goes before (front) the selected step or after it.
bool insertsInFront(InsertChoice choice);

// The values of the insert panel's boxes.
struct InsertValues
{
    std::uint16_t delay = 50;
    std::int8_t x = 12;
    std::int8_t y = 12;
    std::uint8_t repeat = 10;
};

// Code bytes a step list takes, the closing 0x00 included; nothing for a list with a line of no
// known form.
std::optional<std::size_t> encodedLength(std::span<const std::string> lines);

// Delete on item `item`: a delay, move or repeat stop alone; a press with the first later release
// of the same name, a release with the first earlier press of that name (else "Macro Content
// Error", Blame::User, nothing removed). A repeat start is not removed (nothing returned). The item
// before the removed one is selected (the first when the first was removed).
[[nodiscard]] Result<std::optional<StepEdit>> deleteStep(std::span<const std::string> lines,
                                                         std::size_t item);

// OK of the insert panel for the delay, move and repeat choices on item `item`. The key choices
// insert nothing here (their steps come from an insert recording). Refused ("Str103") when the
// macro would no longer fit `slotSize`.
[[nodiscard]] Result<StepEdit> insertStep(std::span<const std::string> lines, std::size_t item,
                                          InsertChoice choice, const InsertValues& values,
                                          std::size_t slotSize);

// --- Fire macros (the gun page's hidden mode) ------------------------------------------------------

// The fire-macro editor's insert list, in its order: the choices without the key entries.
constexpr std::array<InsertChoice, 6> kFireInsertChoices{InsertChoice::DelayFront,  InsertChoice::DelayBack,
                                                         InsertChoice::MoveFront,   InsertChoice::MoveBack,
                                                         InsertChoice::RepeatStart, InsertChoice::RepeatStop};
// What its boxes hold when the program starts.
constexpr InsertValues kFireInsertDefaults{50, 12, 10, 12};

// Fire macro s (1 to 10) as the editor's step list; only the delay-mode line when its slot holds
// no macro.
std::vector<std::string> fireMacroLines(ConstFireBlock block, int s);

// OK of the fire insert panel on item `item` of fire macro s: the step goes in as `insertStep`
// puts it and the macro is encoded into its 32-byte slot. Refused ("Str103") when it would not
// fit; the slot is unchanged then.
[[nodiscard]] Result<StepEdit> insertFireStep(FireBlock block, int s, std::size_t item, InsertChoice choice,
                                              const InsertValues& values);

// Edit of a delay step: "0 " + the delay. Nothing happens for an item that is no delay.
[[nodiscard]] Result<StepEdit> editDelay(std::span<const std::string> lines, std::size_t item,
                                         std::uint16_t milliseconds);
// Edit of a press or release: `stepText` is the edit-key dialog's "A CODE:8204" (press) or
// "A CODE:0204" (release); the line keeps its kind.
[[nodiscard]] Result<StepEdit> editKey(std::span<const std::string> lines, std::size_t item,
                                       std::string_view stepText, std::size_t slotSize);

// --- Value boxes ----------------------------------------------------------------------------------

// The text a box shows after a change: the delay boxes keep 1 to 65535 (an empty box stays empty
// while typing); X and Y -127 to 127; the repeat box 1 to 255. A lone "-" stays while typing.
std::string correctDelayText(std::string_view text);
std::string correctAxisText(std::string_view text);
std::string correctRepeatText(std::string_view text);
// The delay dialog: digits only; empty or 0 becomes "1", above 65535 "65535".
std::string correctDialogDelayText(std::string_view text);
// Typed characters the X, Y and repeat boxes take: digits and "-".
bool axisCharacterAllowed(char c);
// A box's value for OK: its text read within the range (empty or "-" count as the lower bound).
std::uint16_t delayValue(std::string_view text);
std::int8_t axisValue(std::string_view text);
std::uint8_t repeatValue(std::string_view text);

} // namespace tarvik::macros
