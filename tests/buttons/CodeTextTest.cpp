/*
 * Checks `CodeDisplayText`, which turns a four-byte button code and a `DisplayContext` into shown
 * text. Besides the text, it can add a continue box for fire keys and a profile colour for profile
 * switches. The context holds a language, the three fire key settings, optional stored fire-macro
 * codes, device macros and an optional storage kind. Every one of these can change the name a code
 * gets. Test codes are written as hex strings and turned into codes by `code()`.
 */
#include "buttons/CodeText.h"
#include "common/Hex.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik::buttons {
namespace {

using config::StorageKind;

// `n` counts from 1, so `language(1)` is the first shipped table.
const skin::LanguageTable& language(int n) { return skin::LanguageTable::shipped()[n - 1]; }

// Bad hex, or a length other than four bytes, records a test failure and returns a zero-filled
// code.
ButtonCode code(std::string_view text)
{
    const auto bytes = parseHexBytes(text);
    EXPECT_TRUE(bytes && bytes->size() == 4) << text;
    ButtonCode result{};
    if (bytes && bytes->size() == 4)
        std::copy(bytes->begin(), bytes->end(), result.begin());
    return result;
}

// Fire keys as the factory images set them: counts 3, 5, 8 at 60 ms.
constexpr std::array<FireKeySetting, kFireKeyCount> kFactoryFireKeys{{{3, 60}, {5, 60}, {8, 60}}};

TEST(CodeDisplayText, NamesCodesByTheirRules)
{
    const DisplayContext context{language(1), kFactoryFireKeys, std::nullopt, {}, StorageKind::I2C};
    // An empty expected text means the code has no name. Nearby codes differing in one byte show
    // which bytes each rule looks at.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"00000000", "Key Off"},
        {"01010000", "Left Key"},
        {"01010001", ""}, // only the exact left-key code is known
        {"01040000", "Middle Key"},
        {"0104000F", "Middle Key"},
        {"01080002", "Backward"},
        {"05FF0000", "AIM Key"},
        {"09020008", "CPI -"},
        {"0E000000", "LED Mode"},
        {"0E000001", ""},
        {"0300CD00", "Play/Pause"},
        {"0300CD01", ""},
        {"03019400", "My Computer"},
        {"0A010000", "Adjust XY Switch"},
        {"0B8F0000", "Fire Macro Off"},
        {"1006A0FF", "Fire Macro Key"},
        {"1070A0FF", "Fire Macro Key"},
        {"02000000", "User-defined"},
        {"02080700", "Desktop"},
        {"02080800", "Win+E"},
        {"02030400", "Ctrl+Shift+A"},
        {"02000506", "B+C"},
        {"02006800", "F13"},
        {"020F2800", "Ctrl+Shift+Alt+Win+Enter"},
        {"02016400", "Ctrl+OEM_102"}, // the ISO key left of Z, named by position
        {"02016600", "Ctrl"},         // usage 102 has no name
        {"07000000", "KB Switch Loop"},
        {"07000005", "KB Switch Loop"},
        {"07830000", ""},
        {"0B000100", "AKM Fire"},
        {"0B120100", "M416 Fire"},
        {"0B050200", "5.56mm Fire"},
        {"0B170308", "7.62mm Fire"},
        {"0B170400", ""},
        {"0B060100", ""},
        {"0D000000", ""},
        {"FFFFFFFF", ""},
    };
    for (const auto& [hex, text] : cases)
        EXPECT_EQ(CodeDisplayText(code(hex), context).text, text) << hex;

    const DisplayContext chinese{language(2), kFactoryFireKeys, std::nullopt, {}, StorageKind::I2C};
    // The same left-key code takes its name from the second language table.
    EXPECT_EQ(CodeDisplayText(code("01010000"), chinese).text, "左鍵");
}

TEST(CodeDisplayText, AnyFourBytesDecode)
{
    // With no storage kind, no device-macro lookup can take part in naming.
    const DisplayContext context{language(1), kFactoryFireKeys, std::nullopt, {}, std::nullopt};
    // These first bytes are the classes that can give a name. 0x0D is not among them, matching
    // "0D000000" giving empty text above.
    const std::set<int> named = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0E, 0x10};
    // The loop steps the second byte by 3, giving 86 values for each first byte. The third byte
    // mirrors the second and the fourth is fixed, so b1 = 3 gives {b0, 3, 252, 0x5A}. Only classes
    // outside the set are checked for empty text, but every code must decode without failing.
    for (int b0 = 0; b0 < 256; ++b0)
        for (int b1 = 0; b1 < 256; b1 += 3) {
            const ButtonCode value{std::uint8_t(b0), std::uint8_t(b1), std::uint8_t(255 - b1), 0x5A};
            const CodeText shown = CodeDisplayText(value, context);
            if (!named.contains(b0)) {
                // The failure message shows the code in hex.
                EXPECT_EQ(shown.text, "") << config::buttonCodeText(value);
            }
        }
}

TEST(CodeDisplayText, FireKeysByTheirSettings)
{
    struct Case
    {
        std::array<FireKeySetting, kFireKeyCount> settings;
        std::string_view hex;
        std::string_view text;
        std::optional<int> key;
        bool continuous;
    };
    // A fire key code is named by the first key whose count and interval match. Keys 1 and 2 both
    // set to {3, 100} give "Fire Key1". If no key matches, there is no name and no continue box.
    // The 0x92 second byte, instead of 0x12, checks the box.
    const Case cases[] = {
        // 06120064: count 3, 100 ms.
        {{{{3, 100}, {3, 100}, {8, 60}}}, "06120064", "Fire Key1", 1, false},
        {{{{2, 100}, {3, 100}, {8, 60}}}, "06120064", "Fire Key2", 2, false},
        {{{{2, 100}, {4, 100}, {3, 100}}}, "06920064", "Fire Key3", 3, true},
        {{{{2, 100}, {4, 100}, {5, 100}}}, "06120064", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const DisplayContext context{language(1), c.settings, std::nullopt, {}, StorageKind::I2C};
        const CodeText shown = CodeDisplayText(code(c.hex), context);
        EXPECT_EQ(shown.text, c.text) << c.text;
        ASSERT_EQ(shown.continueBox.has_value(), c.key.has_value()) << c.text;
        if (c.key) {
            EXPECT_EQ(shown.continueBox->fireKey, *c.key);
            EXPECT_EQ(shown.continueBox->checked, c.continuous);
        }
    }
}

TEST(CodeDisplayText, ProfileSwitchSelectsTheTargetsColour)
{
    const DisplayContext context{language(1), kFactoryFireKeys, std::nullopt, {}, StorageKind::I2C};
    struct Case
    {
        std::string_view hex;
        std::string_view text;
        std::optional<std::pair<int, int>> colour; // profile, item
    };
    // Only some switch codes carry a colour. "0782A000" names Third Mode yet selects none, and
    // "07830000" names no profile.
    const Case cases[] = {
        {"07C1F020", "Game Mode", std::pair{2, 10}},
        {"07800300", "Office Mode", std::pair{1, 0}},
        {"07D29000", "Third Mode", std::pair{3, 9}},
        {"0782A000", "Third Mode", std::nullopt},
        {"07830000", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const CodeText shown = CodeDisplayText(code(c.hex), context);
        EXPECT_EQ(shown.text, c.text) << c.hex;
        ASSERT_EQ(shown.profileColour.has_value(), c.colour.has_value()) << c.hex;
        if (c.colour) {
            EXPECT_EQ(shown.profileColour->profile, c.colour->first);
            EXPECT_EQ(shown.profileColour->item, c.colour->second);
        }
        // A profile switch never gets a continue box.
        EXPECT_FALSE(shown.continueBox);
    }
}

TEST(CodeDisplayText, FireMacroFileAndDeviceMacros)
{
    // The stored list ends with a zero code.
    const ButtonCode stored[] = {code("0B000100"), code("0B100100"), code("0B000102"), {}};
    const DeviceMacro macros[] = {{0x0200, "Alpha"}, {0x0228, "Beta"}, {0x0228, "Gamma"}};
    DisplayContext context{language(1), kFactoryFireKeys, std::span<const ButtonCode>(stored), macros,
                           StorageKind::I2C};
    // The last stored code with the same first six digits names it.
    EXPECT_EQ(CodeDisplayText(code("0B000108"), context).text, "Fire Macro3");
    // "0B100100" matches only the second stored code, and fire macros are numbered from 1 by
    // position.
    EXPECT_EQ(CodeDisplayText(code("0B100100"), context).text, "Fire Macro2");
    // A code the file does not list keeps its gun name.
    EXPECT_EQ(CodeDisplayText(code("0B050200"), context).text, "5.56mm Fire");

    // Bytes 2 and 3 give the macro's start: 10 02 00 00 is 0x0200, which is Alpha. Beta and Gamma
    // share 0x0228, and the later one, Gamma, names it. No macro starts at 0x0300, so that code
    // has no name.
    EXPECT_EQ(CodeDisplayText(code("10020000"), context).text, "Alpha");
    EXPECT_EQ(CodeDisplayText(code("10022800"), context).text, "Gamma");
    EXPECT_EQ(CodeDisplayText(code("10030000"), context).text, "");
    // With no storage kind, device macros are not looked up, but the fixed "Fire Macro Key" code
    // is still named.
    context.deviceKind.reset();
    EXPECT_EQ(CodeDisplayText(code("10020000"), context).text, "");
    EXPECT_EQ(CodeDisplayText(code("1070A0FF"), context).text, "Fire Macro Key");
}

} // namespace
} // namespace tarvik::buttons
