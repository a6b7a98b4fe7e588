#include "buttons/FireKeyInput.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonRewrites.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

#include <tuple>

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

TEST(FireKeyEdits, AllProfilesThenTheCurrentProfileElseTheExtendedSection)
{
    const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
    config::DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(config::StorageKind::I2C)[0]);
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 1; button <= config::kButtonCount; ++button)
            config::writeCode(dataBuf, config::buttonOffset(profile, button), {0x01, 0x01, 0x00, 0x00});
    // The Extended section: 3 clicks 100 ms, 6 clicks 250 ms, 9 clicks 40 ms.
    for (const auto& [k, count, interval] : {std::tuple{1, 3, 100}, {2, 6, 250}, {3, 9, 40}})
        ASSERT_TRUE(config::setRapidFire(dataBuf, k, {count, static_cast<std::uint16_t>(interval)}).ok());
    // Fire key 1 held on profile 3; fire key 2 on profile 1, and held on profile 2.
    config::writeCode(dataBuf, config::buttonOffset(3, 10), {0x06, 0x92, 0x00, 0x64});
    config::writeCode(dataBuf, config::buttonOffset(1, 4), {0x06, 0x15, 0x00, 0xFA});
    config::writeCode(dataBuf, config::buttonOffset(2, 7), {0x06, 0x95, 0x00, 0xFA});
    const DisplayContext context{
        language, fireKeySettings(dataBuf), std::nullopt, {}, config::StorageKind::I2C};
    const ButtonNames names = buttonNames(dataBuf, context);

    // The engineer page: the last button of profiles 1 to 3; fire key 3 on no button keeps the
    // Extended section's values and is not held.
    const auto all = fireKeysOfAllProfiles(dataBuf, names, language);
    EXPECT_EQ(all[0], (FireKeySetting{3, 100, true}));
    EXPECT_EQ(all[1], (FireKeySetting{6, 250, true}));
    EXPECT_EQ(all[2], (FireKeySetting{9, 40, false}));

    // The Advanced page in profile 1: its own button wins for fire key 2; fire key 1, which it
    // does not carry, stays held as profile 3 holds it.
    dataBuf[config::kProfileAndColourOffset] = 0x00;
    const auto office = fireKeysOfCurrentProfile(dataBuf, names, language);
    EXPECT_EQ(office[0], (FireKeySetting{3, 100, true}));
    EXPECT_EQ(office[1], (FireKeySetting{6, 250, false}));
    EXPECT_EQ(office[2], all[2]);
    dataBuf[config::kProfileAndColourOffset] = 0x02;
    EXPECT_EQ(fireKeysOfCurrentProfile(dataBuf, names, language), all);
}

} // namespace
} // namespace tarvik::buttons
