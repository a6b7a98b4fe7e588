#pragma once
// The colours of the skin: dark blue-grey surfaces and one accent, a vivid cyan. The text colours
// of the layout texts come from here too, so that texts and pictures agree.

#include <QColor>

namespace tarvik::skingen {

struct Rgb
{
    int r, g, b;
    QColor color(int alpha = 255) const { return QColor(r, g, b, alpha); }
};

namespace palette {
// Surfaces, darkest first.
inline constexpr Rgb kVoid{7, 9, 12};
inline constexpr Rgb kBase{12, 15, 20};
inline constexpr Rgb kBaseRaised{17, 21, 27};
inline constexpr Rgb kPanel{21, 26, 33};
inline constexpr Rgb kPanelRaised{28, 34, 43};
inline constexpr Rgb kWell{10, 13, 17};
inline constexpr Rgb kEdge{44, 53, 65};
inline constexpr Rgb kEdgeLight{66, 78, 94};
inline constexpr Rgb kSheen{120, 134, 150};

// The accent.
inline constexpr Rgb kAccent{32, 208, 240};
inline constexpr Rgb kAccentBright{150, 236, 252};
inline constexpr Rgb kAccentDeep{0, 118, 156};
inline constexpr Rgb kAccentShade{6, 48, 64};

// Texts.
inline constexpr Rgb kText{226, 232, 238};
inline constexpr Rgb kTextSoft{196, 205, 214};
inline constexpr Rgb kTextDim{140, 152, 166};
inline constexpr Rgb kTextFaint{92, 104, 118};
} // namespace palette

} // namespace tarvik::skingen
