#include "sensor/LedPreview.h"

#include <gtest/gtest.h>

namespace tarvik::sensor {
namespace {

// Breathing 0 to 255, 10 ms steps, 100 ms at the top and at the bottom: a cycle of 1480 ms that is
// half way up at 320 ms, at the top from 640 to 740 ms and half way down at 1060 ms.
LedPreviewInput input(LedType type, int modeCode)
{
    LedPreviewInput in;
    in.type = type;
    in.modeCode = modeCode;
    for (int k = 0; k < kLedColourCount; ++k)
        in.colours[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(20 * k), 200, 0};
    in.cpiColour = {0, 0, 200};
    in.profileColour = {10, 20, 30};
    in.breathing = {0, 255, 100, 100, 10};
    return in;
}

TEST(LedPreview, BreathingFollowsTheStepTimeAndDelays)
{
    const config::Breathing b = input(LedType::RGB, 5).breathing;
    EXPECT_EQ(breathingCycleMs(b), 1480);
    const std::pair<int, double> points[] = {{0, 0.0},    {320, 0.5}, {640, 1.0}, {739, 1.0},
                                             {1060, 0.5}, {1400, 0},  {1480, 0.0}};
    for (const auto& [t, level] : points)
        EXPECT_DOUBLE_EQ(breathingBrightness(b, t), level) << t;
    // A lower limit keeps the bottom lit; an upper limit not above it is steady light.
    EXPECT_DOUBLE_EQ(breathingBrightness({51, 255, 100, 100, 10}, 0), 0.2);
    EXPECT_DOUBLE_EQ(breathingBrightness({300, 255, 100, 100, 10}, 0), 1.0);
    // Long delays are shown shortened.
    EXPECT_EQ(breathingCycleMs({0, 255, 100, 28000, 10}), 1280 + 100 + kMaxShownDelayMs);
}

TEST(LedPreview, FramesOfEachLook)
{
    struct Case
    {
        LedType type;
        int mode;
        std::int64_t timeMs;
        Rgb expected;
    };
    const Case cases[] = {
        {LedType::RGB, 0, 700, {0, 0, 0}},           // "Off"
        {LedType::RGB, 5, 700, {0, 0, 200}},         // "CPI Breath" at the top
        {LedType::RGB, 5, 320, {0, 0, 100}},         // half way up
        {LedType::RGB, 2, 1480 + 700, {20, 200, 0}}, // "Sequence": the second colour in the second cycle
        {LedType::RGB, 3, 320, {10, 20, 30}},        // "Fixed": steady
        {LedType::RGB, 4, 740, {10, 200, 0}},        // "Blend": half way from colour 1 to colour 2
        {LedType::Sync, 2, 320, {255, 255, 255}},    // "Sync No-breath"
        {LedType::Sync, 1, 1060, {128, 128, 128}},   // "Sync Breath" half way down
        {LedType::NT, 4, 0, {10, 20, 30}},           // "NT" "Fixed"
        {LedType::NT, 3, 700, {0, 0, 0}},            // no "NT" mode 3
    };
    for (const Case& c : cases) {
        const auto frame = ledPreviewFrame(input(c.type, c.mode), c.timeMs);
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_EQ(frame[0], c.expected) << int(c.type) << " mode " << c.mode << " at " << c.timeMs;
    }
}

TEST(LedPreview, NtLightsEachLedAndRandomIsReproducible)
{
    LedPreviewInput nt = input(LedType::NT, 1);
    nt.ledCount = 5;
    const auto frame = ledPreviewFrame(nt, 700);
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame, ledPreviewFrame(nt, 700));
    for (const Rgb& led : frame)
        EXPECT_EQ(led.green, 200); // every table colour at the top of the cycle
    bool differs = false;
    for (int cycle = 0; cycle < 8; ++cycle)
        differs |= ledPreviewFrame(nt, 700 + cycle * 1480) != frame;
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace tarvik::sensor
