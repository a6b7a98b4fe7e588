#include "macros/MacroRecorder.h"

#include <gtest/gtest.h>

#include <span>

namespace tarvik::macros {
namespace {

using Lines = std::vector<std::string>;

// Keys by their HID usages.
constexpr std::uint8_t kA = 0x04;
constexpr std::uint8_t kB = 0x05;
constexpr std::uint8_t kC = 0x06;
constexpr std::uint8_t kV = 0x19;
constexpr std::uint8_t kLeftCtrl = 0xE0;

RecorderSettings settings(DelayMode mode, std::uint16_t fixedDelay = 50)
{
    RecorderSettings s;
    s.mode = mode;
    s.fixedDelay = fixedDelay;
    return s;
}

void typeKey(MacroRecorder& recorder, std::uint8_t key, std::uint64_t& now, std::uint64_t hold = 30)
{
    recorder.keyDown(key, now);
    now += hold;
    recorder.keyUp(key, now);
}

TEST(MacroRecorder, ThreeDelayModesRecordTheSameEvents)
{
    // Ctrl+C, a pause, Ctrl+V; the first event never has a delay before it.
    struct Case
    {
        DelayMode mode;
        Lines expected;
    };
    const Case cases[] = {
        {DelayMode::Record,
         {"10", "1 Ctrl CODE:8101", "0 20", "1 C CODE:8206", "0 30", "2 C CODE:0206", "0 500",
          "1 V CODE:8219", "0 30", "2 V CODE:0219", "0 20", "2 Ctrl CODE:0101"}},
        {DelayMode::Fixed,
         {"0150", "1 Ctrl CODE:8101", "0 50", "1 C CODE:8206", "0 50", "2 C CODE:0206", "0 50",
          "1 V CODE:8219", "0 50", "2 V CODE:0219", "0 50", "2 Ctrl CODE:0101"}},
        {DelayMode::None,
         {"00", "1 Ctrl CODE:8101", "1 C CODE:8206", "2 C CODE:0206", "1 V CODE:8219", "2 V CODE:0219",
          "2 Ctrl CODE:0101"}},
    };
    for (const Case& c : cases) {
        MacroRecorder recorder(settings(c.mode));
        std::uint64_t now = 1000;
        recorder.keyDown(kLeftCtrl, now);
        now += 20;
        typeKey(recorder, kC, now);
        now += 500;
        typeKey(recorder, kV, now);
        now += 20;
        recorder.keyUp(kLeftCtrl, now);
        EXPECT_EQ(recorder.lines(), c.expected);
        EXPECT_FALSE(recorder.stopRequested());
        EXPECT_EQ(recorder.usedBytes() + 1, encodeMacro(recorder.lines(), kMacroSlotSize)->size());
    }
}

TEST(MacroRecorder, ModifierKeysOfBothSidesAreModifierSteps)
{
    MacroRecorder recorder(settings(DelayMode::None));
    std::uint64_t now = 0;
    for (std::uint8_t key : {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7})
        typeKey(recorder, key, now);
    typeKey(recorder, 0x64, now); // the ISO key left of Z
    EXPECT_EQ(recorder.lines(),
              (Lines{"00", "1 Ctrl CODE:8101", "2 Ctrl CODE:0101", "1 Shift CODE:8102", "2 Shift CODE:0102",
                     "1 Alt CODE:8104", "2 Alt CODE:0104", "1 Left Windows CODE:8108",
                     "2 Left Windows CODE:0108", "1 Right Ctrl CODE:8110", "2 Right Ctrl CODE:0110",
                     "1 Right Shift CODE:8120", "2 Right Shift CODE:0120", "1 Right Alt CODE:8140",
                     "2 Right Alt CODE:0140", "1 Right Windows CODE:8180", "2 Right Windows CODE:0180",
                     "1 OEM_102 CODE:8264", "2 OEM_102 CODE:0264"}));
    // The steps read back with the same names.
    const auto code = encodeMacro(recorder.lines(), kMacroSlotSize);
    ASSERT_TRUE(code);
    EXPECT_EQ(decodeMacro(*code, keyTableName).lines, recorder.lines());
}

// A key step of a modifier's usage (as the edit-key dialog gives it) reads back with the key
// table's name, the one the dialog and the recorder show, not the button captions' "Win".
TEST(MacroRecorder, KeyStepsOfModifierUsagesReadBackWithTheKeyTableNames)
{
    const Lines lines{"00",
                      "1 Left Windows CODE:82E3",
                      "2 Left Windows CODE:02E3",
                      "1 Right Windows CODE:82E7",
                      "1 Ctrl CODE:82E0",
                      "2 Right Alt CODE:02E6"};
    const auto code = encodeMacro(lines, kMacroSlotSize);
    ASSERT_TRUE(code);
    EXPECT_EQ(decodeMacro(*code, keyTableName).lines, lines);
}

TEST(MacroRecorder, FixedDelayKeyThenLeftClick)
{
    MacroRecorder recorder(settings(DelayMode::Fixed));
    std::uint64_t now = 5;
    typeKey(recorder, kA, now);
    recorder.mouseButton(MouseButtonId::Left, true, now += 100);
    recorder.mouseButton(MouseButtonId::Left, false, now += 100);
    EXPECT_EQ(recorder.lines(), (Lines{"0150", "1 A CODE:8204", "0 50", "2 A CODE:0204", "0 50",
                                       "1 LeftKey CODE:00A1", "0 50", "2 LeftKey CODE:0021"}));
}

TEST(MacroRecorder, HeldKeyIsOnePressAndSecondKeyItsOwn)
{
    MacroRecorder recorder(settings(DelayMode::None));
    recorder.keyDown(kA, 0);
    recorder.keyDown(kA, 10); // auto-repeat
    recorder.keyDown(kA, 20);
    recorder.keyDown(kB, 30);
    recorder.keyUp(kB, 40);
    recorder.keyUp(kA, 50);
    EXPECT_EQ(recorder.lines(),
              (Lines{"00", "1 A CODE:8204", "1 B CODE:8205", "2 B CODE:0205", "2 A CODE:0204"}));
}

TEST(MacroRecorder, LongPauseIsCappedAndUnknownKeysIgnored)
{
    MacroRecorder recorder(settings(DelayMode::Record));
    recorder.mouseButton(MouseButtonId::Forward, true, 100);
    recorder.keyDown(0x00, 150); // no usage
    recorder.keyDown(0x66, 150); // a usage no key of the tables has
    recorder.mouseButton(MouseButtonId::Forward, false, 100 + 70'000);
    EXPECT_EQ(recorder.lines(), (Lines{"10", "1 Forward CODE:00A8", "0 65535", "2 Forward CODE:0028"}));
}

TEST(MacroRecorder, PressesAreRefusedAtTheReserveAndTheMacroStaysInItsSlot)
{
    // Without delays a key press needs used bytes below 250, with delays below 244; the refused
    // press ends the recording.
    for (DelayMode mode : {DelayMode::None, DelayMode::Record}) {
        MacroRecorder recorder(settings(mode));
        std::uint64_t now = 1;
        for (int i = 0; i < 100 && !recorder.stopRequested(); ++i)
            typeKey(recorder, kA, now);
        // None: 4 bytes a key, refused at 252; Record: 7 for the first key, 10 for each other,
        // refused at 247.
        EXPECT_TRUE(recorder.stopRequested());
        EXPECT_EQ(recorder.usedBytes(), mode == DelayMode::None ? 252u : 247u);
        EXPECT_EQ(recorder.lines().back(), "2 A CODE:0204");
        const auto code = encodeMacro(recorder.lines(), kMacroSlotSize);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->size(), recorder.usedBytes() + 1);
    }
}

TEST(MacroRecorder, ReleasesAndButtonsNeverOverfillTheSlot)
{
    // Two keys held, then released: each release is recorded only when it fits, and mouse buttons
    // stop the recording at the capacity too.
    MacroRecorder keys(settings(DelayMode::Record));
    std::uint64_t now = 1;
    while (keys.usedBytes() < 230)
        typeKey(keys, kA, now);
    keys.keyDown(kA, now += 5);
    keys.keyDown(kB, now += 5);
    keys.keyUp(kA, now += 5);
    keys.keyUp(kB, now += 5);
    EXPECT_TRUE(keys.stopRequested());
    EXPECT_EQ(keys.usedBytes(), 252u); // the release of B did not fit
    EXPECT_EQ(keys.lines().back(), "2 A CODE:0204");

    MacroRecorder clicks(settings(DelayMode::None));
    for (int i = 0; i < 300 && !clicks.stopRequested(); ++i)
        clicks.mouseButton(MouseButtonId::Right, i % 2 == 0, static_cast<std::uint64_t>(i));
    EXPECT_TRUE(clicks.stopRequested());
    EXPECT_EQ(clicks.usedBytes(), 254u);
    EXPECT_EQ(clicks.lines().back(), "2 RightKey CODE:0022");
}

TEST(MacroRecorder, InsertRecordingGoesInPlaceAndCountsTheOpenMacro)
{
    const Lines open{"00", "1 LeftKey CODE:00A1", "2 LeftKey CODE:0021"};
    MacroRecorder recorder(settings(DelayMode::Fixed, 7), open, 2); // before the release
    recorder.keyDown(kA, 0);
    recorder.keyUp(kA, 1);
    EXPECT_EQ(recorder.lines(), (Lines{"00", "1 LeftKey CODE:00A1", "1 A CODE:8204", "0 7", "2 A CODE:0204",
                                       "2 LeftKey CODE:0021"}));
    EXPECT_EQ(recorder.lastLine(), 4u);
    EXPECT_EQ(recorder.usedBytes(), 9u);
}

TEST(MacroRecorder, FireMacroSettingsTakeTheLeftButtonOnlyWithinThirtyTwoBytes)
{
    for (const DelayMode mode : {DelayMode::None, DelayMode::Fixed, DelayMode::Record}) {
        SCOPED_TRACE(static_cast<int>(mode));
        RecorderSettings fire = settings(mode, 40);
        fire.slotSize = kFireMacroSlotSize;
        fire.keys = false;
        fire.otherButtons = false;
        MacroRecorder recorder(fire);
        recorder.keyDown(kA, 0);
        recorder.mouseButton(MouseButtonId::Right, true, 1);
        for (int i = 0; i < 40 && !recorder.stopRequested(); ++i)
            recorder.mouseButton(MouseButtonId::Left, i % 2 == 0, static_cast<std::uint64_t>(10 * i + 5));
        EXPECT_TRUE(recorder.stopRequested());
        EXPECT_EQ(recorder.lines()[1], "1 LeftKey CODE:00A1");
        for (const std::string& line : std::span(recorder.lines()).subspan(1))
            EXPECT_TRUE(line.starts_with("0 ") || line.find("LeftKey") != std::string::npos) << line;
        // Full, yet within the slot: its closing byte and the reserve still fit.
        const auto code = encodeMacro(recorder.lines(), kFireMacroSlotSize);
        ASSERT_TRUE(code);
        EXPECT_LE(code->size(), kFireMacroSlotSize);
        EXPECT_GE(code->size(), kFireMacroSlotSize - 4);
        // Later presses are refused: the lines stay.
        const auto before = recorder.lines();
        recorder.mouseButton(MouseButtonId::Left, true, 1000);
        EXPECT_EQ(recorder.lines(), before);
    }
}

} // namespace
} // namespace tarvik::macros
