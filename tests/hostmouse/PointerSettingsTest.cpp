/*
 * Tests how pointer settings pass between bar steps, stored values and the pointer file. The step
 * tables convert each step to a pointer speed or double-click time and back. readPointerValues
 * turns stored PointerValues into a PointerState, and clickBar, setOneScreen and setPrecision turn
 * a state into a new state plus only the values that must be written. formatPointerFile and
 * parsePointerFile carry those values to text and back.
 */
#include "hostmouse/PointerSettings.h"
#include "hostmouse/PointerFile.h"

#include <gtest/gtest.h>

namespace tarvik::hostmouse {
namespace {

TEST(PointerSteps, TablesBothWays)
{
    // Expected values for step 1 onward; both directions must agree for every step.
    const int sensitivity[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    const int doubleClick[] = {900, 830, 760, 690, 620, 550, 480, 410, 340, 270, 200};
    for (int step = 1; step <= kStepCount; ++step) {
        const auto i = static_cast<std::size_t>(step - 1);
        EXPECT_EQ(sensitivityOfStep(step), sensitivity[i]);
        EXPECT_EQ(doubleClickMsOfStep(step), doubleClick[i]);
        EXPECT_EQ(stepOfSensitivity(sensitivity[i]), step);
        EXPECT_EQ(stepOfDoubleClickMs(doubleClick[i]), step);
    }
}

TEST(PointerSteps, ReadingRulesAtTheirEdges)
{
    struct Case
    {
        int milliseconds;
        std::optional<int> step;
    };
    // The cases fix the edges: 899 ms still reads as step 2, 269 down to 100 ms read as step 11,
    // and times outside 100 to 900 ms read as no step.
    const Case cases[] = {{500, 7},
                          {899, 2},
                          {830, 2},
                          {829, 3},
                          {340, 9},
                          {339, 10},
                          {270, 10},
                          {269, 11},
                          {100, 11},
                          {99, std::nullopt},
                          {901, std::nullopt},
                          {0, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(stepOfDoubleClickMs(c.milliseconds), c.step) << c.milliseconds;
    // A sensitivity reads as a step only when it matches a table value exactly.
    for (int off : {0, 3, 7, 21, -1})
        EXPECT_FALSE(stepOfSensitivity(off)) << off;
}

TEST(LibinputSpeed, StepsMapToSpeedsAndBackToTheNearestStep)
{
    // The cases fit speed = (sensitivity − 10) / 10: 0.37 gives 13.7, which comes back as 14, and
    // −1.0 gives 0, which comes back as the lowest sensitivity, 1.
    EXPECT_DOUBLE_EQ(libinputSpeedOf(sensitivityOfStep(1)), -0.9);
    EXPECT_DOUBLE_EQ(libinputSpeedOf(sensitivityOfStep(6)), 0.0);
    EXPECT_DOUBLE_EQ(libinputSpeedOf(sensitivityOfStep(11)), 1.0);
    EXPECT_EQ(sensitivityOfLibinputSpeed(-1.0), 1);
    EXPECT_EQ(sensitivityOfLibinputSpeed(0.37), 14);
    EXPECT_EQ(sensitivityOfLibinputSpeed(0.0), 10);
    EXPECT_EQ(sensitivityOfLibinputSpeed(0.95), 20);
}

TEST(PointerRead, ValuesOutsideTheTablesKeepTheBars)
{
    PointerState state;
    state.pointerStep = 4;
    state.doubleClickStep = 2;
    PointerValues values;
    values.sensitivity = 7; // no step has pointer speed 7
    values.doubleClickMs = 500;
    // A value with no step leaves its bar as it was, while 500 ms lies between steps 6 and 7 and
    // reads as 7.
    const PointerState read = readPointerValues(state, values);
    EXPECT_EQ(read.pointerStep, 4);
    EXPECT_EQ(read.doubleClickStep, 7);
    EXPECT_EQ(read.wheelStep, state.wheelStep); // absent values change nothing
    EXPECT_EQ(read.precision, state.precision);
}

TEST(PointerRead, PrecisionAndWheel)
{
    PointerValues values;
    // Any precision other than kPrecisionOff reads as on, here with only the middle value set.
    values.precision = Precision{0, 6, 0};
    values.wheelLines = kOneScreen;
    PointerState read = readPointerValues({}, values);
    EXPECT_TRUE(read.precision.on());
    EXPECT_TRUE(read.oneScreen());
    // With no remembered wheel bar step stored, the bar falls back to step 1.
    EXPECT_EQ(read.lastWheelBarStep, 1);
    EXPECT_EQ(barStep(read, PointerBar::Wheel), 1);

    values.precision = kPrecisionOff;
    values.wheelLines = 9;
    read = readPointerValues(read, values);
    EXPECT_FALSE(read.precision.on());
    EXPECT_EQ(read.wheelStep, 9);
    EXPECT_EQ(read.lastWheelBarStep, 9);

    values.wheelLines = 12; // not a step: kept
    EXPECT_EQ(readPointerValues(read, values).wheelStep, 9);
}

TEST(PointerChanges, OneScreenOnWritesMinusOneAndOffRestoresTheBarStep)
{
    // Fields in order are sensitivity, precision, double-click ms, wheel lines and wheel bar step.
    // A wheel click stores both of the last two.
    PointerChange change = clickBar({}, PointerBar::Wheel, 5);
    EXPECT_EQ(change.stored, (PointerValues{{}, {}, {}, 5, 5}));
    change = setOneScreen(change.state, true);
    EXPECT_EQ(change.stored, (PointerValues{{}, {}, {}, kOneScreen, 5}));
    // A bar step chosen meanwhile waits for the end of one-screen mode; it is remembered at once.
    change = clickBar(change.state, PointerBar::Wheel, 8);
    EXPECT_EQ(change.stored, (PointerValues{{}, {}, {}, {}, 8}));
    EXPECT_TRUE(change.state.oneScreen());
    change = setOneScreen(change.state, false);
    EXPECT_EQ(change.stored, (PointerValues{{}, {}, {}, 8, 8}));

    // Read again in a later run: the remembered step comes back with one-screen mode.
    PointerValues stored{{}, {}, {}, kOneScreen, 6};
    const PointerState read = readPointerValues({}, stored);
    EXPECT_EQ(read.lastWheelBarStep, 6);
    EXPECT_EQ(setOneScreen(read, false).state.wheelStep, 6);
    stored.wheelBarStep = 40; // not a step
    // A stored bar step outside the steps falls back to 1.
    EXPECT_EQ(readPointerValues({}, stored).lastWheelBarStep, 1);
}

TEST(PointerChanges, EachControlStoresOnlyItsOwnValue)
{
    // A double-click time between the steps (400 ms) shows as the nearest step and stays stored as
    // it is while the other controls change.
    const PointerState read = readPointerValues({}, PointerValues{{}, {}, 400, {}, {}});
    // The state holds 400 ms, yet no case stores it. Turning precision on writes the values 1, 6
    // and 10.
    const std::pair<PointerChange, PointerValues> cases[] = {
        {clickBar(read, PointerBar::Speed, 11), PointerValues{20, {}, {}, {}, {}}},
        {clickBar(read, PointerBar::DoubleClick, 1), PointerValues{{}, {}, 900, {}, {}}},
        {setPrecision(read, true), PointerValues{{}, Precision{1, 6, 10}, {}, {}, {}}},
        {setPrecision(read, false), PointerValues{{}, kPrecisionOff, {}, {}, {}}},
    };
    for (const auto& [change, stored] : cases)
        EXPECT_EQ(change.stored, stored);
    // Step 12 is past the last step, so the state is unchanged and nothing is stored.
    EXPECT_EQ(clickBar(read, PointerBar::Speed, 12).state, read); // no such bar
    EXPECT_EQ(clickBar(read, PointerBar::Speed, 12).stored, PointerValues{});

    const PointerValues file{4, kPrecisionOff, 410, 3, 3};
    // Each field set in the second argument replaces the file's value. Unset fields keep the
    // file's.
    EXPECT_EQ(overlaid(file, PointerValues{{}, {}, 900, kOneScreen, {}}),
              (PointerValues{4, kPrecisionOff, 900, kOneScreen, 3}));
}

TEST(PointerFile, RoundTripsAndSkipsWhatItCannotRead)
{
    const PointerValues values{12, Precision{1, 6, 10}, 480, kOneScreen, 7};
    EXPECT_EQ(parsePointerFile(formatPointerFile(values)), values);
    EXPECT_EQ(formatPointerFile(PointerValues{std::nullopt, std::nullopt, std::nullopt, 3, {}}),
              "WheelScrollLines=3\n");

    // Spaces around '=' and CRLF endings still read. A non-number, an int overflow, a line with no
    // key and an incomplete precision triple are each dropped.
    const PointerValues odd = parsePointerFile("MouseSensitivity = 14\r\nDoubleClickSpeed=fast\n"
                                               "MouseSpeed=1\nMouseThreshold1=6\nnoise\n=4\n"
                                               "WheelScrollLines=99999999999\n");
    EXPECT_EQ(odd.sensitivity, 14);
    EXPECT_FALSE(odd.doubleClickMs);
    EXPECT_FALSE(odd.precision); // only two of its three values
    EXPECT_FALSE(odd.wheelLines);
}

} // namespace
} // namespace tarvik::hostmouse
