/*
 * Checks the CPI functions of the sensor module. Each setter takes a CpiState (or a data buffer)
 * and a 1-based level number, and gives an empty result when the input is refused. Otherwise it
 * gives the new state or buffer together with the register writes to send, in order. The state
 * keeps currentLevel zero-based, while the setters take the level as the user sees it.
 * refreshCpiState rebuilds the state from an image and keeps the previous values the image cannot
 * hold.
 */
#include "sensor/Cpi.h"

#include <gtest/gtest.h>

namespace tarvik::sensor {
namespace {

using config::RegisterChunk;

// Builds a state with only the level count and the zero-based current level set; the indexes stay
// at their defaults.
CpiState levels(int count, int current = 0)
{
    CpiState state;
    state.levelCount = count;
    state.currentLevel = current;
    return state;
}

TEST(CpiLevelValue, SegmentSevenOfLevelThreeBesideIndexNineSendsThePairThenThePoke)
{
    CpiState state = levels(4, 0);
    state.index[3] = 9; // level 4
    // Levels 3 and 4 share register 45, so level 3 at index 6 goes out as the pair 0x96 (level 4's
    // 9 in the high nibble, level 3's 6 in the low). The poke of byte 166 away from current level
    // 0 and back follows.
    const auto change = setLevelValue(state, 3, 6);
    ASSERT_TRUE(change);
    const RegisterWrites expected = {{45, {0x96}}, {166, {1}}, {166, {0}}};
    EXPECT_EQ(change->writes, expected);
    EXPECT_EQ(change->state.index[2], 6);
    EXPECT_EQ(change->state.index[3], 9);
}

TEST(CpiLevelValue, PairAddressAndNibbleForEveryLevel)
{
    CpiState state = levels(8, 2);
    for (std::size_t i = 0; i < 8; ++i)
        state.index[i] = static_cast<std::uint8_t>(i);
    struct Case
    {
        int level, index;
        std::uint8_t address, pair;
    };
    // Levels pair up two per register from 44: the odd level takes the low nibble and the even
    // level the high one. With index[i] = i, level 1 set to 11 gives 0x1B at 44, and level 8 set
    // to 0 gives 0x06 at 47, where level 7's 6 is low.
    const Case cases[] = {{1, 11, 44, 0x1B}, {2, 11, 44, 0xB0}, {5, 3, 46, 0x53}, {8, 0, 47, 0x06}};
    for (const Case& c : cases) {
        const auto change = setLevelValue(state, c.level, c.index);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->writes.front(), (RegisterChunk{c.address, {c.pair}})) << c.level;
    }
}

TEST(CpiLevelValue, RefusesLevelsNotInUseAndIndexesPastTheTable)
{
    // Levels run from 1 up to the level count and indexes from 0 to 11; anything outside gives an
    // empty result.
    EXPECT_FALSE(setLevelValue(levels(3), 4, 0));
    EXPECT_FALSE(setLevelValue(levels(3), 0, 0));
    EXPECT_FALSE(setLevelValue(levels(3), 1, 12));
    EXPECT_FALSE(setCurrentLevel(levels(3), 4));
}

TEST(CpiPoke, StepsAwayFromTheCurrentLevelAndBack)
{
    // From level 0 the poke steps up to 1, and from level 5 it steps down to 4; either way the
    // last write restores the current level.
    EXPECT_EQ(cpiPoke(0), (RegisterWrites{{166, {1}}, {166, {0}}}));
    EXPECT_EQ(cpiPoke(5), (RegisterWrites{{166, {4}}, {166, {5}}}));
}

TEST(CpiCurrentLevel, MarkerClickWritesTheLevel)
{
    // The level passed is 1-based, while the state and byte 166 hold it zero-based, so level 3
    // becomes 2.
    const auto change = setCurrentLevel(levels(4, 0), 3);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->state.currentLevel, 2);
    EXPECT_EQ(change->writes, (RegisterWrites{{166, {2}}}));
}

TEST(CpiLevelLabel, EveryCaseOfTheCountClick)
{
    struct Case
    {
        int count, current, clicked;
        int newCount, newCurrent;
        bool sends;
    };
    // Each case gives the count and zero-based current level before a click on a 1-based label,
    // then the count and current level expected after it.
    const Case cases[] = {
        {1, 0, 1, 1, 0, false}, // the only level in use: nothing at all
        {3, 0, 4, 4, 3, true},  // the next level joins and becomes current
        {3, 2, 3, 2, 1, true},  // the last level leaves; the one before becomes current
        {3, 0, 5, 3, 2, true},  // past the next level: the count stays, the highest level is current
        {3, 0, 2, 3, 2, true},  // inside: likewise
        {8, 7, 8, 7, 6, true},  // level 8 leaves
        {1, 0, 2, 2, 1, true},
    };
    for (const Case& c : cases) {
        const auto change = clickLevelLabel(levels(c.count, c.current), c.clicked);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->state.levelCount, c.newCount) << c.count << " " << c.clicked;
        EXPECT_EQ(change->state.currentLevel, c.newCurrent) << c.count << " " << c.clicked;
        // Byte 43 holds the count minus one, so a new count of 4 sends 3.
        const std::uint8_t byte = static_cast<std::uint8_t>(c.newCount - 1);
        // Byte 43 goes twice; byte 166 never.
        const RegisterWrites twice = {{43, {byte}}, {43, {byte}}};
        EXPECT_EQ(change->writes, c.sends ? twice : RegisterWrites{}) << c.count << " " << c.clicked;
    }
    EXPECT_FALSE(clickLevelLabel(levels(3), 9));
}

TEST(CpiLevelCount, ListChoiceSendsByte43OnceAndMarksTheHighestLevel)
{
    // A count picked from the list makes its highest level current (6 levels, current 5) but sends
    // byte 43 only once; counts outside 1 to 8 are refused.
    const auto change = setLevelCount(levels(2, 0), 6);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->state.levelCount, 6);
    EXPECT_EQ(change->state.currentLevel, 5);
    EXPECT_EQ(change->writes, (RegisterWrites{{43, {5}}}));
    EXPECT_FALSE(setLevelCount(levels(2), 0));
    EXPECT_FALSE(setLevelCount(levels(2), 9));
}

TEST(CpiRefresh, TakesTheImageAndKeepsWhatItCannotHold)
{
    config::DataBuf dataBuf{};
    // Byte 43 = 3 gives four levels in use.
    dataBuf[43] = 3;
    // The low nibble is the odd level and the high nibble the even one, so 0x21 gives level 1
    // index 1 and level 2 index 2.
    dataBuf[44] = 0x21;
    dataBuf[45] = 0xF3; // level 4 has no value
    dataBuf[46] = 0xC4; // level 6: nibble 12 is past the table and counts as no value
    dataBuf[47] = 0x65;
    dataBuf[4] = 0x20; // 500 Hz
    dataBuf[166] = 2;
    CpiState previous = levels(1);
    // Index 7 everywhere shows which levels the refresh keeps from the previous state.
    previous.index.fill(7);
    previous.rateChanged = true;
    const CpiState state = refreshCpiState(previous, dataBuf);
    EXPECT_EQ(state.levelCount, 4);
    EXPECT_EQ(state.index, (std::array<std::uint8_t, 8>{1, 2, 3, 7, 4, 7, 5, 6}));
    EXPECT_EQ(state.reportRateHz, 500);
    EXPECT_FALSE(state.rateChanged);
    EXPECT_EQ(state.currentLevel, 2);

    // A count of 9 and a current level of 9 are out of range, so the previous count 4 and current
    // level 2 survive.
    dataBuf[43] = 8;
    dataBuf[166] = 9;
    const CpiState kept = refreshCpiState(state, dataBuf);
    EXPECT_EQ(kept.levelCount, 4);
    EXPECT_EQ(kept.currentLevel, 2);
}

TEST(CpiColour, DialogSendsChangedComponentsThenAllThree)
{
    config::DataBuf dataBuf{};
    // Level 2's colour occupies bytes 90, 91 and 92.
    config::writeRgb(dataBuf, config::cpiColourOffset(2), {10, 20, 30});
    const auto change = setLevelColour(dataBuf, 2, {10, 99, 255});
    ASSERT_TRUE(change);
    // Only green and blue changed, so each goes out as one byte at 91 and 92 before all three at
    // 90.
    const RegisterWrites expected = {{91, {99}}, {92, {255}}, {90, {10, 99, 255}}};
    EXPECT_EQ(change->writes, expected);
    EXPECT_EQ(config::readRgb(change->dataBuf, 90), (config::Rgb{10, 99, 255}));
    // The same colour again sends only the three bytes.
    EXPECT_EQ(setLevelColour(change->dataBuf, 2, {10, 99, 255})->writes,
              (RegisterWrites{{90, {10, 99, 255}}}));
}

TEST(CpiColour, TypedComponentAbove255IsTaken255)
{
    // Level 8's colour starts at 108, so component 2 lands at 110 with 400 clamped to 255;
    // component 3 does not exist and is refused.
    const auto change = setLevelColourComponent(config::DataBuf{}, 8, 2, 400);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->writes, (RegisterWrites{{110, {255}}}));
    EXPECT_EQ(change->dataBuf[110], 255);
    EXPECT_FALSE(setLevelColourComponent(config::DataBuf{}, 1, 3, 0));
}

TEST(ReportRate, SameRateSendsByteFourOnlyANewOneRestarts)
{
    config::DataBuf dataBuf{};
    dataBuf[4] = 0xB5; // 1000 Hz beside other option bits
    CpiState state = refreshCpiState({}, dataBuf);
    ASSERT_EQ(state.reportRateHz, 1000);

    const auto same = setReportRate(state, dataBuf, 1000);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->writes, (RegisterWrites{{4, {0xB5}}}));
    EXPECT_FALSE(same->restart);

    const auto changed = setReportRate(state, dataBuf, 250);
    ASSERT_TRUE(changed);
    // Between 1000 Hz (0xB5) and 250 Hz (0x95) only the bits 0x30 of byte 4 differ; the other
    // option bits go back unchanged.
    EXPECT_EQ(changed->writes, (RegisterWrites{{4, {0x95}}}));
    EXPECT_EQ(changed->dataBuf[4], 0x95);
    EXPECT_TRUE(changed->restart);
    EXPECT_EQ(changed->state.reportRateHz, 250);
    EXPECT_FALSE(changed->state.rateChanged);

    // 333 Hz is not a rate the byte can hold, so the result is empty.
    EXPECT_FALSE(setReportRate(state, dataBuf, 333));
}

TEST(MouseLevel, ReadByteMarksALevelOrNone)
{
    // The current level is read from byte 166 on an I2C mouse and from 0x2002 on a Flash one.
    EXPECT_EQ(currentLevelAddress(config::StorageKind::I2C), 166);
    EXPECT_EQ(currentLevelAddress(config::StorageKind::Flash), 0x2002);
    const MouseLevel read = showMouseLevel(levels(4, 0), 3);
    EXPECT_EQ(read.marked, 3);
    EXPECT_EQ(read.state.currentLevel, 3);
    // A read of 0xFF marks no level and leaves the current level at 1.
    const MouseLevel failed = showMouseLevel(levels(4, 1), 0xFF);
    EXPECT_FALSE(failed.marked);
    EXPECT_EQ(failed.state.currentLevel, 1);
}

TEST(CpiValues, TextIdsAndValuesFollowTheTable)
{
    // Text ids are Str followed by 300 plus the index; 1500 has no index in the table.
    EXPECT_EQ(cpiValueTextId(0), "Str300");
    EXPECT_EQ(cpiValueTextId(11), "Str311");
    EXPECT_EQ(cpiValueIndexOf(1600), 6);
    EXPECT_EQ(cpiValueIndexOf(6400), 11);
    EXPECT_FALSE(cpiValueIndexOf(1500));
}

} // namespace
} // namespace tarvik::sensor
