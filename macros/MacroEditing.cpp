#include "macros/MacroEditing.h"

#include "macros/MacroRecorder.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tarvik::macros {

namespace {

using Lines = std::span<const std::string>;

std::optional<StepKind> kindOf(std::string_view line)
{
    if (line.empty())
        return std::nullopt;
    // The raw first character is cast without checking that it is a known kind.
    return static_cast<StepKind>(line[0]);
}

// The step of item `item` (line item + 1); nothing when there is none.
std::optional<StepKind> itemKind(Lines lines, std::size_t item)
{
    return item + 1 < lines.size() ? kindOf(lines[item + 1]) : std::nullopt;
}

Status fits(Lines lines, std::size_t slotSize)
{
    const auto length = encodedLength(lines);
    // A line of no known form is also reported as too long.
    if (!length || *length > slotSize)
        return userError(std::string(kMacroTooLong));
    return Done{};
}

// The number a box holds: digits with an optional leading "-"; nothing for other text.
std::optional<long long> parseNumber(std::string_view text)
{
    // Text over twelve characters is refused before parsing; correctRange then turns it into a
    // bound.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading "-" but not "+", and must consume all the text, so "1-2" fails.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string digitsAndMinus(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if (axisCharacterAllowed(c))
            kept += c;
    return kept;
}

// Corrects a typed value to [low, high]; empty and a lone "-" stay while typing.
std::string correctRange(std::string_view typed, long long low, long long high)
{
    std::string text = digitsAndMinus(typed);
    if (text.empty() || text == "-")
        return text;
    const auto value = parseNumber(text);
    // "12-3" becomes the upper bound.
    if (!value) // a "-" inside the number, or more digits than any value has
        return std::to_string(text.starts_with('-') ? low : high);
    // "300" in the repeat box becomes "255", and "-500" in an axis box becomes "-127". An in-range
    // "007" is kept as typed.
    if (*value > high)
        return std::to_string(high);
    if (*value < low)
        return std::to_string(low);
    return text;
}

long long valueIn(std::string_view text, long long low, long long high)
{
    // Empty text, "-" or other unparsable text gives the lower bound.
    return std::clamp(parseNumber(text).value_or(low), low, high);
}

} // namespace

bool insertsInFront(InsertChoice choice)
{
    switch (choice) {
    case InsertChoice::DelayFront:
    case InsertChoice::KeyFront:
    case InsertChoice::MoveFront:
    case InsertChoice::RepeatStart:
        return true;
    // DelayBack, KeyBack, MoveBack and RepeatStop go after the selected step.
    default:
        return false;
    }
}

std::optional<std::size_t> encodedLength(std::span<const std::string> lines)
{
    // An unlimited slot size means only a line of no known form can fail.
    const auto code = encodeMacro(lines, std::numeric_limits<std::size_t>::max());
    if (!code)
        return std::nullopt;
    return code->size();
}

Result<std::optional<StepEdit>> deleteStep(std::span<const std::string> lines, std::size_t item)
{
    const auto kind = itemKind(lines, item);
    // No such item, or a repeat start, is a success with nothing changed.
    if (!kind || *kind == StepKind::RepeatStart)
        return std::optional<StepEdit>();
    const std::size_t line = item + 1;
    std::vector<std::size_t> removed{line};
    std::size_t selectedBack = 1;
    if (*kind == StepKind::Press || *kind == StepKind::Release) {
        const bool press = *kind == StepKind::Press;
        const StepKind partnerKind = press ? StepKind::Release : StepKind::Press;
        const std::string_view name = stepName(lines[line]);
        std::optional<std::size_t> partner;
        if (press) {
            for (std::size_t i = line + 1; i < lines.size() && !partner; ++i)
                if (kindOf(lines[i]) == partnerKind && stepName(lines[i]) == name)
                    partner = i;
        } else {
            for (std::size_t i = line - 1; i >= 1 && !partner; --i)
                if (kindOf(lines[i]) == partnerKind && stepName(lines[i]) == name)
                    partner = i;
        }
        // A missing partner fails before anything is removed.
        if (!partner)
            return userError(std::string(kMacroContentError));
        removed.push_back(*partner);
        if (!press)
            selectedBack = 2;
    }
    StepEdit edit;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::ranges::find(removed, i) == removed.end())
            edit.lines.push_back(lines[i]);
    const std::size_t items = edit.lines.size() - 1;
    // When no steps remain, nothing is selected.
    if (items > 0)
        edit.selected = std::min(item >= selectedBack ? item - selectedBack : 0, items - 1);
    return std::optional<StepEdit>(std::move(edit));
}

Result<StepEdit> insertStep(std::span<const std::string> lines, std::size_t item, InsertChoice choice,
                            const InsertValues& values, std::size_t slotSize)
{
    // An item out of range is refused with an empty message.
    if (!itemKind(lines, item))
        return userError("");
    std::string line;
    switch (choice) {
    case InsertChoice::DelayFront:
    case InsertChoice::DelayBack:
        // Delays and repeat counts are raised to at least 1; only -128 changes under the move
        // clamp.
        line = delayLine(std::max<std::uint16_t>(values.delay, 1));
        break;
    case InsertChoice::MoveFront:
    case InsertChoice::MoveBack:
        line = moveLine(std::clamp<std::int8_t>(values.x, -kMaxMove, kMaxMove),
                        std::clamp<std::int8_t>(values.y, -kMaxMove, kMaxMove));
        break;
    case InsertChoice::RepeatStart:
        line = repeatStartLine(std::max<std::uint8_t>(values.repeat, 1));
        break;
    case InsertChoice::RepeatStop:
        line = repeatStopLine();
        break;
    case InsertChoice::KeyFront:
    case InsertChoice::KeyBack:
        // Key choices return an unchanged copy with the same item selected.
        return StepEdit{{lines.begin(), lines.end()}, item};
    }
    const bool front = insertsInFront(choice);
    // A front insert puts the line at the item's own line and keeps the index, which now points at
    // the new step. A back insert puts it one line later and selects item + 1.
    StepEdit edit{{lines.begin(), lines.end()}, front ? item : item + 1};
    edit.lines.insert(edit.lines.begin() + static_cast<std::ptrdiff_t>(item + (front ? 1 : 2)), line);
    if (Status status = fits(edit.lines, slotSize); !status)
        return status.error();
    return edit;
}

std::vector<std::string> fireMacroLines(ConstFireBlock block, int s)
{
    const auto slot = fireMacroSlot(block, s);
    const auto length = macroLength(slot);
    // When macroLength finds no end, the editor gets only the "00" mode line.
    if (!length)
        return {delayModeLine(DelayMode::None, 0)};
    return decodeMacro(slot.first(*length), keyTableName).lines;
}

Result<StepEdit> insertFireStep(FireBlock block, int s, std::size_t item, InsertChoice choice,
                                const InsertValues& values)
{
    auto edit = insertStep(fireMacroLines(block, s), item, choice, values, kFireMacroSlotSize);
    if (!edit)
        return edit;
    // The slot is written only after insertStep has accepted the fit against the same 32 bytes.
    if (auto stored = storeMacro(fireMacroSlot(block, s), edit->lines); !stored)
        return stored.error();
    return edit;
}

Result<StepEdit> editDelay(std::span<const std::string> lines, std::size_t item, std::uint16_t milliseconds)
{
    if (itemKind(lines, item) != StepKind::Delay)
        return userError("");
    StepEdit edit{{lines.begin(), lines.end()}, item};
    // The delay is raised to at least 1.
    edit.lines[item + 1] = delayLine(std::max<std::uint16_t>(milliseconds, 1));
    return edit;
}

Result<StepEdit> editKey(std::span<const std::string> lines, std::size_t item, std::string_view stepText,
                         std::size_t slotSize)
{
    const auto kind = itemKind(lines, item);
    if (kind != StepKind::Press && kind != StepKind::Release)
        return userError("");
    StepEdit edit{{lines.begin(), lines.end()}, item};
    edit.lines[item + 1] = std::string(1, static_cast<char>(*kind)) + " " + std::string(stepText);
    // A step text that fails to parse is blamed on the program, while a text that parses but is
    // too long is the user's.
    if (!encodedLength(edit.lines))
        return programError("The key \"" + std::string(stepText) + "\" is no step of a macro.");
    if (Status status = fits(edit.lines, slotSize); !status)
        return status.error();
    return edit;
}

std::string correctDelayText(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    // Minus signs are dropped first, so a delay cannot go negative; "0" becomes "1" and an empty
    // box stays empty.
    return correctRange(digits, 1, kMaxDelay);
}

std::string correctAxisText(std::string_view text) { return correctRange(text, -kMaxMove, kMaxMove); }

std::string correctRepeatText(std::string_view text) { return correctRange(text, 1, kMaxRepeatCount); }

std::string correctDialogDelayText(std::string_view text)
{
    const std::string corrected = correctDelayText(text);
    // Unlike the panel box, the dialog never stays empty.
    return corrected.empty() ? "1" : corrected;
}

bool axisCharacterAllowed(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::uint16_t delayValue(std::string_view text)
{
    // "", "0" and "-" give 1, and "70000" gives 65535.
    return static_cast<std::uint16_t>(valueIn(text, 1, kMaxDelay));
}

std::int8_t axisValue(std::string_view text)
{
    // "-200" gives -127.
    return static_cast<std::int8_t>(valueIn(text, -kMaxMove, kMaxMove));
}

std::uint8_t repeatValue(std::string_view text)
{
    return static_cast<std::uint8_t>(valueIn(text, 1, kMaxRepeatCount));
}

} // namespace tarvik::macros
