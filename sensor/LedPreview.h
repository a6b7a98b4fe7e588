#pragma once
// The picture the lighting page draws of the mouse's LEDs: the colour of each LED at a moment, from
// the same settings the mouse gets (type, LED count, mode, colour table, breathing). The program
// draws it itself; nothing is asked of the mouse.

#include "config/ConfigFields.h"
#include "sensor/Led.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvik::sensor {

struct LedPreviewInput
{
    LedType type = LedType::RGB;
    int ledCount = 1; // "NT": 1 to 8; the other types light one LED
    int modeCode = 0;
    std::array<Rgb, kLedColourCount> colours{};
    Rgb cpiColour;     // the colour of the current CPI level
    Rgb profileColour; // the colour of the current profile ("Fixed")
    config::Breathing breathing;
};

// What the preview shows for the settings as the controls and `DataBuf` hold them: the mode in
// effect and the step time from the controls, the rest from `DataBuf`.
LedPreviewInput previewInputOf(const DataBuf& dataBuf, const LedControls& controls);

// One breathing cycle: rise over 64 steps of the step time (at least 1 ms), hold at the top for the
// upper delay, fall likewise, hold at the bottom for the lower delay (each delay shown at most 2 s).
constexpr int kBreathingSteps = 64;
constexpr int kMaxShownDelayMs = 2000;
int breathingCycleMs(const config::Breathing& breathing);
// Brightness 0 to 1 at `timeMs`: from lower / upper at the bottom to 1 at the top (always 1 when
// upper is not above lower).
double breathingBrightness(const config::Breathing& breathing, std::int64_t timeMs);

// The colour of each LED at `timeMs` (milliseconds from any fixed start), one entry per LED.
std::vector<Rgb> ledPreviewFrame(const LedPreviewInput& input, std::int64_t timeMs);

} // namespace tarvik::sensor
