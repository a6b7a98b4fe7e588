// The spray pattern: fire macros as the point lists the pointer passes through.
#include "macros/SprayPattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvik::macros {
namespace {

using Code = std::vector<std::uint8_t>;

std::vector<SprayPoint> pathOf(const std::vector<Code>& macros)
{
    std::vector<std::span<const std::uint8_t>> spans(macros.begin(), macros.end());
    return sprayPath(spans);
}

// A gun's fire macro as the presets build it: press, 40 ms, `count` passes of the move (x, y) and
// the interval, release, 40 ms.
Code fireMacro(std::uint8_t count, std::int8_t x, std::int8_t y, std::uint16_t interval)
{
    return {0xA1, 0xFE, 0x00, 0x28, 0xFD, count, 0x04, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
            0xFE, static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval & 0xFF), 0xFC,
            0x21, 0xFE, 0x00, 0x28, 0x00};
}

TEST(SprayPath, OneGunIsOneMovePerShot)
{
    EXPECT_EQ(pathOf({fireMacro(3, 2, 5, 50)}),
              (std::vector<SprayPoint>{{2, 5, 40}, {4, 10, 90}, {6, 15, 140}}));
    // Negative steps pull left and up; an interval above 255 ms uses both bytes.
    EXPECT_EQ(pathOf({fireMacro(2, -3, -1, 300)}), (std::vector<SprayPoint>{{-3, -1, 40}, {-6, -2, 340}}));
}

TEST(SprayPath, GunsWithSeveralMacrosPlayThemInTurn)
{
    // Gun 7's group: each macro starts where the last left the pointer, after its closing 40 ms.
    EXPECT_EQ(pathOf({fireMacro(2, 0, 4, 60), fireMacro(1, 1, 2, 70), fireMacro(2, -1, 3, 80)}),
              (std::vector<SprayPoint>{{0, 4, 40},
                                       {0, 8, 100},
                                       {1, 10, 240},
                                       {0, 13, 390},
                                       {-1, 16, 470}}));
}

TEST(SprayPath, CountZeroAndDamagedMacrosStayBounded)
{
    // The shipped fire macro 1 has the count 0: the firmware decides, the path shows a fixed number.
    const auto unbounded = pathOf({fireMacro(0, 0, 5, 50)});
    ASSERT_EQ(unbounded.size(), static_cast<std::size_t>(kShotsShownForCountZero));
    EXPECT_EQ(unbounded.back(), (SprayPoint{0, 5 * kShotsShownForCountZero, 40 + 50 * (kShotsShownForCountZero - 1)}));
    // A step cut short, an unknown byte or a repeat never closed end the macro.
    EXPECT_EQ(pathOf({{0x04, 0x01, 0x02, 0x04, 0x01}}), (std::vector<SprayPoint>{{1, 2, 0}}));
    EXPECT_EQ(pathOf({{0x04, 0x01, 0x01, 0x77, 0x04, 0x01, 0x01}}), (std::vector<SprayPoint>{{1, 1, 0}}));
    EXPECT_EQ(pathOf({{0xFD, 0x05, 0x04, 0x00, 0x01}}), (std::vector<SprayPoint>{{0, 1, 0}}));
    // However many passes ten macros ask for, the path has a bound.
    EXPECT_EQ(pathOf(std::vector<Code>(10, fireMacro(255, 1, 1, 1))).size(), kMaxSprayPoints);
    EXPECT_TRUE(pathOf({}).empty());
}

} // namespace
} // namespace tarvik::macros
