#pragma once

#include "common/Result.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tarvik::skin {

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size
{
    int width = 0;
    int height = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The number of keys of a layout resource.
constexpr std::size_t kLayoutKeyCount = 541;

// The keys of a layout resource ("org1" to "org3"), in file order; every one must be present.
std::span<const std::string_view> layoutKeys();

// The place of `key` (any letter case) in `layoutKeys()`, if it is one of them.
std::optional<std::size_t> layoutKeyIndex(std::string_view key);

// The key page's buttons are laid out in an odd order: layout key k (the keys "Key<k>_Enable",
// "Key<k>_X", "Key<k>_Y", k = 1..12) places the label `Key<keyLabelOfLayoutKey(k)>` with its image.
int keyLabelOfLayoutKey(int layoutKey);
// The layout key that places the label `Key<keyLabel>` (1..12); the inverse of keyLabelOfLayoutKey.
int layoutKeyOfKeyLabel(int keyLabel);

// The three eleven-step bars of the PC pointer settings on the advanced page.
enum class SpeedScale { Spd, DbSpd, ScrSpd };

// The integer values of one window layout: positions and sizes in pixels, font sizes in points,
// colour components and switches. Positions are relative to the window (to the dialog or group for
// the dialogs and the macro page's two pop-up groups).
class LayoutConfig
{
public:
    // Reads every key of `layoutKeys()` from section "[<resourceName>]" of `text`. Fails (Blame::File)
    // on a malformed text, a missing key or a value that is not a decimal integer, naming the
    // resource, the key and the line. Keys not in the list are ignored.
    [[nodiscard]] static Result<LayoutConfig> parse(std::string_view resourceName, std::string_view text);

    // The compiled-in layout "org<language>" of language 1..3; an error there is ours (Blame::Program).
    [[nodiscard]] static Result<LayoutConfig> load(int language);

    // The value of `key` in any letter case. `key` must be one of `layoutKeys()` (asserted; 0 otherwise).
    int value(std::string_view key) const;

    // "<control>_Enable" is 1: the control and its image are shown.
    bool enabled(std::string_view control) const;

    // ("<control>_X", "<control>_Y"): left and top of the control.
    Point position(std::string_view control) const;

    // The colour triple "<triple>_R", "<triple>_G", "<triple>_B" as R + 256 * G + 65536 * B
    // (as "Color_G" for the text of the button menu or "Color_G_Back" for its panel).
    int colour(std::string_view triple) const;

    // Shown state and place of the key page label `Key<keyLabel>` (1..12), from its layout key.
    bool keyLabelShown(int keyLabel) const;
    Point keyLabelPosition(int keyLabel) const;

    // Bar `bar` (1..12) of the step bars of CPI level `level` (1..8), or of the AIM step; `barPicture`
    // is the size of the bar picture. With "DPI_Orientation" 1 the bars run to the right
    // "<Steps>_D" pixels apart, otherwise they stack upwards from bar 1.
    Point dpiStepBar(int level, int bar, Size barPicture) const;
    Point aimStepBar(int bar, Size barPicture) const;

    // Image `image` (1..10) of the breathing page's step-time row, "StepTime_D" pixels apart.
    Point stepTimeImage(int image, Size picture) const;

    // Image `step` (1..11) of an eleven-step pointer bar; the images touch one another.
    Point speedBarImage(SpeedScale scale, int step, int imageWidth) const;
    // The number label of that image: 4 pixels right of its left edge, 20 pixels below its top.
    Point speedBarNumber(SpeedScale scale, int step, int imageWidth) const;

    // The label over main-bar image `button` (1..12, the keys "Btn_B<button>_..."): "Btn_Space_F"
    // pixels right of the image and "Btn_Space_F" + "Btn_Space_B" pixels narrower, as high as it.
    Rect mainBarLabel(int button, Size image) const;

private:
    Point stepBar(std::string_view steps, int bar, Size barPicture) const;

    std::array<int, kLayoutKeyCount> m_values{}; // in the order of layoutKeys()
};

} // namespace tarvik::skin
