/*
 * Tests the ConfigFields accessors on a zeroed or filled DataBuf, one test for each area: user,
 * vendor and extended fields. Each test writes raw bytes at fixed offsets, reads them back through
 * an accessor, and checks that each setter reports failure for values outside its range.
 */
#include "config/ConfigFields.h"

#include <gtest/gtest.h>

namespace tarvik::config {
namespace {

TEST(UserFields, ProfileAndColourNibbles)
{
    DataBuf dataBuf{};
    // The low nibble of byte 164 gives the current profile. Per the cases below, the high nibble F
    // gives a fixed colour, A leaves the colour unchanged, and 0x92 gives a table colour of 10.
    dataBuf[164] = 0xF1;
    EXPECT_EQ(currentProfileNibble(dataBuf), 1); // "Game Mode"
    EXPECT_EQ(profileColour(dataBuf).kind, ProfileColourKind::FixedColour);
    dataBuf[164] = 0xA1;
    EXPECT_EQ(currentProfileNibble(dataBuf), 1);
    EXPECT_EQ(profileColour(dataBuf).kind, ProfileColourKind::Unchanged);
    dataBuf[164] = 0x92;
    EXPECT_EQ(profileColour(dataBuf).kind, ProfileColourKind::TableColour);
    EXPECT_EQ(profileColour(dataBuf).tableColour, 10);
}

TEST(UserFields, LedTypeAndModeRoundTrips)
{
    struct Case
    {
        std::uint8_t byte;
        LedTypeAndMode value;
    };
    // Each byte must decode to its struct and the struct must encode back to the same byte, so
    // both directions are checked.
    const Case cases[] = {
        {0xF5, {LedType::NT, 8, 5}},
        {0x42, {LedType::Sync, 0, 2}},
        {0x05, {LedType::RGB, 0, 5}},
        {0x80, {LedType::NT, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeLedTypeAndMode(c.byte), c.value) << int(c.byte);
        const auto encoded = encodeLedTypeAndMode(c.value);
        ASSERT_TRUE(encoded) << int(c.byte);
        EXPECT_EQ(*encoded, c.byte);
    }
    // A second value of 9 and a third value of 16 must each be refused.
    EXPECT_FALSE(encodeLedTypeAndMode({LedType::NT, 9, 0}));
    EXPECT_FALSE(encodeLedTypeAndMode({LedType::RGB, 0, 16}));
}

TEST(VendorFields, CpiNibbles)
{
    DataBuf dataBuf{};
    // Byte 44 holds level 1 in its low nibble (3) and level 2 in its high nibble (6). Index 6
    // selects 1600 from kCpiValueTable.
    dataBuf[44] = 0x63;
    EXPECT_EQ(cpiValueIndex(dataBuf, 1), 3);
    EXPECT_EQ(cpiValueIndex(dataBuf, 2), 6);
    EXPECT_EQ(kCpiValueTable[*cpiValueIndex(dataBuf, 2)], 1600);

    // Clearing level 2 sets its nibble to F, so 0x63 becomes 0xF3, and reading it back gives
    // nullopt.
    ASSERT_TRUE(setCpiValueIndex(dataBuf, 2, std::nullopt));
    EXPECT_EQ(dataBuf[44], 0xF3);
    EXPECT_EQ(cpiValueIndex(dataBuf, 2), std::nullopt);
    // Byte 45 packs levels 3 and 4 the same way: level 4's 9 goes in the high nibble and level 3's
    // 6 in the low nibble, giving 0x96.
    ASSERT_TRUE(setCpiValueIndex(dataBuf, 4, 9));
    ASSERT_TRUE(setCpiValueIndex(dataBuf, 3, 6));
    EXPECT_EQ(dataBuf[45], 0x96);
    // Index 12, level 9 and zero levels in use must each be refused.
    EXPECT_FALSE(setCpiValueIndex(dataBuf, 3, 12));
    EXPECT_FALSE(setCpiValueIndex(dataBuf, 9, 1));
    EXPECT_FALSE(setCpiLevelsInUse(dataBuf, 0));
}

TEST(VendorFields, ProductStringIsZeroFilledAndGoesInThreeByteWrites)
{
    DataBuf dataBuf;
    dataBuf.fill(0xEE);
    ASSERT_TRUE(setProductString(dataBuf, "GameMouse"));
    // The field spans bytes 111 to 126. A 9-character name fills 111 to 119, bytes 120 to 126 are
    // zeroed, and byte 127 just past the field keeps its 0xEE fill.
    EXPECT_EQ(std::string(dataBuf.begin() + 111, dataBuf.begin() + 120), "GameMouse");
    for (int i = 120; i < 127; ++i)
        EXPECT_EQ(dataBuf[i], 0) << i;
    EXPECT_EQ(dataBuf[127], 0xEE);
    EXPECT_EQ(productString(dataBuf), "GameMouse");
    // 17 characters overflow the 16-byte field, and a tab is refused too.
    EXPECT_FALSE(setProductString(dataBuf, "seventeen chars!!"));
    EXPECT_FALSE(setProductString(dataBuf, "tab\there"));

    // The 16 bytes go out in 3-byte writes at 111, 114 and so on up to 126. The last write carries
    // the one byte left over, since 16 = 5 × 3 + 1.
    const auto writes = fieldWrites(kProductStringOffset, std::span(dataBuf).subspan(111, 16));
    ASSERT_EQ(writes.size(), 6u);
    const std::uint8_t addresses[] = {111, 114, 117, 120, 123, 126};
    for (std::size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ(writes[i].address, addresses[i]);
    EXPECT_EQ(writes.back().bytes.size(), 1u);
}

TEST(VendorFields, OptionBitsKeepTheirNeighbours)
{
    DataBuf dataBuf{};
    dataBuf[5] = 0xFF; // every option of byte 5 at its highest value
    const ChoiceField* cpiSet = findOptionField("cb_CPISet");
    ASSERT_NE(cpiSet, nullptr);
    EXPECT_EQ(cpiSet->valueTexts[readChoice(dataBuf, *cpiSet)], "800,1200,1600,2400");
    // Choice 1 clears only bit 3 of byte 5, turning 0xFF into 0xF7, so the other options in that
    // byte keep their values.
    ASSERT_TRUE(writeChoice(dataBuf, *cpiSet, 1));
    EXPECT_EQ(dataBuf[5], 0xF7);
    EXPECT_EQ(cpiSet->valueTexts[readChoice(dataBuf, *cpiSet)], "1000,2400,3200,6000");
    // Choice 2 must be refused for cb_Package.
    EXPECT_FALSE(writeChoice(dataBuf, *findOptionField("cb_Package"), 2));

    // Every field stays inside its byte, and no two share a bit.
    std::array<std::uint8_t, 9> used{};
    for (const ChoiceField& field : optionFields()) {
        // A field with n values covers the bits of n−1 shifted into place; for example, 4 values
        // at shift 2 give 0b1100.
        const unsigned mask = (field.valueCount() - 1) << field.shift;
        ASSERT_LE(mask, 0xFFu) << field.caption;
        EXPECT_EQ(used[field.offset] & mask, 0u) << field.caption;
        used[field.offset] |= static_cast<std::uint8_t>(mask);
    }
}

TEST(ExtendedFields, RapidFireRanges)
{
    DataBuf dataBuf{};
    ASSERT_TRUE(setRapidFire(dataBuf, 2, {4, 120}));
    // Rapid fire 2 with {4, 120} lands in bytes 344 to 346 as 3, 0 and 120, so the first value is
    // stored as one less.
    EXPECT_EQ(dataBuf[344], 3);
    EXPECT_EQ(dataBuf[345], 0);
    EXPECT_EQ(dataBuf[346], 120);
    EXPECT_EQ(rapidFire(dataBuf, 2), (RapidFire{4, 120}));
    // {2, 4095}, a first value of 0, and rapid fire 4 must each be refused.
    EXPECT_FALSE(setRapidFire(dataBuf, 1, {2, 4095}));
    EXPECT_FALSE(setRapidFire(dataBuf, 1, {0, 10}));
    EXPECT_FALSE(setRapidFire(dataBuf, 4, {2, 10}));
}

} // namespace
} // namespace tarvik::config
