#pragma once
// The two forms of a macro: the step list (text lines the editor shows and edits, one `MacroStep`
// each, behind a delay-mode line) and the `MacroCode` (the bytes the mouse plays), and the
// conversions between them.

#include "common/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::macros {

// Bytes a macro slot holds: a library or device macro, and a fire macro.
constexpr std::size_t kMacroSlotSize = 256;
constexpr std::size_t kFireMacroSlotSize = 32;

// The first character of a `MacroStep` line.
enum class StepKind : char {
    Delay = '0',
    Press = '1',
    Release = '2',
    Move = '3',
    RepeatStart = '7',
    RepeatStop = '8',
};

// How a recording put delays between its events; kept in line 0 of the step list.
enum class DelayMode { Record, Fixed, None };

// Opcodes of the `MacroCode`.
constexpr std::uint8_t kEndOpcode = 0x00;
constexpr std::uint8_t kModifierReleaseOpcode = 0x01; // + modifier bits; press is 0x81
constexpr std::uint8_t kKeyReleaseOpcode = 0x02;      // + HID usage; press is 0x82
constexpr std::uint8_t kMoveOpcode = 0x04;            // + X, Y (signed)
constexpr std::uint8_t kRepeatStopOpcode = 0xFC;
constexpr std::uint8_t kRepeatStartOpcode = 0xFD; // + count
constexpr std::uint8_t kDelayOpcode = 0xFE;       // + milliseconds, big-endian
constexpr std::uint8_t kPressBit = 0x80;          // set in the press opcode of a key, modifier or button

// Bytes of the step that `opcode` opens (1 for the end byte); nothing for a byte that is no opcode.
std::optional<std::size_t> stepLength(std::uint8_t opcode);

// The five mouse buttons: the fixed name their lines carry and their button bit. The release
// opcode is 0x20 + bit, the press opcode 0xA0 + bit.
struct MouseButton
{
    std::string_view name;
    std::uint8_t bit;
};
std::span<const MouseButton> mouseButtons();

// The keyboard modifiers: their key-table names and the bits of the HID modifier byte (bit 0 left
// Ctrl to bit 7 right Windows key).
struct Modifier
{
    std::string_view name;
    std::uint8_t bit;
};
std::span<const Modifier> modifiers();

// The key-table name of a HID keyboard usage (empty for a usage without a name).
using UsageNamer = std::function<std::string(std::uint8_t usage)>;

// --- Step lines ---------------------------------------------------------------------------------

constexpr std::uint16_t kMaxDelay = 65535;
constexpr int kMaxMove = 127;
constexpr int kMaxRepeatCount = 255;

std::string delayModeLine(DelayMode mode, std::uint16_t fixedDelay); // "10", "0150", "00"
std::string delayLine(std::uint16_t milliseconds);                   // "0 50"
std::string moveLine(std::int8_t x, std::int8_t y);                  // "3 0405FB"
std::string repeatStartLine(std::uint8_t count);                     // "7 FD0A"
std::string repeatStopLine();                                        // "8 FC"
// "1 LeftKey CODE:00A1" / "2 LeftKey CODE:0021".
std::string mouseButtonLine(const MouseButton& button, bool press);
// "1 Ctrl CODE:8101" / "2 Ctrl CODE:0101".
std::string modifierLine(const Modifier& modifier, bool press);
// "1 A CODE:8204" / "2 A CODE:0204".
std::string keyLine(std::string_view name, std::uint8_t usage, bool press);

// The usage of a key press or release line ("1 A CODE:8204" gives 0x04); nothing for other lines.
std::optional<std::uint8_t> keyLineUsage(std::string_view line);

// The name a press or release line carries: the line without its first two characters and its
// last ten (" CODE:" and four digits). Empty for a line of another form.
std::string_view stepName(std::string_view line);

// --- Encode and decode ---------------------------------------------------------------------------

// Encodes lines 1 to n of a step list (line 0, the delay-mode line, is never read) into a
// `MacroCode` closed by 0x00. A delay that is not a number counts as 0 and one above 65535 as
// 65535. Fails (Blame::Program) on a line of no known form, naming it, and (Blame::User) when the
// code would not fit `slotSize` bytes.
[[nodiscard]] Result<std::vector<std::uint8_t>> encodeMacro(std::span<const std::string> lines,
                                                            std::size_t slotSize);

// Encodes into `slot`: zero-fills it and stores the code from its start. On failure the slot is
// left as it was. The code's length on success.
[[nodiscard]] Result<std::size_t> storeMacro(std::span<std::uint8_t> slot,
                                             std::span<const std::string> lines);

// Upper-case hex digits of the bytes, no blanks ("A1FE00782100").
std::string macroHex(std::span<const std::uint8_t> code);

struct DecodedMacro
{
    std::vector<std::string> lines; // line 0 is the reconstructed delay-mode line
    DelayMode mode = DelayMode::None;
    std::uint16_t fixedDelay = 0; // fixed delay mode: the delay the first four steps share
};

// Decodes the first `code.size()` bytes of a macro (its length, the closing 0x00 included). The
// closing byte is not decoded. A byte that is no opcode is skipped; a step that would reach the
// closing byte, and an early end byte, end the decode. The delay-mode line is rebuilt from the first
// four delays: all 0 "00", all equal "01" + the delay, else "10".
DecodedMacro decodeMacro(std::span<const std::uint8_t> code, const UsageNamer& usageName);

// The length of the macro stored in a slot, closing 0x00 included. The steps are walked from the
// start to their end byte; when the bytes are no macro (an unknown opcode, a step past the slot) the
// first index i where bytes i, i + 1 and i + 2 are all 0 gives i + 1, bytes past the slot counting
// as 0. Nothing when neither finds an end.
std::optional<std::size_t> macroLength(std::span<const std::uint8_t> slot);

// --- Drawing --------------------------------------------------------------------------------------

// What a list item of a step shows: the position of its icon among the six step icons (delay,
// press, release, move, repeat start, repeat stop) and its text.
struct StepView
{
    int icon = 0;
    std::string text;
};

// "LeftKey", "50 ms", "X: 5  Y: -5", "Rep-Start  10", "Rep-Stop"; nothing for a line of no known
// kind.
std::optional<StepView> drawStep(std::string_view line);

} // namespace tarvik::macros
