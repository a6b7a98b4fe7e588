#include "engineer/OperatorKeys.h"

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

} // namespace
} // namespace tarvik::engineer
