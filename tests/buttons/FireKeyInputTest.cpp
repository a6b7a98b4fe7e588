#include "buttons/FireKeyInput.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonRewrites.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

namespace tarvik::buttons {
namespace {

TEST(FireKeyEdits, CorrectionsOfTheAdvancedPage)
{
    struct Case
    {
        const char* typed;
        const char* afterChange;
    };
    const Case counts[] = {{"", "2"},    {"0", "2"},   {"1", "1"},  {"7", "7"},
                           {"15", "15"}, {"16", "15"}, {"99", "15"}};
    for (const Case& c : counts)
        EXPECT_EQ(correctFireCount(c.typed), c.afterChange) << '"' << c.typed << '"';
    const Case intervals[] = {{"", "1"},    {"0", "1"},       {"0000", "1"},
                              {"60", "60"}, {"4094", "4094"}, {"5000", "4094"}};
    for (const Case& c : intervals)
        EXPECT_EQ(correctFireInterval(c.typed), c.afterChange) << '"' << c.typed << '"';

    EXPECT_EQ(correctFireCountOnExit("1"), "2");
    EXPECT_EQ(correctFireCountOnExit("01"), "2");
    EXPECT_FALSE(correctFireCountOnExit("3"));
    EXPECT_TRUE(isFireEditCharacter('7'));
    EXPECT_FALSE(isFireEditCharacter('-'));
    EXPECT_EQ(fireKeyFromEdits("3", "100", true), (FireKeySetting{3, 100, true}));
}

TEST(FireKeyEdits, ShownFromTheCurrentProfilesButtons)
{
    config::DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(config::StorageKind::I2C)[0]);
    const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
    const std::array<FireKeySetting, kFireKeyCount> kept{{{2, 60}, {4, 120}, {8, 200}}};
    // Profile 2 carries fire key 1 (count 3, 60 ms as the Extended section says) on button 3, and
    // again with continue on button 9, which wins.
    config::writeCode(dataBuf, config::buttonOffset(2, 3), {0x06, 0x12, 0x00, 0x3C});
    config::writeCode(dataBuf, config::buttonOffset(2, 9), {0x06, 0x92, 0x00, 0x3C});
    const DisplayContext context{
        language, fireKeySettings(dataBuf), std::nullopt, {}, config::StorageKind::I2C};
    const auto shown = fireKeysShown(dataBuf, buttonNames(dataBuf, context), language, 2, kept);
    EXPECT_EQ(shown[0], (FireKeySetting{3, 60, true}));
    EXPECT_EQ(shown[1], kept[1]); // no button of profile 2 carries fire key 2
}

} // namespace
} // namespace tarvik::buttons
