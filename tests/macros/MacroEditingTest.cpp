#include "macros/MacroEditing.h"
#include "macros/MouseMacroEdits.h"

#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace tarvik::macros {
namespace {

using Lines = std::vector<std::string>;

// Ctrl down, 50 ms, C down, C up, Ctrl up: items 0 to 4 after the mode line.
const Lines kCtrlC{"10", "1 Ctrl CODE:8101", "0 50", "1 C CODE:8206", "2 C CODE:0206", "2 Ctrl CODE:0101"};

TEST(MacroEditing, DeleteRemovesAStepWithItsPartner)
{
    struct Case
    {
        std::size_t item;
        Lines expected;
        std::optional<std::size_t> selected;
    };
    // A press goes with its release and a release with its press; a delay goes alone. Ctrl press
    // (item 0) removes items 0 and 4 and selects 0. Ctrl release (item 4) selects 2, the last
    // remaining step. The C release (item 3) removes items 2 and 3 and selects 1.
    const Case cases[] = {
        {0, {"10", "0 50", "1 C CODE:8206", "2 C CODE:0206"}, 0},       // press: its later release
        {4, {"10", "0 50", "1 C CODE:8206", "2 C CODE:0206"}, 2},       // release: its earlier press
        {3, {"10", "1 Ctrl CODE:8101", "0 50", "2 Ctrl CODE:0101"}, 1}, // two before the release
        {1, {"10", "1 Ctrl CODE:8101", "1 C CODE:8206", "2 C CODE:0206", "2 Ctrl CODE:0101"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto edit = deleteStep(kCtrlC, c.item);
        ASSERT_TRUE(edit);
        ASSERT_TRUE(edit->has_value());
        EXPECT_EQ((*edit)->lines, c.expected);
        EXPECT_EQ((*edit)->selected, c.selected);
    }
    // Moves and repeat stops go alone; a repeat start stays; the last step leaves no selection.
    const Lines marks{"00", "7 FD0A", "3 04FDFC", "8 FC"};
    EXPECT_EQ((*deleteStep(marks, 1))->lines, (Lines{"00", "7 FD0A", "8 FC"}));
    EXPECT_EQ((*deleteStep(marks, 2))->lines, (Lines{"00", "7 FD0A", "3 04FDFC"}));
    // Item 0 is the repeat start, which stays, and item 7 is past the end: both return no edit
    // rather than an error.
    EXPECT_FALSE(deleteStep(marks, 0)->has_value());
    EXPECT_FALSE(deleteStep(marks, 7)->has_value());
    // Deleting the only step leaves no step to select.
    EXPECT_EQ((*deleteStep(Lines{"00", "0 5"}, 0))->selected, std::nullopt);
}

TEST(MacroEditing, DeleteWithoutPartnerIsAContentError)
{
    // A release before its press, or a press whose release names another key, cannot be paired, so
    // the delete reports kMacroContentError.
    for (const Lines& lines :
         {Lines{"00", "2 A CODE:0204", "1 A CODE:8204"}, Lines{"00", "1 A CODE:8204", "2 B CODE:0205"}}) {
        const auto edit = deleteStep(lines, 0);
        ASSERT_FALSE(edit);
        EXPECT_EQ(edit.error().message, kMacroContentError);
    }
}

TEST(MacroEditing, InsertChoicesFrontAndBack)
{
    const Lines open{"00", "1 A CODE:8204", "2 A CODE:0204"};
    // Delay 70, move -3 and -4 (FD and FC as signed bytes after 04), and repeat count 5, as the
    // inserted lines show.
    const InsertValues values{70, -3, -4, 5};
    struct Case
    {
        InsertChoice choice;
        std::string line;
        std::size_t at; // line index of the new line when inserting on item 0
        std::size_t selected;
    };
    // Front choices put the new line before item 0 and keep the selection at 0; back choices put
    // it after and select the new step at 1. Here the repeat start goes in front and the stop goes
    // behind.
    const Case cases[] = {
        {InsertChoice::DelayFront, "0 70", 1, 0},    {InsertChoice::DelayBack, "0 70", 2, 1},
        {InsertChoice::MoveFront, "3 04FDFC", 1, 0}, {InsertChoice::MoveBack, "3 04FDFC", 2, 1},
        {InsertChoice::RepeatStart, "7 FD05", 1, 0}, {InsertChoice::RepeatStop, "8 FC", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto edit = insertStep(open, 0, c.choice, values, kMacroSlotSize);
        ASSERT_TRUE(edit);
        ASSERT_EQ(edit->lines.size(), 4u);
        EXPECT_EQ(edit->lines[c.at], c.line);
        EXPECT_EQ(edit->selected, c.selected);
    }
    // Key choices insert nothing themselves; nothing happens without a selected step.
    EXPECT_EQ(insertStep(open, 1, InsertChoice::KeyBack, values, kMacroSlotSize)->lines, open);
    // Item 2 is past the two steps, so there is no selected step and the insert fails.
    EXPECT_FALSE(insertStep(open, 2, InsertChoice::DelayBack, values, kMacroSlotSize));
}

TEST(MacroEditing, ChangesThatWouldOverfillTheSlotAreRefused)
{
    Lines full{"00"};
    for (int i = 0; i < 31; ++i)
        full.push_back("0 1"); // 93 bytes + end
    // A 3-byte delay would make 97 bytes, one past the 96-byte slot; the 1-byte repeat stop makes
    // 95 and fits.
    const auto refused = insertStep(full, 0, InsertChoice::DelayFront, {}, 96);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kMacroTooLong);
    EXPECT_TRUE(insertStep(full, 0, InsertChoice::RepeatStop, {}, 96));

    const Lines click{"00", "1 LeftKey CODE:00A1", "2 LeftKey CODE:0021"};
    // The click was A1 21 00, three bytes; a key press needs two bytes where the button press took
    // one, so the edit no longer fits a 3-byte slot.
    EXPECT_FALSE(editKey(click, 0, "A CODE:8204", 3));
    const auto edited = editKey(click, 0, "A CODE:8204", kMacroSlotSize);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->lines[1], "1 A CODE:8204");
    EXPECT_EQ(editDelay(Lines{"00", "0 5"}, 0, 1200)->lines[1], "0 1200");
    // Item 0 of the click is a button press, not a delay, so editDelay refuses it.
    EXPECT_FALSE(editDelay(click, 0, 5));
}

TEST(MacroEditing, FireInsertionsFillTheSlotExactlyAndNoFurther)
{
    // With a block of zero bytes, fire slot 4 holds only an end byte. It reads as "00" alone, so
    // there is no item 0 to insert at.
    std::array<std::uint8_t, kFireBlockSize> bytes{};
    const FireBlock block(bytes);
    const auto slot = fireMacroSlot(block, 4);
    EXPECT_EQ(fireMacroLines(block, 4), Lines{"00"}); // an empty slot: no step to insert at
    EXPECT_FALSE(insertFireStep(block, 4, 0, InsertChoice::DelayBack, kFireInsertDefaults));

    // Ten 3-byte delays are 31 bytes with the end byte: one repeat stop fills the 32 bytes.
    Lines lines{"00"};
    for (int i = 0; i < 10; ++i)
        lines.push_back("0 7");
    ASSERT_TRUE(storeMacro(slot, lines));
    // Inserting behind item 9, the last delay, selects the new item 10; the stop lands at byte 30
    // and the end byte at 31.
    const auto full = insertFireStep(block, 4, 9, InsertChoice::RepeatStop, kFireInsertDefaults);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->selected, 10u);
    EXPECT_EQ(slot[30], kRepeatStopOpcode);
    EXPECT_EQ(slot[31], kEndOpcode);
    const std::vector<std::uint8_t> stored(slot.begin(), slot.end());
    // With the slot full, each fire choice is refused, even the 1-byte stop, and the slot keeps
    // its stored bytes.
    for (const InsertChoice choice : kFireInsertChoices) {
        const auto refused = insertFireStep(block, 4, 0, choice, kFireInsertDefaults);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, kMacroTooLong);
        EXPECT_TRUE(std::ranges::equal(slot, stored));
    }
}

TEST(MacroEditing, ValueBoxesCorrectWhatIsTyped)
{
    struct Case
    {
        std::string (*correct)(std::string_view);
        std::string typed, shown;
    };
    // Delay text is clamped to 1..65535, drops non-digits and keeps empty text. Axis text is
    // clamped to -127..127 and keeps a lone minus. Repeat text is clamped to 1..255. Dialog delay
    // text turns empty into 1.
    const Case cases[] = {
        {correctDelayText, "70000", "65535"},
        {correctDelayText, "0", "1"},
        {correctDelayText, "", ""},
        {correctDelayText, "5a0", "50"},
        {correctAxisText, "200", "127"},
        {correctAxisText, "-200", "-127"},
        {correctAxisText, "-", "-"},
        {correctAxisText, "1x2", "12"},
        {correctAxisText, "5-", "127"},
        {correctRepeatText, "0", "1"},
        {correctRepeatText, "300", "255"},
        {correctDialogDelayText, "", "1"},
        {correctDialogDelayText, "99999999999999", "65535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.correct(c.typed), c.shown) << c.typed;
    // The value readers give a number even for unfinished text: an empty delay reads 1 and a lone
    // minus reads -127.
    EXPECT_EQ(delayValue(""), 1);
    EXPECT_EQ(axisValue("-"), -127);
    EXPECT_EQ(axisValue("-3"), -3);
    EXPECT_EQ(repeatValue("12"), 12);
}

// --- The mouse's macros and the buttons that play them ---------------------------------------

config::DataBuf withButton(config::DataBuf dataBuf, int profile, int button, const config::ButtonCode& code)
{
    // Works on a copy and returns it, so tests can chain button changes without touching the
    // buffer they start from.
    config::writeCode(dataBuf, config::buttonOffset(profile, button), code);
    return dataBuf;
}

TEST(MouseMacroEdits, ButtonsFollowTheirMacrosByCodeNeverByCaption)
{
    // Macros named like the functions of profile 1's buttons 1 to 4, which keep their functions.
    struct Named
    {
        const char* name;
        config::ButtonCode function;
    };
    // Each macro shares its name with the function code its button keeps, so the test shows a
    // caption decides nothing about which button follows a macro.
    const Named named[] = {{"Left Key", {0x01, 0x01, 0x00, 0x00}},
                           {"Forward", {0x01, 0x10, 0x00, 0x00}},
                           {"CPI +", {0x09, 0x01, 0x00, 0x00}},
                           {"Key Off", {0x00, 0x00, 0x00, 0x00}}};
    MacroLibrary library;
    config::DataBuf dataBuf = config::dataBufOf(config::factoryFreshImage(config::StorageKind::I2C));
    for (int n = 1; n <= 4; ++n) {
        const Named& macro = named[n - 1];
        const auto slot = library.add(macro.name);
        ASSERT_TRUE(slot);
        ASSERT_TRUE(library.storeSteps(*slot, Lines{"00", "1 A CODE:8204", "2 A CODE:0204"}));
        dataBuf = withButton(dataBuf, 1, n, macro.function);
    }

    DeviceMacros macros(config::StorageKind::I2C);
    // Adding must leave the buffer unchanged: buttons 1 to 4 hold functions, not macro codes.
    for (std::size_t slot = 0; slot < std::size(named); ++slot) {
        auto added = addToMouse(macros, library, slot, dataBuf);
        ASSERT_TRUE(added) << added.error().message;
        EXPECT_EQ(added->dataBuf, dataBuf) << named[slot].name;
        macros = added->macros;
    }
    ASSERT_EQ(macros.size(), 4u);
    // Buttons play "Forward" (profile 2), "Key Off" (profile 3) and "Left Key" (profile 2).
    dataBuf = withButton(dataBuf, 2, 4, macros.buttonCode(1));
    dataBuf = withButton(dataBuf, 3, 5, macros.buttonCode(3));
    dataBuf = withButton(dataBuf, 2, 6, macros.buttonCode(0));

    // Deleting "Left Key": the later macros move down and their buttons follow; its own button
    // becomes the left key; no other button changes.
    const auto change = deleteFromMouse(macros, 0, dataBuf);
    EXPECT_EQ(change.macros.size(), 3u);
    EXPECT_EQ(change.selected, 0u);
    // Macro 3, now at index 2, has a different button code, so the expected buffer can only match
    // if buttons follow macros by code.
    ASSERT_NE(change.macros.buttonCode(2), macros.buttonCode(3));
    config::DataBuf expected = withButton(dataBuf, 2, 4, change.macros.buttonCode(0));
    expected = withButton(expected, 3, 5, change.macros.buttonCode(2));
    expected = withButton(expected, 2, 6, {0x01, 0x01, 0x00, 0x00});
    EXPECT_EQ(change.dataBuf, expected);
}

TEST(MouseMacroEdits, AddIsRefusedWhenTheMouseIsFull)
{
    MacroLibrary library;
    ASSERT_TRUE(library.add("big"));
    Lines steps{"00"};
    for (int i = 0; i < 70; ++i)
        steps.push_back("0 9");
    ASSERT_TRUE(library.storeSteps(0, steps)); // 227 bytes with the name: two fit the area, three do not
    DeviceMacros macros(config::StorageKind::I2C);
    const config::DataBuf dataBuf{};
    for (int i = 0; i < 2; ++i)
        macros = addToMouse(macros, library, 0, dataBuf)->macros;
    // Two 227-byte copies fit the area; the third is refused with kAreaFullMessage.
    const auto refused = addToMouse(macros, library, 0, dataBuf);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kAreaFullMessage);
}

} // namespace
} // namespace tarvik::macros
