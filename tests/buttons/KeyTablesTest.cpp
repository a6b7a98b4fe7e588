/*
 * Tests the key tables and the two key capture dialogs without any window. The index table links
 * virtual keys, key names and HID usages; the lookups must agree with each row and fall back to
 * index 0, "None", for unknown input. `KeyCaptureDialog` collects modifier boxes plus up to two
 * keys and turns them into a four-byte code that `config::buttonCodeText` prints as hex.
 * `EditKeyDialog` keeps one key for a macro step and shows it with its step code.
 */
#include "buttons/CodeText.h"
#include "buttons/KeyCapture.h"
#include "buttons/KeyIndex.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

namespace tarvik::buttons {
namespace {

// Walks every row so the three lookups and `usageName` cannot drift from the table itself; rows
// with a zero virtual key or a zero usage skip the checks that need one.
TEST(KeyIndex, EveryRowReadsBack)
{
    const auto table = keyIndexTable();
    for (int i = 0; i < kKeyIndexCount; ++i) {
        const KeyIndexEntry& row = table[static_cast<std::size_t>(i)];
        if (row.virtualKey != 0) {
            EXPECT_EQ(KeyIndexOf(row.virtualKey), i) << row.name;
        }
        // Every usage a key sends has a name when a code shows it.
        if (row.usage != 0) {
            EXPECT_FALSE(usageName(row.usage).empty()) << row.name;
        }
        EXPECT_EQ(KeyName(i), row.name);
        EXPECT_EQ(KeyUsage(i), row.usage);
    }
}

TEST(KeyIndex, Lookups)
{
    struct Case
    {
        int virtualKey;
        int index;
        std::string_view name;
        int usage;
    };
    // Unknown or out-of-range virtual keys, such as 0, 0x0A, -5 and 300, land on index 0, "None"
    // with usage 0. A row may also have a name but no usage, as OEM_8 at index 121 does.
    const Case cases[] = {
        {0x41, 78, "A", 4},
        {0x5A, 103, "Z", 29},
        {0x30, 104, "0", 39},
        {0x7C, 58, "F13", 104},
        {0x87, 69, "F24", 115},
        {0x5B, 27, "Left Windows", 227},
        {0x10, 7, "Shift", 225},
        {0xA5, 77, "Right Alt", 230},
        {0x6C, 42, "Separator (numeric pad)", 88},
        {0x6E, 44, "Decimal (numeric pad)", 99},
        {0xDF, 121, "OEM_8", 0},
        {0xBD, 124, "OEM_Minus", 45},
        {0xB5, 141, "Launch_Media_Select", 209},
        {0xFF, 2, "255", 0},
        {0x0A, 0, "None", 0},
        {0, 0, "None", 0},
        {-5, 0, "None", 0},
        {300, 0, "None", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyIndexOf(c.virtualKey), c.index) << c.virtualKey;
        EXPECT_EQ(KeyName(c.index), c.name);
        EXPECT_EQ(KeyUsage(c.index), c.usage);
    }
    // Out-of-range indices, 144 and -1 here, also read as "None".
    EXPECT_EQ(KeyName(1), "Demo");
    EXPECT_EQ(KeyName(144), "None");
    EXPECT_EQ(KeyName(-1), "None");
}

TEST(KeyIndex, KeysByPositionHaveNames)
{
    struct Case
    {
        std::uint8_t usage;
        std::string_view name;
    };
    // Usage 0x00 is named "None", while 0x66 gets no name at all.
    const Case cases[] = {
        {0x04, "A"},
        {0xE0, "Ctrl"},
        {0xE3, "Left Windows"},
        {0xE4, "Right Ctrl"},
        {0xE6, "Right Alt"},
        {0x9C, "Clear"},
        {0x58, "Enter (numeric pad)"},
        {0x64, "OEM_102"},
        {0x67, "= (numeric pad)"},
        {0x85, "Comma (numeric pad)"},
        {0x87, "International1"},
        {0x94, "LANG5"},
        {0x00, "None"},
        {0x66, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyNameOfUsage(c.usage), c.name) << int{c.usage};
    // A code shows a key by the name it was captured with, except for the two Windows keys.
    for (const PositionKeyName& key : positionKeyNames())
        EXPECT_EQ(usageName(key.usage), key.name);
    // `usageName` gives usage 0xE7 the short "Win", which is the form codes are shown with.
    EXPECT_EQ(usageName(0xE7), "Win");
}

// These usages match the table rows: A has usage 4, and F13 has 104, which is 0x68.
constexpr std::uint8_t kA = 0x04, kB = 0x05, kC = 0x06, kF13 = 0x68;

// The cases below show the code layout: 0x02, a modifier byte (Ctrl 1, Shift 2, Alt 4, Win 8),
// then the first and second key usages.
std::string code(const KeyCaptureDialog::Captured& captured) { return config::buttonCodeText(captured.code); }

TEST(KeyCaptureDialog, TwoKeysThenStartOver)
{
    KeyCaptureDialog dialog;
    dialog.keyDown(kA, {});
    dialog.keyDown(kB, {});
    EXPECT_EQ(dialog.editText(), "A+B");
    // A third key starts the capture over with itself alone, so the code is 02, 00, 06 (C), 00.
    dialog.keyDown(kC, {});
    EXPECT_EQ(dialog.editText(), "C");
    EXPECT_EQ(code(dialog.confirm()), "02000600");

    KeyCaptureDialog withCtrl;
    withCtrl.setModifier(Modifier::Ctrl, true);
    for (std::uint8_t key : {kA, kB, kC})
        withCtrl.keyDown(key, {});
    // Starting over drops the keys but keeps the checked Ctrl box.
    EXPECT_EQ(withCtrl.editText(), "Ctrl+C");
}

TEST(KeyCaptureDialog, ModifierKeysAloneAreSwallowed)
{
    KeyCaptureDialog dialog;
    // Usages 0xE0 to 0xE7 are the modifier keys; pressed alone they add no key and leave the key
    // bytes zero.
    for (std::uint8_t modifierKey = 0xE0; modifierKey <= 0xE7; ++modifierKey)
        dialog.keyDown(modifierKey, {});
    EXPECT_EQ(dialog.editText(), "");
    EXPECT_EQ(dialog.keyCount(), 0);
    EXPECT_EQ(code(dialog.confirm()), "02000000");
}

TEST(KeyCaptureDialog, HeldModifiersCheckTheirBoxes)
{
    KeyCaptureDialog dialog;
    // Usage 0x0E is K; the held modifiers check their boxes as well as adding the key.
    dialog.keyDown(0x0E, {.shift = true, .ctrl = true}); // Ctrl+Shift+K
    EXPECT_TRUE(dialog.modifierChecked(Modifier::Ctrl));
    EXPECT_TRUE(dialog.modifierChecked(Modifier::Shift));
    EXPECT_FALSE(dialog.modifierChecked(Modifier::Alt));
    EXPECT_EQ(dialog.editText(), "Ctrl+Shift+K");
    // A box checked before stays; a second key held with Win adds that box.
    dialog.keyDown(0x1E, {.win = true});
    const auto captured = dialog.confirm();
    EXPECT_EQ(captured.text, "Ctrl+Shift+Win+K+1");
    // Ctrl, Shift and Win give 1 | 2 | 8 = 0x0B, followed by K (0x0E) and 1 (0x1E).
    EXPECT_EQ(code(captured), "020B0E1E");
}

TEST(KeyCaptureDialog, ModifierBoxes)
{
    KeyCaptureDialog dialog;
    dialog.keyDown(kA, {});
    dialog.setModifier(Modifier::Win, true);
    EXPECT_EQ(dialog.editText(), "Win+A");
    dialog.setModifier(Modifier::Win, false);
    EXPECT_EQ(dialog.editText(), "A");

    dialog.setModifier(Modifier::Alt, true);
    dialog.setModifier(Modifier::Ctrl, true);
    EXPECT_EQ(dialog.editText(), "Ctrl+Alt+A");
    dialog.keyDown(kB, {});
    const auto captured = dialog.confirm();
    EXPECT_EQ(captured.text, "Ctrl+Alt+A+B");
    // Ctrl plus Alt is 1 | 4 = 0x05, then A (0x04) and B (0x05).
    EXPECT_EQ(code(captured), "02050405");

    // An unchecked box leaves the text for good, also after a start over.
    dialog.setModifier(Modifier::Alt, false);
    dialog.keyDown(kC, {});
    EXPECT_EQ(dialog.editText(), "Ctrl+C");

    // `clear` empties the keys and unchecks every box, so confirming gives 02000000.
    dialog.clear();
    EXPECT_EQ(dialog.editText(), "");
    EXPECT_FALSE(dialog.modifierChecked(Modifier::Ctrl));
    EXPECT_EQ(code(dialog.confirm()), "02000000");
}

TEST(KeyCaptureDialog, ConfirmGivesWhatTheButtonShows)
{
    // The display text is computed with the first shipped language table; an empty capture shows
    // "User-defined" rather than blank text.
    const DisplayContext context{skin::LanguageTable::shipped()[0], {}, std::nullopt, {}, std::nullopt};
    struct Case
    {
        std::vector<Modifier> boxes;
        std::vector<std::uint8_t> keys;
        std::string_view text;
        std::string_view code;
        std::string_view shown;
    };
    const Case cases[] = {
        {{}, {}, "", "02000000", "User-defined"},
        {{Modifier::Ctrl}, {kA}, "Ctrl+A", "02010400", "Ctrl+A"},
        {{}, {kF13}, "F13", "02006800", "F13"},
        {{Modifier::Shift, Modifier::Win},
         {0x57, 0x2E},
         "Shift+Win+Add (numeric pad)+OEM_Plus",
         "020A572E",
         "Shift+Win+Add (numeric pad)+OEM_Plus"},
        {{}, {0xC3}, "Media_Play_Pause", "0200C300", "Media_Play_Pause"},
        {{}, {0x64, 0x58}, "OEM_102+Enter (numeric pad)", "02006458", "OEM_102+Enter (numeric pad)"},
    };
    for (const Case& c : cases) {
        KeyCaptureDialog dialog;
        for (Modifier m : c.boxes)
            dialog.setModifier(m, true);
        for (std::uint8_t key : c.keys)
            dialog.keyDown(key, {});
        const auto captured = dialog.confirm();
        EXPECT_EQ(captured.text, c.text);
        EXPECT_EQ(code(captured), c.code) << c.text;
        EXPECT_EQ(CodeDisplayText(captured.code, context).text, c.shown) << c.text;
    }
}

TEST(EditKeyDialog, OneKeyForAStep)
{
    EditKeyDialog press(KeyStep::Press);
    press.keyDown(kA);
    // Press of 0xE3 gives step code 82E3; the release cases below give 02 followed by the usage,
    // such as 0268 for F13.
    press.keyDown(0xE3); // every key replaces the one before; Windows keys too
    EXPECT_EQ(press.confirm().text, "Left Windows");
    EXPECT_EQ(press.confirm().stepText, "Left Windows CODE:82E3");

    EditKeyDialog release(KeyStep::Release);
    release.keyDown(kF13);
    EXPECT_EQ(release.stepText(), "F13 CODE:0268");
    release.keyDown(0x00);
    EXPECT_EQ(release.stepText(), "None CODE:0200");
    // After `clear`, both texts are empty.
    release.clear();
    EXPECT_EQ(release.confirm().text, "");
    EXPECT_EQ(release.confirm().stepText, "");
}

} // namespace
} // namespace tarvik::buttons
