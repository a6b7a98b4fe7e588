/*
 * Computes what the lighting page's LED preview draws. `previewInputOf` takes the mode and step
 * time from the controls and reads the colour table, the CPI colour, the profile colour and the
 * breathing values from `DataBuf`. `ledPreviewFrame` then looks up each LED's look for the type
 * and mode and colours it for the given moment. It uses `breathingCycleMs` to number the cycle and
 * `breathingBrightness` to scale the colour. A frame depends only on the input and the time, so
 * drawing the same moment twice gives the same colours.
 */
#include "sensor/LedPreview.h"

#include <algorithm>
#include <cmath>

namespace tarvik::sensor {

namespace {

// How a mode looks.
enum class Look {
    Dark,
    RandomBreath,   // each cycle a colour of the table picked at random, per LED
    SequenceBreath, // each cycle the next colour of the table
    Steady,         // the profile's colour
    Blend,          // fading from each table colour to the next, one per cycle
    CpiBreath,      // the current CPI level's colour
    WhiteBreath,    // "Sync": the LED's own single colour
    WhiteSteady,
};

// Look of mode codes 0 to 5 per type (codes a type does not offer stay dark).
constexpr Look kLooks[3][kModeCodeCount] = {
    {Look::Dark, Look::RandomBreath, Look::SequenceBreath, Look::Steady, Look::Blend, Look::CpiBreath},
    {Look::Dark, Look::WhiteBreath, Look::WhiteSteady, Look::Dark, Look::Dark, Look::Dark},
    {Look::Dark, Look::RandomBreath, Look::Blend, Look::Dark, Look::Steady, Look::CpiBreath},
};

constexpr Rgb kWhite{255, 255, 255};

Rgb scaled(Rgb colour, double brightness)
{
    // Each channel is multiplied and rounded to the nearest value, so 200 at brightness 0.5 gives
    // 100; brightness within 0 to 1 keeps channels within 0 to 255.
    auto channel = [brightness](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c * brightness));
    };
    return {channel(colour.red), channel(colour.green), channel(colour.blue)};
}

Rgb mixed(Rgb from, Rgb to, double t)
{
    auto channel = [t](std::uint8_t a, std::uint8_t b) {
        // The channels promote to int, so b - a may be negative: from 200 to 100 at t = 0.25 gives
        // 200 - 25 = 175.
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

// A fixed scramble of (cycle, LED) so that "Random" looks random yet every frame is reproducible.
std::size_t randomColour(std::int64_t cycle, int led)
{
    // The cast keeps the low 32 bits; the shifts and multiply spread them so neighbouring cycles
    // and LEDs land on unrelated entries.
    auto x = static_cast<std::uint32_t>(cycle * 2654435761u + static_cast<std::uint32_t>(led) * 40503u);
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    // Always an index from 0 to `kLedColourCount` - 1.
    return x % kLedColourCount;
}

} // namespace

LedPreviewInput previewInputOf(const DataBuf& dataBuf, const LedControls& controls)
{
    LedPreviewInput input;
    input.type = controls.type;
    // "NT" shows 1 to 8 LEDs; every other type lights one.
    input.ledCount = controls.type == LedType::NT ? std::clamp(controls.ledCount, 1, 8) : 1;
    input.modeCode = controls.modeCode;
    for (int k = 1; k <= kLedColourCount; ++k)
        input.colours[static_cast<std::size_t>(k - 1)] = config::readRgb(dataBuf, config::ledColourOffset(k));
    // Clamped so a stored level past the last still picks a valid colour; colour offsets count
    // from 1, hence level + 1.
    const int level = std::clamp<int>(dataBuf[config::kCurrentCpiLevelOffset], 0, config::kCpiLevelCount - 1);
    input.cpiColour = config::readRgb(dataBuf, config::cpiColourOffset(level + 1));
    const config::ProfileColour profile = config::profileColour(dataBuf);
    // Table colours count from 1; any other kind shows white.
    input.profileColour = profile.kind == config::ProfileColourKind::TableColour
                              ? input.colours[static_cast<std::size_t>(profile.tableColour - 1)]
                              : kWhite;
    input.breathing = config::breathing(dataBuf);
    // Taken from the controls rather than `DataBuf`, so a typed step time shows at once; clamped
    // to a byte.
    input.breathing.stepTime = static_cast<std::uint8_t>(std::clamp(controls.stepTime, 0, 255));
    return input;
}

int breathingCycleMs(const config::Breathing& b)
{
    // A step time of 0 counts as 1, so the cycle is at least 128 ms and the division and modulo
    // that use it never see zero. With step 5, upper delay 300 and lower delay 100 the cycle is 2
    // x 320 + 300 + 100 = 1040 ms.
    const int ramp = kBreathingSteps * std::max<int>(b.stepTime, 1);
    return 2 * ramp + std::min<int>(b.upperTime, kMaxShownDelayMs) +
           std::min<int>(b.lowerTime, kMaxShownDelayMs);
}

double breathingBrightness(const config::Breathing& b, std::int64_t timeMs)
{
    // Also keeps the division below from seeing an upper of 0.
    if (b.upper <= b.lower)
        return 1.0;
    const double ramp = kBreathingSteps * std::max<int>(b.stepTime, 1);
    const double top = std::min<int>(b.upperTime, kMaxShownDelayMs);
    // t is cut down stage by stage: rise, hold at top, fall, and what remains is the bottom hold
    // with level 0. In the 1040 ms cycle, t = 700 gives 700 - 320 = 380, then 380 - 300 = 80, so
    // level = 1 - 80 / 320 = 0.75.
    auto t = static_cast<double>(timeMs % breathingCycleMs(b));
    double level = 0;
    if (t < ramp)
        level = t / ramp;
    else if ((t -= ramp) < top)
        level = 1;
    else if ((t -= top) < ramp)
        level = 1 - t / ramp;
    // With lower 100 and upper 400 the floor is 0.25, so level 0.75 gives 0.25 + 0.75 x 0.75 =
    // 0.8125.
    const double floor = static_cast<double>(b.lower) / b.upper;
    return floor + (1 - floor) * level;
}

std::vector<Rgb> ledPreviewFrame(const LedPreviewInput& input, std::int64_t timeMs)
{
    const int count = input.type == LedType::NT ? std::clamp(input.ledCount, 1, 8) : 1;
    std::vector<Rgb> frame(static_cast<std::size_t>(count));
    // Leaves the frame as constructed, as Dark does, and keeps the `kLooks` column index in range.
    if (input.modeCode < 0 || input.modeCode >= kModeCodeCount)
        return frame;
    // Negative times count as 0 so the cycle number and the modulos stay non-negative.
    timeMs = std::max<std::int64_t>(timeMs, 0);
    const int cycleMs = breathingCycleMs(input.breathing);
    // The cycle number drives the random, sequence and blend picks; the brightness is computed
    // once and shared by every LED.
    const std::int64_t cycle = timeMs / cycleMs;
    const double breath = breathingBrightness(input.breathing, timeMs);
    const auto& colours = input.colours;
    for (int led = 0; led < count; ++led) {
        Rgb& out = frame[static_cast<std::size_t>(led)];
        switch (kLooks[static_cast<std::size_t>(input.type)][input.modeCode]) {
        case Look::Dark:
            break;
        case Look::RandomBreath:
            // Each LED gets its own pick, which changes once per cycle.
            out = scaled(colours[randomColour(cycle, led)], breath);
            break;
        case Look::SequenceBreath:
            // Every LED shows the same colour: cycle k shows table entry k modulo the table size.
            out = scaled(colours[static_cast<std::size_t>(cycle % kLedColourCount)], breath);
            break;
        case Look::Steady:
            out = input.profileColour;
            break;
        case Look::Blend:
            // Fades across the whole cycle and is not scaled by the breathing brightness.
            out = mixed(colours[static_cast<std::size_t>(cycle % kLedColourCount)],
                        colours[static_cast<std::size_t>((cycle + 1) % kLedColourCount)],
                        static_cast<double>(timeMs % cycleMs) / cycleMs);
            break;
        case Look::CpiBreath:
            out = scaled(input.cpiColour, breath);
            break;
        case Look::WhiteBreath:
            out = scaled(kWhite, breath);
            break;
        case Look::WhiteSteady:
            out = kWhite;
            break;
        }
    }
    return frame;
}

} // namespace tarvik::sensor
