/*
 * Checks the edit rules for hex and decimal fields: which characters an edit takes, how typed text
 * is filtered, and how text and a 32-bit value convert both ways.
 */
#include "engineer/EditRules.h"

#include <gtest/gtest.h>

namespace tarvik::engineer {
namespace {

TEST(EditRules, TakesOnlyTheDigitsOfItsBase)
{
    EXPECT_TRUE(editCharacter(EditBase::Hex, U'f'));
    EXPECT_TRUE(editCharacter(EditBase::Hex, U'D'));
    EXPECT_FALSE(editCharacter(EditBase::Hex, U'g'));
    EXPECT_FALSE(editCharacter(EditBase::Decimal, U'a'));
    EXPECT_FALSE(editCharacter(EditBase::Decimal, U'-'));
    EXPECT_FALSE(editCharacter(EditBase::Hex, U'\uFF10')); // a full-width digit is not a digit here
    // Filtering keeps each accepted digit in its order and case, so "0x1g-Ab " loses the x, g,
    // minus and space and gives "01Ab".
    EXPECT_EQ(filterEditText(EditBase::Hex, "0x1g-Ab "), "01Ab");
    EXPECT_EQ(filterEditText(EditBase::Decimal, "+3 00e"), "300");
}

TEST(EditRules, ValueAndTextFollowTheEditRules)
{
    struct Case
    {
        EditBase base;
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {EditBase::Hex, "", 0},
        {EditBase::Hex, "abcd", 0xABCD},
        {EditBase::Hex, "0FF", 0xFF},
        {EditBase::Decimal, "", 0},
        {EditBase::Decimal, "300", 300},
        {EditBase::Decimal, "007", 7},
        {EditBase::Hex, "FFFFFFFFFF", 0xFFFFFFFF}, // too large for 32 bits stays at the largest value
    };
    for (const Case& c : cases)
        EXPECT_EQ(editValue(c.base, c.text), c.value) << c.text;

    EXPECT_EQ(editText(EditBase::Hex, 0xab), "AB");
    EXPECT_EQ(editText(EditBase::Hex, 0x100), "100");
    EXPECT_EQ(editText(EditBase::Decimal, 255), "255");
    // Zero and negative values give empty text, matching the empty text that reads back as 0.
    EXPECT_EQ(editText(EditBase::Hex, 0), "");
    EXPECT_EQ(editText(EditBase::Decimal, -4), "");
}

} // namespace
} // namespace tarvik::engineer
