/*
 * Table-driven checks of the hex helpers: formatting bytes as upper-case pairs separated by single
 * spaces, parsing typed hex into bytes or nullopt, and parsing decimal or 0x-prefixed numbers up
 * to a maximum the caller gives.
 */
#include "common/Hex.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(Hex, FormatsUpperCasePairsSeparatedBySpaces)
{
    const std::uint8_t bytes[] = {0x40, 0x05, 0x00, 0xA4, 0x0F};
    EXPECT_EQ(hexBytes(bytes), "40 05 00 A4 0F");
    // An empty span gives an empty string with no separator.
    EXPECT_EQ(hexBytes({}), "");
}

TEST(Hex, ParsesTypedHexBytes)
{
    struct Case
    {
        const char* text;
        std::optional<std::vector<std::uint8_t>> expected;
    };
    // Blanks around and between pairs are allowed, but a blank that splits a pair is not. Empty
    // text gives an empty vector, not nullopt.
    const Case cases[] = {
        {"0A0b ff", std::vector<std::uint8_t>{0x0A, 0x0B, 0xFF}},
        {"  00  ", std::vector<std::uint8_t>{0x00}},
        {"", std::vector<std::uint8_t>{}},
        {"ABC", std::nullopt},  // odd digit count
        {"A B", std::nullopt},  // blank inside a pair
        {"0x12", std::nullopt}, // not a hex digit
        {"GG", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseHexBytes(c.text), c.expected) << c.text;
}

TEST(Hex, ParsesDecimalAndPrefixedHexNumbersWithinRange)
{
    struct Case
    {
        const char* text;
        std::uint32_t max;
        std::optional<std::uint32_t> expected;
    };
    // The maximum is inclusive, so "0" passes with max 0. A value far past 32 bits must be
    // refused.
    const Case cases[] = {
        {"164", 255, 164u},
        {"0xA4", 255, 164u},
        {"0XFF", 255, 255u},
        {"256", 255, std::nullopt},
        {"0x100", 255, std::nullopt},
        {"-1", 255, std::nullopt},
        {"", 255, std::nullopt},
        {"0x", 255, std::nullopt},
        {"12a", 255, std::nullopt},
        {"0", 0, 0u},
        {"99999999999999999999", 0xFFFF, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseNumber(c.text, c.max), c.expected) << c.text;
}

} // namespace
} // namespace tarvik
