// The shell's decisions: polling, identity, profile buttons, hidden mode and code texts.
#include "window/ShellRules.h"

#include "config/FactoryImages.h"

#include <gtest/gtest.h>

namespace tarvik::shell {
namespace {

// In these cases a pass is stable when both of its counts agree; with fewer than two stable passes
// the verdict is None and the count stays at `last`, and otherwise the final pass's first count
// (5) is compared with `last` (2), giving Grew.
TEST(PollingTest, ChangeCountsOnlyWithTwoStablePassesAndANewCount)
{
    struct Case
    {
        std::array<CountPass, 5> passes;
        int last;
        CountChange change;
        int count;
    };
    const Case cases[] = {
        {{{{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}}, 0, CountChange::Grew, 3},    // first tick with devices
        {{{{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}}, 3, CountChange::None, 3},    // nothing moved
        {{{{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}}, 3, CountChange::Dropped, 2}, // unplugged
        {{{{3, 4}, {4, 5}, {5, 4}, {4, 4}, {4, 3}}}, 2, CountChange::None, 2},    // one stable pass only
        {{{{3, 4}, {4, 4}, {5, 4}, {4, 4}, {5, 6}}}, 2, CountChange::Grew, 5}, // two stable, last first count
    };
    for (const Case& c : cases) {
        const PollVerdict verdict = judgeInterfaceCounts(c.passes, c.last);
        EXPECT_EQ(verdict.change, c.change);
        EXPECT_EQ(verdict.count, c.count);
    }
}

TEST(IdentityTest, StorageKindAndNumbers)
{
    using config::StorageKind;
    // A refused query wins over everything else; a changed second or third value makes the answer
    // invalid, and a changed fourth value, or asking for Flash with the I2C answer, is a kind
    // mismatch.
    EXPECT_EQ(checkStorageKind({false, 0x12, 0x3A, 0xC0}, StorageKind::I2C), Identity::QueryRefused);
    EXPECT_EQ(checkStorageKind({true, 0x40, 0x3A, 0xC0}, StorageKind::I2C), Identity::QueryInvalid);
    EXPECT_EQ(checkStorageKind({true, 0x12, 0x3B, 0xC0}, StorageKind::I2C), Identity::QueryInvalid);
    EXPECT_EQ(checkStorageKind({true, 0x12, 0x3A, 0x80}, StorageKind::I2C), Identity::KindMismatch);
    EXPECT_EQ(checkStorageKind({true, 0x12, 0x3A, 0xC0}, StorageKind::Flash), Identity::KindMismatch);
    EXPECT_EQ(checkStorageKind({true, 0x12, 0x3A, 0xC0}, StorageKind::I2C), Identity::Accepted);

    // A vendor and product pair is accepted only when both numbers match the expected pair or both
    // match the reserve pair; a mix of the two, or erased 0xFF bytes, is rejected.
    ShellState state;
    state.expectedVendorNo = 0x11;
    state.expectedProductNo = 0x22;
    state.reserveVendorNo = 7;
    state.reserveProductNo = 9;
    const std::uint8_t ours[] = {0x11, 0x22};
    const std::uint8_t reserve[] = {7, 9};
    const std::uint8_t mixed[] = {0x11, 9};
    const std::uint8_t erased[] = {0xFF, 0xFF};
    EXPECT_TRUE(identityAccepted(ours, state));
    EXPECT_TRUE(identityAccepted(reserve, state));
    EXPECT_FALSE(identityAccepted(mixed, state));
    EXPECT_FALSE(identityAccepted(erased, state));
}

TEST(ProfileButtonTest, FiveWritesPerProfile)
{
    using W = std::array<RegisterByte, 5>;
    // Registers 167 to 170 get their values first and register 164 is written last; profile 2 with
    // 1 gives 4, 15, 0, 32 and then 0xF1, while profile 3 with 0 gives four zeros and then 0x02.
    EXPECT_EQ(profileSelectWrites(2, 1), (W{{{167, 4}, {168, 15}, {169, 0}, {170, 32}, {164, 0xF1}}}));
    EXPECT_EQ(profileSelectWrites(1, 1), (W{{{167, 1}, {168, 0}, {169, 0}, {170, 0}, {164, 0x00}}}));
    EXPECT_EQ(profileSelectWrites(3, 0), (W{{{167, 0}, {168, 0}, {169, 0}, {170, 0}, {164, 0x02}}}));
    EXPECT_EQ(profileSelectWrites(3, 2)[0], (RegisterByte{167, 0})); // only 1 turns the effect on
}

TEST(HiddenModeTest, EveryFifthDoubleClickAsksAndTheModeEndsAtTheNext)
{
    // Each double click adds to the count and the fifth asks for the password; a double click
    // while hidden mode is on only leaves it, so the next request comes at the tenth click.
    ShellState state;
    for (int click = 1; click <= 4; ++click)
        EXPECT_EQ(hiddenModeDoubleClick(state), HiddenStep::Wait);
    EXPECT_EQ(hiddenModeDoubleClick(state), HiddenStep::AskPassword);
    state.hiddenMode = true;
    EXPECT_EQ(hiddenModeDoubleClick(state), HiddenStep::Leave);
    EXPECT_FALSE(state.hiddenMode);
    EXPECT_EQ(state.hiddenClickCount, 5); // leaving does not count
    for (int click = 6; click <= 9; ++click)
        EXPECT_EQ(hiddenModeDoubleClick(state), HiddenStep::Wait);
    EXPECT_EQ(hiddenModeDoubleClick(state), HiddenStep::AskPassword);

    // The match is case-sensitive and empty text unlocks nothing; the second password adds
    // engineer access on the key page only and unlocks nothing on the gun page.
    EXPECT_EQ(passwordUnlock("RuvidoVav", HiddenGate::KeyPage), Unlock::HiddenMode);
    EXPECT_EQ(passwordUnlock("VhrabuCvbAHQ", HiddenGate::KeyPage), Unlock::HiddenModeAndEngineer);
    EXPECT_EQ(passwordUnlock("RuvidoVav", HiddenGate::GunPage), Unlock::HiddenMode);
    EXPECT_EQ(passwordUnlock("VhrabuCvbAHQ", HiddenGate::GunPage), Unlock::Nothing);
    EXPECT_EQ(passwordUnlock("ruvidovav", HiddenGate::KeyPage), Unlock::Nothing);
    EXPECT_EQ(passwordUnlock("", HiddenGate::KeyPage), Unlock::Nothing);
}

TEST(CodeTextsTest, ButtonsAndComboKeysAsHexDigits)
{
    // Each four-byte code becomes eight uppercase hex digits. The offsets used fit buttons at 192
    // + 49·(profile−1) + 4·(button−1), so button (3, 12) reads 290 + 44 = 334, and combo key k at
    // 127 + 4·k, so key 8 reads 159; a button never written reads as zeros.
    config::DataBuf dataBuf{};
    const std::uint8_t first[] = {0x01, 0x01, 0x00, 0x00};
    const std::uint8_t last[] = {0x07, 0xC1, 0xF0, 0x20};
    const std::uint8_t combo[] = {0x0a, 0xbc, 0x00, 0x01};
    std::copy(std::begin(first), std::end(first), dataBuf.begin() + 192);
    std::copy(std::begin(last), std::end(last), dataBuf.begin() + 290 + 44);
    std::copy(std::begin(combo), std::end(combo), dataBuf.begin() + 127 + 8 * 4);
    const CodeTexts texts = codeTextsOf(dataBuf);
    EXPECT_EQ(texts.button(1, 1), "01010000");
    EXPECT_EQ(texts.button(3, 12), "07C1F020");
    EXPECT_EQ(texts.button(2, 5), "00000000");
    EXPECT_EQ(texts.comboKeys[8], "0ABC0001");
}

} // namespace
} // namespace tarvik::shell
