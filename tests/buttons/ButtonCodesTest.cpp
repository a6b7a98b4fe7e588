/*
 * Checks how menu tags become four-byte button codes and how those codes map back to menu text.
 * CodeFromMenuTag builds a code from a tag plus the CodeParameters the user set. CodeDisplayText
 * names a code, and the menu tables tie each tag to a language text id. A Result holding an empty
 * optional means the tag makes no code, while an error means a parameter is out of range.
 */
#include "buttons/ButtonCodes.h"
#include "buttons/CodeText.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvik::buttons {
namespace {

using config::StorageKind;

const skin::LanguageTable& language1() { return skin::LanguageTable::shipped()[0]; }

// Folds the three outcomes into one string: the error message, "none" when the tag yields no code,
// or the code's hex with byte 0 first. Each table case then compares a single value.
std::string codeText(const Result<std::optional<ButtonCode>>& code)
{
    if (!code)
        return "error: " + code.error().message;
    return *code ? config::buttonCodeText(**code) : "none";
}

TEST(MenuTable, EveryEntryDecodesToItsOwnText)
{
    CodeParameters parameters;
    parameters.deviceKind = StorageKind::I2C;
    // These are single bits and an aim step inside the accepted 1 to 12, so every entry's code can
    // be built.
    parameters.comboBits = {0x08, 0x02, 0x02, 0x08, 0x08, 0x08};
    parameters.aimStep = 7;
    const DisplayContext context{language1(), parameters.fireKeys, std::nullopt, {}, StorageKind::I2C};
    // Profile-switch entries build different codes from a combo slot, so the round trip is checked
    // both ways.
    for (const bool comboSlot : {false, true}) {
        parameters.comboSlot = comboSlot;
        for (const MenuEntry& entry : menuEntries()) {
            const auto code = CodeFromMenuTag(entry.tag, parameters);
            ASSERT_TRUE(code && *code) << entry.name;
            const std::string& text = language1().Text(entry.textId);
            EXPECT_FALSE(text.empty()) << entry.name;
            EXPECT_EQ(CodeDisplayText(**code, context).text, text) << entry.name;
            EXPECT_EQ(findMenuEntry(entry.tag), &entry);
        }
    }
    for (const MenuCategory& category : menuCategories()) {
        EXPECT_FALSE(language1().Text(category.textId).empty()) << category.name;
        // A category that carries a tag opens a panel instead of making a code, so it must not be
        // found as an entry.
        if (category.tag) {
            EXPECT_EQ(findMenuEntry(*category.tag), nullptr) << category.name;
        }
    }
    EXPECT_EQ(menuCaption("Str212", language1()), " * Middle Key");
}

TEST(CodeFromMenuTag, ComposesParameterBytes)
{
    struct Case
    {
        int tag;
        std::function<void(CodeParameters&)> set;
        std::string expected;
    };
    const auto none = [](CodeParameters&) {};
    // Case 1000 shows the aim step stored minus one: a step of 12 becomes 0x0B.
    const Case cases[] = {
        {0, none, "00000000"},
        {1007, none, "00000000"},
        {900, none, "01010000"},
        {902, [](CodeParameters& p) { p.comboBits[0] = 0x08; }, "01040008"},
        {903, [](CodeParameters& p) { p.comboBits[1] = 0x02; }, "01080002"},
        {2002, [](CodeParameters& p) { p.comboBits[5] = 0x80; }, "09020080"},
        {1000, none, "05000000"},
        {1000, [](CodeParameters& p) { p.aimStep = 12; }, "050B0000"},
        {2101,
         [](CodeParameters& p) {
             // Byte 1 is 0x10 plus the count minus one, so a count of 3 gives 0x12. Bytes 2 and 3
             // hold the interval high byte first, so 100 gives 0x0064. The flag in the next case
             // adds 0x80.
             p.fireKeys[1] = {3, 100, false};
         },
         "06120064"},
        {2101,
         [](CodeParameters& p) {
             p.fireKeys[1] = {3, 100, true};
         },
         "06920064"},
        {2102,
         [](CodeParameters& p) {
             p.fireKeys[2] = {15, 4094, true};
         },
         "069E0FFE"},
        // From a profile button the switch code is plain, whatever the colour lists hold.
        {2301,
         [](CodeParameters& p) {
             p.profileSwitch = {{3, 10, 5}, true, true, true, 0x20};
         },
         "07810000"},
        {2303, none, "07000000"},
        // From a combo slot it carries flags, the target's colour and the offset.
        {2301,
         [](CodeParameters& p) {
             p.comboSlot = true;
             // Byte 1 here is 0x80 plus 0x40 plus 0x10 from the two set flags plus target 1,
             // giving 0xD1. The offset 0x20 fills the last byte.
             p.profileSwitch = {{3, 10, 5}, true, false, true, 0x20};
         },
         "07D1F020"},
        {2300,
         [](CodeParameters& p) {
             p.comboSlot = true;
             // An offset wider than a byte reaches into the low nibble of byte 2: 0x1FF puts 0x1
             // there and 0xFF in byte 3. The middle flag alone adds 0x20 to 0x80.
             p.profileSwitch = {{3, 10, 5}, false, true, false, 0x1FF};
         },
         "07A031FF"},
        {2302,
         [](CodeParameters& p) {
             p.comboSlot = true;
             p.syncLed = true;
             p.profileSwitch = {{3, 10, 5}, false, false, false, 0x20};
         },
         "0782F020"},
        {1005, [](CodeParameters& p) { p.deviceKind = StorageKind::I2C; }, "1006A0FF"},
        {1005, [](CodeParameters& p) { p.deviceKind = StorageKind::Flash; }, "1070A0FF"},
        // No storage kind known: no code, so nothing gets stored.
        {1005, none, "none"},
        {5, none, "none"},
        {13, none, "none"},
        {9999, none, "none"},
    };
    for (const Case& c : cases) {
        CodeParameters parameters;
        c.set(parameters);
        EXPECT_EQ(codeText(CodeFromMenuTag(c.tag, parameters)), c.expected) << c.tag;
    }
}

TEST(CodeFromMenuTag, RejectsParametersOutOfRange)
{
    const std::function<void(CodeParameters&)> faults[] = {
        [](CodeParameters& p) { p.comboBits[2] = 0x03; },
        [](CodeParameters& p) { p.aimStep = 0; },
        [](CodeParameters& p) { p.aimStep = 13; },
        [](CodeParameters& p) { p.fireKeys[0].count = 0; },
        [](CodeParameters& p) { p.fireKeys[2].count = 16; },
        [](CodeParameters& p) { p.fireKeys[1].interval = 4095; },
        [](CodeParameters& p) { p.profileSwitch.colourItems[1] = 11; },
        [](CodeParameters& p) { p.profileSwitch.colourItems[0] = -1; },
        [](CodeParameters& p) { p.profileSwitch.offset = 0x1000; },
    };
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        CodeParameters parameters;
        faults[i](parameters);
        // Tag 900 makes a plain left key that needs none of these values, so the parameters are
        // checked whatever the tag.
        const auto code = CodeFromMenuTag(900, parameters);
        ASSERT_FALSE(code) << i;
        EXPECT_EQ(code.error().blame, Blame::User) << i;
        EXPECT_FALSE(code.error().message.empty()) << i;
    }
}

} // namespace
} // namespace tarvik::buttons
