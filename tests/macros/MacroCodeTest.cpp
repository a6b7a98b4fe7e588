#include "macros/MacroCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik::macros {
namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Name lookup handed to decodeMacro: only usages 0x04 and 0x06 get a name, so decoded key lines
// here read "A" or "C" and any other usage gets an empty name.
std::string nameOf(std::uint8_t usage) { return usage == 0x04 ? "A" : usage == 0x06 ? "C" : ""; }

// One table row: a label printed on failure, the lines to encode and the expected bytes as
// upper-case hex text.
struct EncodeCase
{
    const char* what;
    Lines lines;
    std::string hex;
};

TEST(MacroCode, EncodesEveryStepKind)
{
    // Worked first row: the mode line "10" is dropped, the press gives A1, "0 120" gives FE 00 78
    // with the high byte first (0x78 is 120), the release gives 21 and the end byte 00 closes it.
    // Delays above 65535 clamp to FFFF, a delay that is no number becomes 0000, and move and
    // repeat bytes are copied from their hex.
    const std::vector<EncodeCase> cases = {
        {"recorded left click",
         {"10", "1 LeftKey CODE:00A1", "0 120", "2 LeftKey CODE:0021"},
         "A1FE00782100"},
        {"empty list", {"00"}, "00"},
        {"move -127, 127", {"00", "3 04817F"}, "04817F00"},
        {"longest delay", {"00", "0 65535"}, "FEFFFF00"},
        {"delay past the limit", {"00", "0 70000"}, "FEFFFF00"},
        {"delay that is no number", {"00", "0 5x"}, "FE000000"},
        {"modifier and key",
         {"00", "1 Ctrl CODE:8101", "1 C CODE:8206", "2 C CODE:0206", "2 Ctrl CODE:0101"},
         "8101820602060101"
         "00"},
        {"repeat block", {"00", "7 FD0A", "2 Backward CODE:0030", "8 FC"}, "FD0A30FC00"},
    };
    for (const EncodeCase& c : cases) {
        // Each row is encoded against the largest slot, so no row here is refused for size; a
        // failure shows the error message.
        const auto code = encodeMacro(c.lines, kMacroSlotSize);
        ASSERT_TRUE(code) << c.what << ": " << code.error().message;
        EXPECT_EQ(macroHex(*code), c.hex) << c.what;
    }
}

TEST(MacroCode, DelayModeLineIsNeverEncoded)
{
    const Lines steps = {"", "1 A CODE:8204", "0 50", "2 A CODE:0204"};
    Lines record = steps, fixed = steps, none = steps;
    record[0] = "10";
    fixed[0] = "0150";
    none[0] = "00";
    // Eight bytes: the press 82 04, the delay FE 00 32, the release 02 04 and the end byte.
    // Records, fixed and none modes give the same bytes.
    EXPECT_EQ(encodeMacro(record, 256)->size(), 8u);
    EXPECT_EQ(*encodeMacro(record, 256), *encodeMacro(fixed, 256));
    EXPECT_EQ(*encodeMacro(record, 256), *encodeMacro(none, 256));
}

TEST(MacroCode, RefusesWhatDoesNotFitItsSlotAndLeavesTheSlotAlone)
{
    Lines lines = {"00"};
    for (int i = 0; i < 10; ++i)
        lines.push_back("0 50"); // 30 bytes + the end byte: 31 fits a fire macro
    // The slot is filled with 0xAA so the checks can see which bytes storeMacro wrote: the end
    // byte lands at 30 after ten 3-byte delays, and the last byte, 31, is cleared too.
    std::vector<std::uint8_t> slot(kFireMacroSlotSize, 0xAA);
    ASSERT_TRUE(storeMacro(slot, lines));
    EXPECT_EQ(slot[30], 0x00);
    EXPECT_EQ(slot[31], 0x00);

    // Two 1-byte repeat stops bring the code to 33 bytes with the end byte, one past the fire
    // slot, so the store must be refused as the user's fault.
    lines.push_back("8 FC");
    lines.push_back("8 FC"); // 33 bytes
    std::vector<std::uint8_t> before(kFireMacroSlotSize, 0xAA);
    slot = before;
    const auto refused = storeMacro(slot, lines);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().blame, Blame::User);
    // A refused store leaves every byte of the slot as it was.
    EXPECT_EQ(slot, before);

    // 85 delays of 3 bytes are 255 bytes, and the end byte makes exactly kMacroSlotSize; the added
    // repeat stop makes 257.
    Lines big = {"00"};
    for (int i = 0; i < 85; ++i) // 255 bytes + end = 256 fits; one more byte does not
        big.push_back("0 1");
    EXPECT_TRUE(encodeMacro(big, kMacroSlotSize));
    big.push_back("8 FC");
    EXPECT_FALSE(encodeMacro(big, kMacroSlotSize));
}

TEST(MacroCode, RefusesLinesOfNoKnownForm)
{
    // Each line breaks one form: a key without CODE, a move of two bytes instead of three, a
    // repeat start with three hex digits, an unknown kind, an empty line, a non-hex code digit and
    // a repeat stop whose byte is not FC. All are blamed on the program.
    for (const char* line : {"1 LeftKey", "3 0581", "7 FD1", "9 X", "", "1 A CODE:82G4", "8 FD"}) {
        const auto code = encodeMacro(Lines{"00", line}, kMacroSlotSize);
        ASSERT_FALSE(code) << line;
        EXPECT_EQ(code.error().blame, Blame::Program);
    }
}

TEST(MacroCode, DecodesEveryOpcodeIntoItsLine)
{
    // Every mouse button press and release, a modifier pair (81 01 / 01 80), a key pair with usage
    // 04, a move, a repeat block and the longest delay. A set top bit marks each press, and
    // releases have it clear.
    const Bytes code = {0xA1, 0x21, 0xA2, 0x22, 0xA4, 0x24, 0xA8, 0x28, 0xB0, 0x30, 0x81, 0x01, 0x01, 0x80,
                        0x82, 0x04, 0x02, 0x04, 0x04, 0x81, 0x7F, 0xFD, 0x0A, 0xFC, 0xFE, 0xFF, 0xFF, 0x00};
    const DecodedMacro decoded = decodeMacro(code, nameOf);
    const Lines expected = {"00",
                            "1 LeftKey CODE:00A1",
                            "2 LeftKey CODE:0021",
                            "1 RightKey CODE:00A2",
                            "2 RightKey CODE:0022",
                            "1 MiddleKey CODE:00A4",
                            "2 MiddleKey CODE:0024",
                            "1 Forward CODE:00A8",
                            "2 Forward CODE:0028",
                            "1 Backward CODE:00B0",
                            "2 Backward CODE:0030",
                            "1 Ctrl CODE:8101",
                            "2 Right Windows CODE:0180",
                            "1 A CODE:8204",
                            "2 A CODE:0204",
                            "3 04817F",
                            "7 FD0A",
                            "8 FC",
                            "0 65535"};
    // One delay only: the other three count as 0, so the line is "10".
    Lines withMode = expected;
    withMode[0] = "10";
    EXPECT_EQ(decoded.lines, withMode);
    // Everything decoded encodes back to the same bytes.
    EXPECT_EQ(*encodeMacro(decoded.lines, kMacroSlotSize), code);
}

TEST(MacroCode, RebuildsTheDelayModeFromTheFirstFourDelays)
{
    struct Case
    {
        Bytes code;
        std::string line;
        DelayMode mode;
        std::uint16_t fixed;
    };
    const std::vector<Case> cases = {
        {{0xFE, 0, 50, 0xFE, 0, 50, 0xFE, 0, 50, 0xFE, 0, 50, 0xFE, 0, 70, 0}, "0150", DelayMode::Fixed, 50},
        {{0xFE, 0, 50, 0xFE, 0, 50, 0xFE, 0, 50, 0}, "10", DelayMode::Record, 0},
        {{0xA1, 0x21, 0}, "00", DelayMode::None, 0},
        {{0}, "00", DelayMode::None, 0},
    };
    for (const Case& c : cases) {
        const DecodedMacro decoded = decodeMacro(c.code, nameOf);
        EXPECT_EQ(decoded.lines[0], c.line);
        EXPECT_EQ(decoded.mode, c.mode);
        EXPECT_EQ(decoded.fixedDelay, c.fixed);
    }
}

TEST(MacroCode, DecodingBadBytesEndsWithoutReadingPastThem)
{
    // Bytes that are no opcode are skipped; a step cut off by the end stops the decode.
    EXPECT_EQ(decodeMacro(Bytes{0x33, 0x99, 0xA1, 0x00}, nameOf).lines, (Lines{"00", "1 LeftKey CODE:00A1"}));
    // FE needs two more bytes, so the cut-off delay is dropped rather than read past the end.
    EXPECT_EQ(decodeMacro(Bytes{0xA1, 0xFE, 0x00}, nameOf).lines, (Lines{"00", "1 LeftKey CODE:00A1"}));
    // The first 00 ends the decode, so the 21 behind it is never read.
    EXPECT_EQ(decodeMacro(Bytes{0xA1, 0x00, 0x21, 0x00}, nameOf).lines, (Lines{"00", "1 LeftKey CODE:00A1"}));
    EXPECT_EQ(decodeMacro(Bytes{}, nameOf).lines, (Lines{"00"}));
    // 256 bytes that are no opcode: every one skipped, nothing decoded.
    EXPECT_EQ(decodeMacro(Bytes(256, 0x77), nameOf).lines.size(), 1u);
}

TEST(MacroCode, FindsTheLengthOfAStoredMacro)
{
    struct Case
    {
        Bytes slot;
        std::optional<std::size_t> length;
    };
    // 255 repeat stops with an end in the last byte make a full 256-byte macro; without that end
    // byte no length is found.
    Bytes full(256, 0xFC);
    full[255] = 0x00;
    Bytes noEnd(256, 0xFC);
    // First case: A2, the delay FE 00 5E, 22 and the end 00 give 6, a length that counts the end
    // byte; an empty macro is just its end byte, length 1.
    const std::vector<Case> cases = {
        {{0xA2, 0xFE, 0x00, 0x5E, 0x22, 0x00, 0, 0}, 6},
        {{0x00, 0x00, 0x00}, 1},
        // A move of 0, 0 as the last step: the step walk sees past its zero bytes.
        {{0xA1, 0x04, 0x00, 0x00, 0x00, 0, 0}, 5},
        {full, 256},
        {noEnd, std::nullopt},
        // No macro (0x77 is no opcode): the first three zero bytes end it.
        {{0x77, 0x01, 0x00, 0x00, 0x00}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macroLength(c.slot), c.length) << macroHex(c.slot);
}

TEST(MacroCode, DrawsEachStep)
{
    struct Case
    {
        std::string line;
        int icon;
        std::string text;
    };
    // Icons number the step kinds: delay 0, press 1, release 2, move 3, repeat start 4, repeat
    // stop 5. Move bytes after the leading 04 read as signed, so FB is -5, 81 is -127 and 80 is
    // -128.
    const std::vector<Case> cases = {
        {"0 50", 0, "50 ms"},
        {"1 LeftKey CODE:00A1", 1, "LeftKey"},
        {"2 Left Windows CODE:0108", 2, "Left Windows"},
        {"3 0405FB", 3, "X: 5  Y: -5"},
        {"3 04817F", 3, "X: -127  Y: 127"},
        {"3 048080", 3, "X: -128  Y: -128"},
        {"7 FD0A", 4, "Rep-Start  10"},
        {"8 FC", 5, "Rep-Stop"},
    };
    for (const Case& c : cases) {
        const auto view = drawStep(c.line);
        ASSERT_TRUE(view) << c.line;
        EXPECT_EQ(view->icon, c.icon) << c.line;
        EXPECT_EQ(view->text, c.text) << c.line;
    }
    // An unknown kind and a move cut short both give no view.
    EXPECT_FALSE(drawStep("5 X"));
    EXPECT_FALSE(drawStep("3 04"));
}

TEST(MacroCode, BuildsTheLinesOfEachStep)
{
    EXPECT_EQ(moveLine(5, -5), "3 0405FB");
    EXPECT_EQ(repeatStartLine(10), "7 FD0A");
    EXPECT_EQ(keyLine("A", 0x04, true), "1 A CODE:8204");
    EXPECT_EQ(modifierLine(modifiers()[3], false), "2 Left Windows CODE:0108");
    EXPECT_EQ(mouseButtonLine(mouseButtons()[4], true), "1 Backward CODE:00B0");
    // The fixed mode line is "01" followed by the delay in decimal, so 150 gives "01150".
    EXPECT_EQ(delayModeLine(DelayMode::Fixed, 150), "01150");
    EXPECT_EQ(stepName("1 Right Windows CODE:8180"), "Right Windows");
    // Every opcode of the tables has its step length.
    for (const MouseButton& button : mouseButtons())
        EXPECT_EQ(stepLength(static_cast<std::uint8_t>(0xA0 | button.bit)), 1u) << button.name;
    // A delay opcode takes three bytes with its value; 0x03 is no opcode and has no length.
    EXPECT_EQ(stepLength(0xFE), 3u);
    EXPECT_FALSE(stepLength(0x03));
}

} // namespace
} // namespace tarvik::macros
