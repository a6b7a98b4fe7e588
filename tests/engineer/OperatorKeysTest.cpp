#include "engineer/OperatorKeys.h"

#include "buttons/ButtonReport.h"
#include "buttons/ButtonRewrites.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

namespace tarvik::engineer {
namespace {

using buttons::FireKeySetting;

TEST(OperatorKeysTest, FireTimeAbove4094IsCorrected)
{
    const struct
    {
        const char* typed;
        std::optional<std::string> corrected;
    } cases[] = {
        {"", std::nullopt}, {"0", std::nullopt}, {"4094", std::nullopt}, {"4095", "4094"}, {"9999", "4094"}};
    for (const auto& c : cases)
        EXPECT_EQ(correctFireTime(c.typed), c.corrected) << c.typed;
}

TEST(OperatorKeysTest, CountListItemsAreCountsOneToFifteen)
{
    EXPECT_EQ(fireKeyFromControls(0, 60, false), (FireKeySetting{1, 60, false}));
    EXPECT_EQ(fireKeyFromControls(14, 4094, true), (FireKeySetting{15, 4094, true}));
    // No item chosen (-1) counts as the first; an interval past the limit is held at it.
    EXPECT_EQ(fireKeyFromControls(-1, 5000, false), (FireKeySetting{1, 4094, false}));
    for (int count = 1; count <= kFireCountItems; ++count)
        EXPECT_EQ(fireKeyFromControls(countItemOf({count, 60, false}), 60, false).count, count);
}

TEST(OperatorKeysTest, SlotsAreNamedByProfileAndButton)
{
    EXPECT_EQ(slotNumber({1, 1}), 101);
    EXPECT_EQ(slotNumber({3, 12}), 312);
    EXPECT_EQ(slotOfName("btn_Key101"), (GridSlot{1, 1}));
    EXPECT_EQ(slotOfName("btn_Key212"), (GridSlot{2, 12}));
    EXPECT_EQ(slotOfName("btn_Key310"), (GridSlot{3, 10}));
    for (const char* name : {"btn_Key100", "btn_Key113", "btn_Key401", "btn_Key0", "btn_KeyA01", "12"})
        EXPECT_FALSE(slotOfName(name)) << name;
}

TEST(OperatorKeysTest, RowsTenToTwelveOnlyForTheRgbPackage)
{
    for (int button = 1; button <= config::kButtonCount; ++button) {
        EXPECT_TRUE(gridRowShown(button, 1)) << button;
        EXPECT_EQ(gridRowShown(button, 0), button < 10) << button;
    }
}

TEST(OperatorKeysTest, MenuOpensUpwardsAndStaysOnTheTabs)
{
    const skin::Size panel{190, 194};
    // Room to the right: 10 pixels right of the button, its bottom on the button's bottom.
    EXPECT_EQ(gridMenuPlace({850, 400, 172, 22}, panel, 1248), (skin::Point{860, 228}));
    // Past the tabs' right edge: the right edge 10 pixels right of the button's.
    EXPECT_EQ(gridMenuPlace({1100, 400, 120, 22}, panel, 1248), (skin::Point{1100 + 120 - 190 + 10, 228}));
    // A button near the top: the panel does not leave the page.
    EXPECT_EQ(gridMenuPlace({850, 100, 172, 22}, panel, 1248).y, 0);
}

TEST(OperatorKeysTest, FireKeysShownFromTheButtonsOfAllProfilesElseTheExtendedSection)
{
    const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
    config::DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(config::StorageKind::I2C)[0]);
    const std::array<FireKeySetting, buttons::kFireKeyCount> settings{
        {{3, 100, true}, {6, 250, false}, {9, 40, true}}};
    // Fire key 1 on a button of profile 3 only; fire key 3 on no button.
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 1; button <= config::kButtonCount; ++button)
            config::writeCode(dataBuf, config::buttonOffset(profile, button), {0x01, 0x01, 0x00, 0x00});
    config::writeCode(dataBuf, config::buttonOffset(3, 10), buttons::fireKeyCode(settings[0]));
    config::writeCode(dataBuf, config::buttonOffset(1, 4), buttons::fireKeyCode(settings[1]));
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const FireKeySetting& setting = settings[static_cast<std::size_t>(k - 1)];
        ASSERT_TRUE(config::setRapidFire(dataBuf, k, {setting.count, setting.interval}).ok());
    }
    const buttons::DisplayContext context{
        language, buttons::fireKeySettings(dataBuf), std::nullopt, {}, config::StorageKind::I2C};
    const auto shown = fireKeysOfAllProfiles(dataBuf, buttons::buttonNames(dataBuf, context), language);
    EXPECT_EQ(shown[0], settings[0]);
    EXPECT_EQ(shown[1], settings[1]);
    EXPECT_EQ(shown[2], (FireKeySetting{9, 40, false})); // the continue flag lives on buttons only
}

} // namespace
} // namespace tarvik::engineer
