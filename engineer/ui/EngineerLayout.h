#pragma once
// Where the engineer page's parts sit. The page is plain (no skin): fixed places inside its fixed
// size, shared here so that the views that fill one tab do not overlap.
#include <QRect>

namespace tarvik::engineer::ui {

// The tab control `Pg_Parameter` and the hint line under it, on `gbPage7`.
inline constexpr QRect kParameterTabsArea{8, 72, 1240, 570};
inline constexpr QRect kHintCaptionArea{8, 648, 16, 24}; // the label "a" before the hint
inline constexpr QRect kHintArea{28, 648, 1220, 24};     // `lbl_Content`

// Inside `ts_Operator` (about 1236 x 540 below the tab bar), one area per kind of setting:
// the identity controls (sensor rotation, vendor and product numbers, VID, PID, USB string),
inline constexpr QRect kOperatorIdentityArea{8, 8, 400, 200};
// the key functions (AIM, switch keys, fire functions, rapid-fire and the test group),
inline constexpr QRect kOperatorKeyArea{8, 216, 400, 316};
// the CPI, report rate, LED colour, LED mode and profile colour groups shared with the skinned pages,
inline constexpr QRect kOperatorLightingArea{416, 8, 392, 524};
// and the three button tables `gbProfile1` to `gbProfile3`.
inline constexpr QRect kOperatorGridArea{816, 8, 416, 524};
// Inside `ts_Engineer`: the LED groups shared with the lighting page (`gbLEDBreath`,
// `suiGroupBox1`) sit in this area; the raw option, register, XData and LED Init groups fill the rest.
inline constexpr QRect kEngineerLedArea{980, 8, 250, 520};

} // namespace tarvik::engineer::ui
