/*
 * Holds the integer values of one window layout in a fixed array indexed like layoutKeys(), and
 * derives control positions, colours and bar placements from them. parse lets LayoutSection read
 * the resource's section, then copies each listed key's integer into its slot and stops at the
 * first error. load picks resource "org<language>" and passes its result through blamingProgram.
 * Every accessor goes through value(), which maps a key name to its slot with layoutKeyIndex. Key
 * names are built by appending suffixes such as "_X" or "_Enable" to a control name.
 */
#include "skin/layout/LayoutConfig.h"

#include "skin/layout/LayoutResources.h"
#include "skin/layout/LayoutText.h"

#include <cassert>
#include <string>

namespace tarvik::skin {

namespace {

constexpr int kLanguageCount = 3;

// The number label of a pointer speed bar sits this far right of its image's left edge and below
// the bar row's top.
constexpr Point kSpeedNumberOffset{4, 20};

// Indexed by the enumerator's value, so this order must match SpeedScale: Spd, DbSpd, ScrSpd.
constexpr std::string_view kSpeedScaleKeys[] = {"Spd", "DbSpd", "ScrSpd"};

std::string joined(std::string_view a, std::string_view b) { return std::string(a).append(b); }

// numbered("DPI", 3, "_Steps") gives "DPI3_Steps".
std::string numbered(std::string_view prefix, int n, std::string_view suffix = {})
{
    return std::string(prefix).append(std::to_string(n)).append(suffix);
}

} // namespace

Result<LayoutConfig> LayoutConfig::parse(std::string_view resourceName, std::string_view text)
{
    const auto section = LayoutSection::parse(resourceName, text);
    if (!section)
        return section.error();
    LayoutConfig config;
    const auto keys = layoutKeys();
    // Keys are read in list order, so m_values[i] belongs to keys[i]; the first missing or
    // malformed key aborts with its error.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto value = section->integer(keys[i]);
        if (!value)
            return value.error();
        config.m_values[i] = *value;
    }
    return config;
}

Result<LayoutConfig> LayoutConfig::load(int language)
{
    if (language < 1 || language > kLanguageCount)
        return programError("There is no layout for language " + std::to_string(language) + ".");
    const std::string name = numbered("org", language);
    const auto text = layoutResourceText(name);
    if (!text)
        return text.error();
    return blamingProgram(parse(name, *text));
}

int LayoutConfig::value(std::string_view key) const
{
    const auto index = layoutKeyIndex(key);
    // Without asserts, an unknown key reads as 0, which also makes enabled() false.
    assert(index && "not a layout key");
    return index ? m_values[*index] : 0;
}

bool LayoutConfig::enabled(std::string_view control) const { return value(joined(control, "_Enable")) == 1; }

Point LayoutConfig::position(std::string_view control) const
{
    return {value(joined(control, "_X")), value(joined(control, "_Y"))};
}

int LayoutConfig::colour(std::string_view triple) const
{
    // Example: R 10, G 20, B 30 gives 10 + 5120 + 1966080 = 1971210.
    return value(joined(triple, "_R")) + 256 * value(joined(triple, "_G")) +
           65536 * value(joined(triple, "_B"));
}

bool LayoutConfig::keyLabelShown(int keyLabel) const
{
    // The label number is first mapped to its layout key, because the key page places labels in a
    // different order from their numbers.
    return enabled(numbered("Key", layoutKeyOfKeyLabel(keyLabel)));
}

Point LayoutConfig::keyLabelPosition(int keyLabel) const
{
    return position(numbered("Key", layoutKeyOfKeyLabel(keyLabel)));
}

Point LayoutConfig::stepBar(std::string_view steps, int bar, Size barPicture) const
{
    const Point first = position(steps);
    const int gap = value(joined(steps, "_D"));
    // Example: first bar at (100, 200), gap 2, picture 10×6, bar 3. Horizontally this gives x =
    // 100 + 2 × 12 = 124; otherwise it gives y = 200 − 2 × 8 = 184.
    if (value("DPI_Orientation") == 1)
        return {first.x + (bar - 1) * (gap + barPicture.width), first.y};
    return {first.x, first.y - (bar - 1) * (gap + barPicture.height)};
}

Point LayoutConfig::dpiStepBar(int level, int bar, Size barPicture) const
{
    return stepBar(numbered("DPI", level, "_Steps"), bar, barPicture);
}

Point LayoutConfig::aimStepBar(int bar, Size barPicture) const
{
    return stepBar("AIMDPI_Steps", bar, barPicture);
}

Point LayoutConfig::stepTimeImage(int image, Size picture) const
{
    const Point first = position("StepTime");
    // Example: first image at x 50, StepTime_D 4, width 20, image 3 gives x = 50 + 2 × 24 = 98, on
    // the same row.
    return {first.x + (image - 1) * (value("StepTime_D") + picture.width), first.y};
}

Point LayoutConfig::speedBarImage(SpeedScale scale, int step, int imageWidth) const
{
    const Point first = position(kSpeedScaleKeys[static_cast<int>(scale)]);
    // No gap between images: with width 30, step 3 sits 60 pixels right of step 1.
    return {first.x + (step - 1) * imageWidth, first.y};
}

Point LayoutConfig::speedBarNumber(SpeedScale scale, int step, int imageWidth) const
{
    const Point image = speedBarImage(scale, step, imageWidth);
    return {image.x + kSpeedNumberOffset.x, image.y + kSpeedNumberOffset.y};
}

Rect LayoutConfig::mainBarLabel(int button, Size image) const
{
    const std::string control = numbered("Btn_B", button);
    const Point place = position(control);
    const int front = value("Btn_Space_F");
    // Example: image at (10, 40), Btn_Space_F 5, Btn_Space_B 3, image 80×24 gives the rectangle
    // {15, 40, 72, 24}.
    return {place.x + front, place.y, image.width - front - value("Btn_Space_B"), image.height};
}

} // namespace tarvik::skin
