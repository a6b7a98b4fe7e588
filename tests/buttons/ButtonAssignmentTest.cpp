#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ButtonReport.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik::buttons {
namespace {

using config::DataBuf;
using config::StorageKind;

const skin::LanguageTable& language1() { return skin::LanguageTable::shipped()[0]; }

// --- The menu's panels ----------------------------------------------------------------------------

TEST(ButtonMenu, PanelsNameEveryEntryOnceAndOpenFromTheirCategories)
{
    std::set<std::string_view> placed;
    for (const MenuPanelContent& panel : menuPanels()) {
        for (std::string_view entry : panel.entries) {
            EXPECT_TRUE(placed.insert(entry).second) << entry << " is in two panels";
            const bool known =
                std::ranges::find(menuEntries(), entry, &MenuEntry::name) != menuEntries().end() ||
                std::ranges::find(menuCategories(), entry, &MenuCategory::name) != menuCategories().end();
            EXPECT_TRUE(known) << entry;
        }
        if (panel.openedBy) {
            EXPECT_EQ(panelOpenedBy(*panel.openedBy), panel.panel);
            const auto opener = std::ranges::find(menuCategories(), panel.openedBy, &MenuCategory::tag);
            ASSERT_NE(opener, menuCategories().end());
            const auto place = entryPlace(opener->name);
            ASSERT_TRUE(place) << opener->name;
            EXPECT_EQ(menuPanel(place->panel).level, panel.level - 1);
        }
    }
    // Every entry that makes a code can be chosen from some panel.
    for (const MenuEntry& entry : menuEntries())
        EXPECT_TRUE(placed.count(entry.name)) << entry.name;
    EXPECT_FALSE(panelOpenedBy(kTagBaseMacro));
    EXPECT_FALSE(panelOpenedBy(kTagFireMacro));
}

TEST(ButtonMenu, PanelHeightsPerPage)
{
    struct Case
    {
        MenuPage page;
        MenuOptions options;
        int main, special;
        std::optional<int> profile;
    };
    const Case cases[] = {
        {MenuPage::Profile1, {true, true, false}, 170, 242, 50},
        {MenuPage::Profile1, {true, true, true}, 170, 242, 98},
        {MenuPage::Profile1, {true, false, true}, 170, 242, 0},
        {MenuPage::Profile2, {true, true, false}, 194, 314, 50},
        {MenuPage::Profile2, {true, false, true}, 194, 314, 98},
        {MenuPage::Profile2, {false, true, true}, 170, 242, 98},
        {MenuPage::Profile3, {true, true, true}, 170, 242, std::nullopt},
        {MenuPage::Engineer, {false, false, false}, 194, 314, 98},
    };
    for (const Case& c : cases) {
        const MenuCuts cuts = menuCuts(c.page, c.options);
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(panelHeight(cuts.main), c.main);
        EXPECT_EQ(panelHeight(cuts.special), c.special);
        EXPECT_EQ(cuts.profile.has_value(), c.profile.has_value());
        if (cuts.profile && c.profile) {
            EXPECT_EQ(panelHeight(*cuts.profile), *c.profile);
        }
    }
}

TEST(ButtonMenu, GunEntriesOnlyOnTheProfileTwoPageWithGunDisplay)
{
    const char* gunEntries[] = {"Key_FireMacro", "Key_FireMacroKey", "Key_FireMacroOff", "Key_AdjustXY",
                                "Key_AdjustXYFn"};
    for (const char* entry : gunEntries) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(entryReachable(entry, MenuPage::Profile2, {true, true, true}, 4));
        EXPECT_FALSE(entryReachable(entry, MenuPage::Profile2, {false, true, true}, 4));
        EXPECT_FALSE(entryReachable(entry, MenuPage::Profile1, {true, true, true}, 4));
        EXPECT_FALSE(entryReachable(entry, MenuPage::Profile3, {true, true, true}, 4));
    }
    EXPECT_TRUE(entryReachable("Key_KeyOff", MenuPage::Profile1, {}, 4));
    // Without profile 2 the profile-1 page offers no profile switch at all.
    EXPECT_FALSE(entryReachable("Key_Profile1", MenuPage::Profile1, {true, false, false}, 0));
    EXPECT_FALSE(entryReachable("Key_Profile3", MenuPage::Profile2, {true, true, false}, 2));
    EXPECT_TRUE(entryReachable("Key_Profile2", MenuPage::Profile2, {true, true, false}, 2));
    // The profile-3 page keeps the profile panel as the page before left it.
    EXPECT_FALSE(entryReachable("Key_Profile1", MenuPage::Profile3, {}, 0));
    EXPECT_TRUE(entryReachable("Key_Profile1", MenuPage::Profile3, {}, 2));
}

TEST(ButtonMenu, PanelPlacement)
{
    const skin::Size window{1030, 662};
    const skin::Size panel{190, 194};
    // Room to the right and below: the corner at the label's centre (halves toward zero).
    EXPECT_EQ(mainPanelPlace({100, 100, 171, 27}, panel, window), (skin::Point{185, 113}));
    // Near the right edge and the bottom: to the left and above the centre.
    EXPECT_EQ(mainPanelPlace({800, 500, 170, 27}, panel, window), (skin::Point{885 - 190, 513 - 194}));
    // The test takes the whole label: its right edge plus the panel reaching the edge flips it.
    EXPECT_EQ(mainPanelPlace({670, 0, 170, 27}, panel, window).x, 755 - 190);
    EXPECT_EQ(mainPanelPlace({669, 0, 170, 27}, panel, window).x, 754);

    const skin::Rect main{300, 200, 190, 194};
    const skin::Rect entry{302, 225, 186, 24};
    EXPECT_TRUE(menuOpensRight(main, 190, 140, 1030));
    EXPECT_FALSE(menuOpensRight({600, 200, 190, 194}, 190, 140, 1030));
    EXPECT_EQ(subPanelPlace(main, entry, {140, 122}, window, true), (skin::Point{490, 225}));
    EXPECT_EQ(subPanelPlace(main, entry, {140, 122}, window, false), (skin::Point{160, 225}));
    // A panel that would reach the bottom lines up its bottom with the entry's.
    const skin::Rect low{302, 600, 186, 24};
    EXPECT_EQ(subPanelPlace(main, low, {140, 122}, window, true), (skin::Point{490, 624 - 122}));
}

// --- Assignment ---------------------------------------------------------------------------------

class Assign : public ::testing::Test
{
protected:
    DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(StorageKind::I2C)[0]);
    std::vector<DeviceMacro> macros{{0x0010, "Reload"}, {0x0040, "Jump"}, {0x0070, "Reload"}};

    DisplayContext context() const
    {
        return {language1(), fireKeySettings(dataBuf), std::nullopt, macros, StorageKind::I2C};
    }
    void set(int profile, int button, const config::ButtonCode& code)
    {
        config::writeCode(dataBuf, config::buttonOffset(profile, button), code);
    }
    std::string codeAt(const DataBuf& d, int profile, int button) const
    {
        return config::buttonCodeText(config::readCode(d, config::buttonOffset(profile, button)));
    }
    Assignment assign(int profile, int button, const ButtonChoice& choice)
    {
        auto result =
            assignButton(dataBuf, buttonNames(dataBuf, context()), language1(), profile, button, choice);
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : Assignment{};
    }
    ButtonChoice entry(int tag)
    {
        auto choice = menuChoice(tag, parametersOfImage(dataBuf, context()), language1());
        EXPECT_TRUE(choice.ok() && choice.value());
        return **choice;
    }
};

TEST_F(Assign, CodeGoesIntoTheProfileSection)
{
    const Assignment a = assign(2, 3, entry(901));
    EXPECT_FALSE(a.refused);
    EXPECT_EQ(a.rewrite.writes, (Writes{false, true, false}));
    EXPECT_EQ(codeAt(a.rewrite.dataBuf, 2, 3), "01020000");
    // Bytes (n-1)*4 of profile 2's section, b0 first; nothing else moves.
    DataBuf expected = dataBuf;
    expected[241 + 8] = 0x01;
    expected[241 + 9] = 0x02;
    expected[241 + 10] = 0x00;
    expected[241 + 11] = 0x00;
    EXPECT_EQ(a.rewrite.dataBuf, expected);
}

TEST_F(Assign, LeftKeyGuard)
{
    // Factory image 1: in profile 1 only button 1 is the left key.
    const ButtonChoice right = entry(901);
    Assignment a = assign(1, 1, right);
    EXPECT_TRUE(a.refused);
    EXPECT_EQ(a.rewrite.dataBuf, dataBuf);
    EXPECT_TRUE(a.rewrite.writes.profiles); // the profiles are written all the same
    EXPECT_FALSE(assign(1, 1, entry(kTagLeftKey)).refused);
    EXPECT_FALSE(assign(1, 2, right).refused);
    // Profiles 2 and 3 have no guard for menu entries and captured keys.
    set(2, 1, {0x01, 0x01, 0x00, 0x00});
    EXPECT_FALSE(assign(2, 1, right).refused);
    EXPECT_FALSE(assign(2, 1, capturedChoice("A", {0x02, 0x00, 0x04, 0x00})).refused);

    // A captured key: nothing happens (nothing is written) for the only left key of profile 1.
    a = assign(1, 1, capturedChoice("A", {0x02, 0x00, 0x04, 0x00}));
    EXPECT_TRUE(a.refused);
    EXPECT_FALSE(a.rewrite.writes.profiles);
    // A device macro: the same in every profile.
    a = assign(2, 1, macroChoice(macros, 1).value());
    EXPECT_TRUE(a.refused);
    EXPECT_FALSE(a.rewrite.writes.profiles);

    // With a second left key (button 4) button 1 can take anything.
    set(1, 4, {0x01, 0x01, 0x00, 0x00});
    a = assign(1, 1, right);
    EXPECT_FALSE(a.refused);
    EXPECT_EQ(codeAt(a.rewrite.dataBuf, 1, 1), "01020000");
    EXPECT_FALSE(assign(1, 1, capturedChoice("A", {0x02, 0x00, 0x04, 0x00})).refused);
}

TEST_F(Assign, RefusesButtonsOutOfRange)
{
    const auto names = buttonNames(dataBuf, context());
    EXPECT_FALSE(assignButton(dataBuf, names, language1(), 4, 1, entry(901)).ok());
    EXPECT_FALSE(assignButton(dataBuf, names, language1(), 1, 13, entry(901)).ok());
    EXPECT_FALSE(macroChoice(macros, 3).ok());
}

TEST_F(Assign, ChoicesFromText)
{
    // Factory image 1 carries the middle key's combo bit 0x08 and the backward key's 0x02, so new
    // middle and backward keys get them too.
    const CodeParameters parameters = parametersOfImage(dataBuf, context());
    const MenuOptions options{true, true, false};
    struct Case
    {
        const char* function;
        int profile;
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"Middle Key", 1, "01040008", "Middle Key"},
        {"backward", 2, "01080002", "Backward"},
        {"CPI +", 3, "09010000", "CPI +"},
        {"Game Mode", 1, "07810000", "Game Mode"},
        {"Fire Macro Key", 2, "1006A0FF", "Fire Macro Key"},
        {"key:A+Ctrl", 1, "02010400", "Ctrl+A"},
        {"key:ctrl+shift+a+F13", 2, "02030468", "Ctrl+Shift+A+F13"},
        {"key:Space bar", 3, "02002C00", "Space bar"},
        {"key:oem_102+Enter (numeric pad)", 1, "02006458",
         "OEM_102+Enter (numeric pad)"}, // named by position
        {"macro:Jump", 1, "10004000", "Jump"},
        {"macro:Reload", 1, "10007000", "Reload"}, // the last of that name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        auto choice = choiceFromText(c.function, c.profile, options, parameters, context());
        ASSERT_TRUE(choice.ok()) << choice.error().message;
        EXPECT_EQ(config::buttonCodeText(choice->code), c.code);
        EXPECT_EQ(choice->text, c.text);
    }
    const std::pair<const char*, int> refused[] = {
        {"Standard Mouse Key", 1},                  // opens a panel
        {"User-defined", 1},                        // opens the dialog
        {"Fire Macro Key", 1},                      // only on the profile-2 page
        {"Third Mode", 2},                          // profile 3 is not offered by this layout
        {"key:Left Shift", 1},                      // a modifier key
        {"key:Left Windows", 1},   {"key:Ctrl", 1}, // modifiers alone
        {"key:A+B+C", 1},          {"key:A++B", 1}, {"key:Demo", 1}, // no key code
        {"macro:Dash", 1},         {"Bogus", 1},
    };
    for (const auto& [function, profile] : refused) {
        SCOPED_TRACE(function);
        const auto choice = choiceFromText(function, profile, options, parameters, context());
        ASSERT_FALSE(choice.ok());
        EXPECT_EQ(choice.error().blame, Blame::User);
    }
}

} // namespace
} // namespace tarvik::buttons

namespace tarvik::buttons {
namespace {

class ComboSlots : public ::testing::Test
{
protected:
    DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(StorageKind::I2C)[0]);
    std::array<ButtonCode, 10> gunKeys{{{0x0B, 0x12, 0x03, 0x00}, {0x0B, 0x8F, 0x00, 0x00}}};

    DisplayContext context(bool withGunKeys) const
    {
        std::optional<std::span<const ButtonCode>> file;
        if (withGunKeys)
            file = gunKeys;
        return {language1(), fireKeySettings(dataBuf), file, {}, StorageKind::I2C};
    }
};

TEST_F(ComboSlots, CodeGoesIntoTheVendorSlotAndTheProfilesAreWritten)
{
    const ButtonChoice choice{{0x07, 0xD1, 0xF0, 0x20}, "Game Mode", LeftKeyGuard::AfterChange};
    for (int slot = 1; slot <= config::kComboKeyCount; ++slot) {
        SCOPED_TRACE(slot);
        const auto result = assignComboSlot(dataBuf, slot, choice);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->writes, (Writes{false, true, false}));
        // Bytes 127 + (slot-1)*4 on, b0 first; nothing else moves, the check byte included.
        DataBuf changed = dataBuf;
        std::copy(choice.code.begin(), choice.code.end(), changed.begin() + 127 + (slot - 1) * 4);
        EXPECT_EQ(result->dataBuf, changed);
    }
    EXPECT_FALSE(assignComboSlot(dataBuf, 0, choice).ok());
    EXPECT_FALSE(assignComboSlot(dataBuf, 10, choice).ok());
}

TEST_F(ComboSlots, GunKeyEntriesAreChosenByTheirListText)
{
    const auto first = gunKeyChoice(gunKeys, 1);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(config::buttonCodeText(first->code), "0B120300");
    EXPECT_EQ(first->text, "Fire Macro1");
    EXPECT_FALSE(gunKeyChoice(gunKeys, 3).ok()); // an empty entry
    EXPECT_FALSE(gunKeyChoice(gunKeys, 11).ok());

    CodeParameters parameters = parametersOfImage(dataBuf, context(true));
    parameters.comboSlot = true;
    parameters.profileSwitch.returnToZero = true;
    const MenuOptions options{false, true, false};
    struct Case
    {
        const char* function;
        const char* code;
    };
    // The engineer page's menu reaches every entry, whatever the key pages cut; a profile switch
    // chosen for a combo slot carries the switch settings.
    const Case cases[] = {
        {"fire macro2", "0B8F0000"},
        {"Fire Macro Key", "1006A0FF"},
        {"Third Mode", "07C20020"},
        {"Middle Key", "01040008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const auto choice = comboChoiceFromText(c.function, options, parameters, context(true));
        ASSERT_TRUE(choice.ok()) << choice.error().message;
        EXPECT_EQ(config::buttonCodeText(choice->code), c.code);
    }
    for (const char* function : {"Fire Macro3", "Fire Macro", "User-defined"}) {
        SCOPED_TRACE(function);
        const auto choice = comboChoiceFromText(function, options, parameters, context(true));
        ASSERT_FALSE(choice.ok());
        EXPECT_EQ(choice.error().blame, Blame::User);
    }
    // Without the list file no gun key can be named.
    EXPECT_FALSE(comboChoiceFromText("Fire Macro1", options, parameters, context(false)).ok());
}

} // namespace
} // namespace tarvik::buttons
