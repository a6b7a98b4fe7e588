/*
 * Converts a macro between its step lines and the code bytes the mouse plays, in both directions.
 * Encoding runs each line through stepBytes, which checks the line's form and yields the step's
 * opcode and operands. encodeMacro joins those bytes behind an end byte, and storeMacro writes the
 * result into a slot. Decoding walks the bytes with stepLength and rebuilds each line with the
 * same line builders, then infers the delay mode from the first delays. The button, modifier and
 * opcode tables are shared by both directions, and drawStep reparses lines for display.
 */
#include "macros/MacroCode.h"

#include "common/Hex.h"

#include <algorithm>
#include <array>

namespace tarvik::macros {

namespace {

// A button's opcodes come from buttonOpcode: LeftKey releases with 0x20 | 0x01 = 0x21 and presses
// with 0xA1. These never collide with the other opcodes.
constexpr std::array<MouseButton, 5> kMouseButtons{{
    {"LeftKey", 0x01},
    {"RightKey", 0x02},
    {"MiddleKey", 0x04},
    {"Forward", 0x08},
    {"Backward", 0x10},
}};
constexpr std::uint8_t kButtonReleaseBase = 0x20;

// decodeMacro looks modifiers up by bit, not by position, so the table order is not the bit order.
constexpr std::array<Modifier, 8> kModifiers{{
    {"Ctrl", 0x01},
    {"Shift", 0x02},
    {"Alt", 0x04},
    {"Left Windows", 0x08},
    {"Right Windows", 0x80},
    {"Right Ctrl", 0x10},
    {"Right Shift", 0x20},
    {"Right Alt", 0x40},
}};

// Opcodes other than the mouse buttons, with the bytes of their step.
struct OpcodeRow
{
    std::uint8_t opcode;
    // Counts the opcode byte too, so a delay (opcode plus two millisecond bytes) is 3.
    std::uint8_t length;
};
// stepLength searches these before the button opcodes; press and release variants each need their
// own row.
constexpr std::array<OpcodeRow, 9> kOpcodes{{
    {kEndOpcode, 1},
    {kModifierReleaseOpcode, 2},
    {kModifierReleaseOpcode | kPressBit, 2},
    {kKeyReleaseOpcode, 2},
    {kKeyReleaseOpcode | kPressBit, 2},
    {kMoveOpcode, 3},
    {kRepeatStopOpcode, 1},
    {kRepeatStartOpcode, 2},
    {kDelayOpcode, 3},
}};

// " CODE:" and four hex digits end every press and release line.
constexpr std::string_view kCodeMark = " CODE:";
// Ten characters: six of the mark plus four digits.
constexpr std::size_t kCodeTail = kCodeMark.size() + 4;

constexpr std::uint8_t buttonOpcode(const MouseButton& button, bool press)
{
    return static_cast<std::uint8_t>(kButtonReleaseBase | button.bit | (press ? kPressBit : 0));
}

// Masks off the press bit so both 0xA1 and 0x21 map to LeftKey.
const MouseButton* buttonOf(std::uint8_t opcode)
{
    for (const MouseButton& button : kMouseButtons)
        if ((opcode & ~kPressBit) == (kButtonReleaseBase | button.bit))
            return &button;
    return nullptr;
}

std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// The bytes written as hex digits in `text` (an even number of digits, nothing else).
std::optional<std::vector<std::uint8_t>> hexDigits(std::string_view text)
{
    // An odd count is refused; a pair with any non-hex character fails the whole text.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hexDigit(text[i]);
        const auto low = hexDigit(text[i + 1]);
        if (!high || !low)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

// A delay's milliseconds as the encoder reads them: digits only, else 0; capped at 65535.
std::uint16_t delayValue(std::string_view text)
{
    // Any non-digit zeroes the whole value, so "5a" and "-5" both give 0.
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::uint32_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so the running value stays far below the uint32 limit however
        // long the text is.
        if (value > kMaxDelay)
            return kMaxDelay;
    }
    return static_cast<std::uint16_t>(value);
}

// The bytes of one step line; nothing for a line of no known form.
std::optional<std::vector<std::uint8_t>> stepBytes(std::string_view line)
{
    // Every known line is a kind character, a blank, then the body.
    if (line.size() < 2 || line[1] != ' ')
        return std::nullopt;
    const std::string_view body = line.substr(2);
    // The body must be exactly the upper-case opcode prefix plus `digits` hex digits, and the
    // prefix is returned as the first byte: "3 0405FB" gives 04 05 FB.
    auto withPrefix = [&](std::string_view prefix,
                          std::size_t digits) -> std::optional<std::vector<std::uint8_t>> {
        if (body.size() != prefix.size() + digits || !body.starts_with(prefix))
            return std::nullopt;
        return hexDigits(body);
    };
    // Any character outside StepKind falls through to the final nullopt.
    switch (static_cast<StepKind>(line[0])) {
    case StepKind::Delay: {
        // Never fails: "0 300" gives FE 01 2C.
        const std::uint16_t ms = delayValue(body);
        return std::vector<std::uint8_t>{kDelayOpcode, static_cast<std::uint8_t>(ms >> 8),
                                         static_cast<std::uint8_t>(ms & 0xFF)};
    }
    case StepKind::Press:
    case StepKind::Release: {
        // Only the ten-character tail is checked; the name in front can be anything. Press and
        // release lines encode alike, because the press bit lives in the code digits.
        if (line.size() < 2 + kCodeTail ||
            line.substr(line.size() - kCodeTail, kCodeMark.size()) != kCodeMark)
            return std::nullopt;
        auto code = hexDigits(line.substr(line.size() - 4));
        if (!code)
            return std::nullopt;
        // A high byte of 00 marks a button: "CODE:00A1" gives A1 alone, while a key's "CODE:8204"
        // keeps both bytes.
        if ((*code)[0] == 0x00) // a mouse button: one opcode byte
            code->erase(code->begin());
        return code;
    }
    case StepKind::Move:
        return withPrefix("04", 4);
    case StepKind::RepeatStart:
        return withPrefix("FD", 2);
    case StepKind::RepeatStop:
        return withPrefix("FC", 0);
    }
    return std::nullopt;
}

// Writes the same layout that stepBytes and stepName parse back.
std::string codeLine(bool press, std::string_view name, std::uint8_t high, std::uint8_t low)
{
    return std::string(press ? "1 " : "2 ") + std::string(name) + std::string(kCodeMark) +
           hexNumber(high, 2) + hexNumber(low, 2);
}

// Reinterprets the byte as two's complement: 0xFB gives -5.
std::int8_t signedByte(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }

} // namespace

std::span<const MouseButton> mouseButtons() { return kMouseButtons; }
std::span<const Modifier> modifiers() { return kModifiers; }

std::optional<std::size_t> stepLength(std::uint8_t opcode)
{
    for (const OpcodeRow& row : kOpcodes)
        if (row.opcode == opcode)
            return row.length;
    // A byte outside both tables is not an opcode and gets no length.
    if (buttonOf(opcode))
        return 1;
    return std::nullopt;
}

std::string delayModeLine(DelayMode mode, std::uint16_t fixedDelay)
{
    switch (mode) {
    case DelayMode::Record:
        return "10";
    case DelayMode::Fixed:
        // The delay goes in as decimal, so 50 gives "0150".
        return "01" + std::to_string(fixedDelay);
    case DelayMode::None:
        break;
    }
    // None, and any value outside the enum, both give "00".
    return "00";
}

std::string delayLine(std::uint16_t milliseconds) { return "0 " + std::to_string(milliseconds); }

std::string moveLine(std::int8_t x, std::int8_t y)
{
    // The signed values are written as their bytes: -5 becomes FB.
    return "3 04" + hexNumber(static_cast<std::uint8_t>(x), 2) + hexNumber(static_cast<std::uint8_t>(y), 2);
}

std::string repeatStartLine(std::uint8_t count) { return "7 FD" + hexNumber(count, 2); }

std::string repeatStopLine() { return "8 FC"; }

std::string mouseButtonLine(const MouseButton& button, bool press)
{
    // The 00 high byte is what stepBytes drops to get a one-byte step.
    return codeLine(press, button.name, 0x00, buttonOpcode(button, press));
}

std::string modifierLine(const Modifier& modifier, bool press)
{
    // The high byte is the modifier opcode (0x81 press, 0x01 release) and the low byte is its bit.
    return codeLine(press, modifier.name,
                    static_cast<std::uint8_t>(kModifierReleaseOpcode | (press ? kPressBit : 0)),
                    modifier.bit);
}

std::string keyLine(std::string_view name, std::uint8_t usage, bool press)
{
    return codeLine(press, name, static_cast<std::uint8_t>(kKeyReleaseOpcode | (press ? kPressBit : 0)),
                    usage);
}

std::optional<std::uint8_t> keyLineUsage(std::string_view line)
{
    const auto bytes = stepBytes(line);
    // Modifier lines also have two bytes but opcode 0x01, so they are refused here.
    if (!bytes || bytes->size() != 2 || ((*bytes)[0] & ~kPressBit) != kKeyReleaseOpcode)
        return std::nullopt;
    return (*bytes)[1];
}

std::string_view stepName(std::string_view line)
{
    if (line.size() < 2 + kCodeTail || line.substr(line.size() - kCodeTail, kCodeMark.size()) != kCodeMark)
        return {};
    // The name is empty for a line of exactly twelve characters.
    return line.substr(2, line.size() - 2 - kCodeTail);
}

Result<std::vector<std::uint8_t>> encodeMacro(std::span<const std::string> lines, std::size_t slotSize)
{
    std::vector<std::uint8_t> code;
    // Starts at 1 so the delay-mode line is never parsed; the index in the error message is the
    // line's index in `lines`.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto bytes = stepBytes(lines[i]);
        if (!bytes)
            return programError("Macro step " + std::to_string(i) + " \"" + lines[i] +
                                "\" has no known form.");
        code.insert(code.end(), bytes->begin(), bytes->end());
    }
    // The end byte is appended before the size check, so the slot must hold it too. An empty list
    // still encodes to the single byte 00.
    code.push_back(kEndOpcode);
    if (code.size() > slotSize)
        return userError("The macro needs " + std::to_string(code.size()) + " bytes; its slot holds " +
                         std::to_string(slotSize) + ".");
    return code;
}

Result<std::size_t> storeMacro(std::span<std::uint8_t> slot, std::span<const std::string> lines)
{
    // Encoded before the slot is touched, so a failure leaves the slot as it was.
    auto code = encodeMacro(lines, slot.size());
    if (!code)
        return code.error();
    // Zero-fills first, so the bytes after the code read as 0, which macroLength's zero-run search
    // relies on.
    std::ranges::fill(slot, 0);
    std::ranges::copy(*code, slot.begin());
    return code->size();
}

std::string macroHex(std::span<const std::uint8_t> code)
{
    std::string text;
    for (const std::uint8_t byte : code)
        text += hexNumber(byte, 2);
    return text;
}

DecodedMacro decodeMacro(std::span<const std::uint8_t> code, const UsageNamer& usageName)
{
    DecodedMacro decoded;
    // A placeholder, because the mode is known only after every delay has been read.
    decoded.lines.emplace_back(); // the delay-mode line, rebuilt below
    // Zero-initialised, and the unfilled entries take part in the mode test. A single 50 ms delay
    // gives {50,0,0,0}, which is neither all zero nor all equal, so the mode is Record.
    std::array<std::uint16_t, 4> firstDelays{};
    std::size_t delays = 0;

    // For A1 FE 00 32 21 00 (six bytes) the walk stops before index 5.
    const std::size_t end = code.empty() ? 0 : code.size() - 1; // the closing byte is not decoded
    for (std::size_t i = 0; i < end;) {
        const std::uint8_t opcode = code[i];
        const auto length = stepLength(opcode);
        if (!length) {
            ++i; // no opcode: skipped
            continue;
        }
        // With end 5, a delay starting at index 3 would need indices 3 to 5 and stops the decode.
        if (opcode == kEndOpcode || i + *length > end)
            break;
        // Operands that the step does not have read as 0.
        const std::uint8_t a = *length > 1 ? code[i + 1] : 0;
        const std::uint8_t b = *length > 2 ? code[i + 2] : 0;
        const bool press = (opcode & kPressBit) != 0;
        std::string line;
        if (const MouseButton* button = buttonOf(opcode)) {
            line = mouseButtonLine(*button, press);
        } else if ((opcode & ~kPressBit) == kModifierReleaseOpcode) {
            const auto known = std::ranges::find(kModifiers, a, &Modifier::bit);
            // A bit missing from the table gives an empty name; the line still carries the code.
            line = codeLine(press, known != kModifiers.end() ? known->name : std::string_view(), opcode, a);
        } else if ((opcode & ~kPressBit) == kKeyReleaseOpcode) {
            // An empty namer gives an empty key name.
            line = keyLine(usageName ? usageName(a) : std::string(), a, press);
        } else if (opcode == kMoveOpcode) {
            line = moveLine(signedByte(a), signedByte(b));
        } else if (opcode == kRepeatStartOpcode) {
            line = repeatStartLine(a);
        } else if (opcode == kRepeatStopOpcode) {
            line = repeatStopLine();
        } else { // kDelayOpcode
            // Big-endian: 01 2C gives 300.
            const auto ms = static_cast<std::uint16_t>(a << 8 | b);
            if (delays < firstDelays.size())
                firstDelays[delays++] = ms;
            line = delayLine(ms);
        }
        decoded.lines.push_back(std::move(line));
        i += *length;
    }

    // Four zeros mean no delays were recorded; four equal values give Fixed with that delay;
    // anything else gives Record.
    if (std::ranges::all_of(firstDelays, [](std::uint16_t d) { return d == 0; })) {
        decoded.mode = DelayMode::None;
    } else if (std::ranges::all_of(firstDelays, [&](std::uint16_t d) { return d == firstDelays[0]; })) {
        decoded.mode = DelayMode::Fixed;
        decoded.fixedDelay = firstDelays[0];
    } else {
        decoded.mode = DelayMode::Record;
    }
    decoded.lines[0] = delayModeLine(decoded.mode, decoded.fixedDelay);
    return decoded;
}

std::optional<std::size_t> macroLength(std::span<const std::uint8_t> slot)
{
    // For A1 FE 00 32 00 the steps sit at 0 and 1, and the end byte at 4 gives 5. An all-zero slot
    // gives 1.
    for (std::size_t i = 0; i < slot.size();) {
        const auto length = stepLength(slot[i]);
        if (!length || i + *length > slot.size())
            break;
        if (slot[i] == kEndOpcode)
            return i + 1;
        i += *length;
    }
    // Indices past the slot count as zero. For 99 00 00 00 the walk stops on the unknown 99, and
    // the zero run at 1 gives 2.
    auto zeroAt = [&](std::size_t i) { return i >= slot.size() || slot[i] == 0; };
    for (std::size_t i = 0; i < slot.size(); ++i)
        if (zeroAt(i) && zeroAt(i + 1) && zeroAt(i + 2))
            return i + 1;
    return std::nullopt;
}

std::optional<StepView> drawStep(std::string_view line)
{
    if (line.size() < 2)
        return std::nullopt;
    const std::string_view body = line.substr(2);
    switch (static_cast<StepKind>(line[0])) {
    case StepKind::Delay:
        // The delay body is shown as typed, not parsed.
        return StepView{0, std::string(body) + " ms"};
    case StepKind::Press:
        // Press and release show only the name, which is empty for a malformed line.
        return StepView{1, std::string(stepName(line))};
    case StepKind::Release:
        return StepView{2, std::string(stepName(line))};
    case StepKind::Move: {
        const auto bytes = stepBytes(line);
        if (!bytes)
            return std::nullopt;
        // Bytes 1 and 2 follow the move opcode and are read as signed.
        return StepView{3, "X: " + std::to_string(signedByte((*bytes)[1])) +
                               "  Y: " + std::to_string(signedByte((*bytes)[2]))};
    }
    case StepKind::RepeatStart: {
        const auto bytes = stepBytes(line);
        if (!bytes)
            return std::nullopt;
        return StepView{4, "Rep-Start  " + std::to_string((*bytes)[1])};
    }
    case StepKind::RepeatStop:
        return StepView{5, "Rep-Stop"};
    }
    return std::nullopt;
}

} // namespace tarvik::macros
