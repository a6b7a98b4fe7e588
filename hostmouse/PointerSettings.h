#pragma once
// The PC's own pointer settings as the Advanced page shows them: three eleven-step bars (pointer
// speed, double-click speed, wheel lines) and two switches (pointer precision, one screen per wheel
// notch). The step tables, the reading rules and every change are pure functions here; a backend
// (PointerBackend.h) stores the values where the desktop keeps them. Nothing here touches the mouse.

#include <array>
#include <optional>

namespace tarvik::hostmouse {

constexpr int kStepCount = 11;
constexpr int kOneScreen = -1; // wheel lines meaning "one screen at a time"

// The precision values: (speed, threshold 1, threshold 2), (1, 6, 10) on and (0, 0, 0) off.
struct Precision
{
    int speed = 0;
    int threshold1 = 0;
    int threshold2 = 0;
    bool operator==(const Precision&) const = default;
    bool on() const { return speed != 0 || threshold1 != 0 || threshold2 != 0; }
};
constexpr Precision kPrecisionOn{1, 6, 10};
constexpr Precision kPrecisionOff{0, 0, 0};

// The stored values, each as the desktop names it; a value a store does not hold is empty.
struct PointerValues
{
    std::optional<int> sensitivity; // pointer speed 1..20 ("MouseSensitivity")
    std::optional<Precision> precision;
    std::optional<int> doubleClickMs; // "DoubleClickSpeed"
    std::optional<int> wheelLines;    // "WheelScrollLines", kOneScreen for one screen at a time
    // The program's own, not the desktop's: the wheel bar's step, back when one-screen mode ends.
    std::optional<int> wheelBarStep; // "WheelBarStep"
    bool operator==(const PointerValues&) const = default;
};

// `stored` with every value present in `changes` replaced by it.
PointerValues overlaid(PointerValues stored, const PointerValues& changes);

// What the bars and switches show.
struct PointerState
{
    int pointerStep = 6;      // 1..11
    int doubleClickStep = 7;  // 1..11
    int wheelStep = 3;        // 1..11, or kOneScreen
    int lastWheelBarStep = 3; // the wheel bar's step, back when one-screen mode ends
    Precision precision = kPrecisionOn;
    bool operator==(const PointerState&) const = default;

    bool oneScreen() const { return wheelStep == kOneScreen; }
};

// The step tables: pointer speed 1 for step 1, else 2 * (step - 1); double-click time
// 900 - 70 * (step - 1) ms; wheel lines the step itself.
int sensitivityOfStep(int step);
int doubleClickMsOfStep(int step);

// The reading rules: a pointer speed of the table selects its step, any other selects none; a
// double-click time from 100 to 900 ms selects the step whose time it reaches (900 step 1,
// 830..899 step 2, ... 100..269 step 11), others none.
std::optional<int> stepOfSensitivity(int sensitivity);
std::optional<int> stepOfDoubleClickMs(int milliseconds);

// The libinput pointer speed (-1..1) that GNOME and KDE store, of a pointer speed 1..20:
// (pointer speed - 10) / 10; and the pointer speed of the table nearest to a libinput speed.
double libinputSpeedOf(int sensitivity);
int sensitivityOfLibinputSpeed(double speed);

// The state after reading `values`: each present value that selects a step sets it, the others
// leave the state as it was; the precision switch is on when any of its three values is not 0;
// wheel lines -1 turn one-screen mode on with the remembered wheel bar step (1 without one) as the
// bar step, 1..11 select that step.
PointerState readPointerValues(const PointerState& state, const PointerValues& values);

// A change: the state after it and the values to store. Only what the change is about is stored:
// the desktop shares the other values with its own tools, and a value that lies between the steps
// (shown as the nearest step) stays as it is until the user changes it.
struct PointerChange
{
    PointerState state;
    PointerValues stored;
};
enum class PointerBar { Speed, DoubleClick, Wheel };
PointerChange clickBar(const PointerState& state, PointerBar bar, int step); // step 1..11
PointerChange setPrecision(const PointerState& state, bool on);
PointerChange setOneScreen(const PointerState& state, bool on);

// The step a bar shows (the wheel shows its last bar step in one-screen mode).
int barStep(const PointerState& state, PointerBar bar);

} // namespace tarvik::hostmouse
