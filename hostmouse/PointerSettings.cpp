/*
 * Implements the step tables and the pure changes of the pointer page. Each bar's eleven steps map
 * to stored values (sensitivityOfStep, doubleClickMsOfStep, and wheel lines equal to the step),
 * and readPointerValues maps stored values back onto a PointerState. clickBar, setPrecision and
 * setOneScreen return the new state together with just the values that change, which a backend
 * then stores, for example after overlaid lays them over what it already holds.
 */
#include "hostmouse/PointerSettings.h"

#include <cmath>

namespace tarvik::hostmouse {

namespace {

bool validStep(int step) { return step >= 1 && step <= kStepCount; }

} // namespace

// Step 1 gives 1, step 2 gives 2, step 6 gives 10 and step 11 gives 20; every step but the first
// gives an even speed.
int sensitivityOfStep(int step) { return step == 1 ? 1 : 2 * (step - 1); }

// Step 1 gives 900 ms, step 7 gives 480 ms and step 11 gives 200 ms.
int doubleClickMsOfStep(int step) { return 900 - 70 * (step - 1); }

// Pointer speed 10 gives 0.0, 20 gives 1.0 and 1 gives -0.9.
double libinputSpeedOf(int sensitivity) { return (sensitivity - 10) / 10.0; }

// Scans the table in step order and replaces the candidate only when another is strictly nearer,
// so in an exact tie the lower speed wins. For example, 0.15 gives 12 (distance 0.05) rather than
// 10 (0.15), and anything above 1 gives 20.
int sensitivityOfLibinputSpeed(double speed)
{
    int best = sensitivityOfStep(1);
    for (int step = 2; step <= kStepCount; ++step) {
        const int candidate = sensitivityOfStep(step);
        if (std::fabs(libinputSpeedOf(candidate) - speed) < std::fabs(libinputSpeedOf(best) - speed))
            best = candidate;
    }
    return best;
}

std::optional<int> stepOfSensitivity(int sensitivity)
{
    // Only an exact table value matches, so an odd speed above 1, such as 5, selects no step.
    for (int step = 1; step <= kStepCount; ++step)
        if (sensitivityOfStep(step) == sensitivity)
            return step;
    return std::nullopt;
}

std::optional<int> stepOfDoubleClickMs(int milliseconds)
{
    if (milliseconds == 900)
        return 1;
    // Steps 2..10 each take the 70 ms below their lower bound's neighbour; step 11 reaches 100 ms.
    for (int step = 2; step <= kStepCount - 1; ++step)
        if (milliseconds >= doubleClickMsOfStep(step) && milliseconds < doubleClickMsOfStep(step - 1))
            return step;
    // Step 11 reaches below its own 200 ms down to 100: 150 ms gives step 11, and 850 ms gives
    // step 2 (830 <= 850 < 900). 99 or 901 give nothing.
    if (milliseconds >= 100 && milliseconds < doubleClickMsOfStep(kStepCount - 1))
        return kStepCount;
    return std::nullopt;
}

PointerState readPointerValues(const PointerState& state, const PointerValues& values)
{
    // Works on a copy of `state`, so a value that is absent or matches no step keeps the step
    // already shown.
    PointerState read = state;
    if (values.sensitivity)
        if (const auto step = stepOfSensitivity(*values.sensitivity))
            read.pointerStep = *step;
    if (values.precision)
        read.precision = values.precision->on() ? *values.precision : kPrecisionOff;
    if (values.doubleClickMs)
        if (const auto step = stepOfDoubleClickMs(*values.doubleClickMs))
            read.doubleClickStep = *step;
    if (values.wheelLines) {
        if (*values.wheelLines == kOneScreen) {
            read.wheelStep = kOneScreen;
            // Without a usable stored bar step (missing, or outside 1..11) the bar falls back to
            // step 1.
            read.lastWheelBarStep =
                values.wheelBarStep && validStep(*values.wheelBarStep) ? *values.wheelBarStep : 1;
        } else if (validStep(*values.wheelLines)) {
            read.wheelStep = *values.wheelLines;
            read.lastWheelBarStep = *values.wheelLines;
        }
    }
    return read;
}

PointerValues overlaid(PointerValues stored, const PointerValues& changes)
{
    // A generic lambda, so the same rule serves the optional<int> fields and the
    // optional<Precision>.
    auto take = [](auto& value, const auto& change) {
        if (change)
            value = change;
    };
    take(stored.sensitivity, changes.sensitivity);
    take(stored.precision, changes.precision);
    take(stored.doubleClickMs, changes.doubleClickMs);
    take(stored.wheelLines, changes.wheelLines);
    take(stored.wheelBarStep, changes.wheelBarStep);
    return stored;
}

PointerChange clickBar(const PointerState& state, PointerBar bar, int step)
{
    // A step outside 1..11 gives the unchanged state and nothing to store.
    if (!validStep(step))
        return {state, {}};
    PointerChange change{state, {}};
    PointerState& clicked = change.state;
    switch (bar) {
    case PointerBar::Speed:
        clicked.pointerStep = step;
        change.stored.sensitivity = sensitivityOfStep(step);
        break;
    case PointerBar::DoubleClick:
        clicked.doubleClickStep = step;
        change.stored.doubleClickMs = doubleClickMsOfStep(step);
        break;
    case PointerBar::Wheel:
        // In one-screen mode the step waits until the mode ends.
        clicked.lastWheelBarStep = step;
        change.stored.wheelBarStep = step;
        // In one-screen mode only the bar step is stored; the stored wheel lines stay -1.
        if (!clicked.oneScreen()) {
            clicked.wheelStep = step;
            change.stored.wheelLines = step;
        }
        break;
    }
    return change;
}

PointerChange setPrecision(const PointerState& state, bool on)
{
    PointerChange change{state, {}};
    change.state.precision = on ? kPrecisionOn : kPrecisionOff;
    change.stored.precision = change.state.precision;
    return change;
}

PointerChange setOneScreen(const PointerState& state, bool on)
{
    PointerChange change{state, {}};
    // If the bar is at 5, switching on stores wheel lines -1 with bar step 5, and switching off
    // restores and stores 5 as the wheel lines.
    change.state.wheelStep = on ? kOneScreen : state.lastWheelBarStep;
    change.stored.wheelLines = change.state.wheelStep;
    // The bar step is stored every time, so a later readPointerValues that finds wheel lines -1
    // can restore the bar position.
    change.stored.wheelBarStep = state.lastWheelBarStep;
    return change;
}

int barStep(const PointerState& state, PointerBar bar)
{
    switch (bar) {
    case PointerBar::Speed:
        return state.pointerStep;
    case PointerBar::DoubleClick:
        return state.doubleClickStep;
    case PointerBar::Wheel:
        return state.oneScreen() ? state.lastWheelBarStep : state.wheelStep;
    }
    // Reached only with a value outside the enum, which shows step 1.
    return 1;
}

} // namespace tarvik::hostmouse
