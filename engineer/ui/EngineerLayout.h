#pragma once
// Where the engineer page's parts sit. The page is plain (no skin): fixed places inside its fixed
// size, shared here so that the views that fill one tab do not overlap.
#include <QRect>

namespace tarvik::engineer::ui {

// The tab control `Pg_Parameter` and the hint line under it, on `gbPage7`.
inline constexpr QRect kParameterTabsArea{8, 72, 1240, 570};
inline constexpr QRect kHintCaptionArea{8, 648, 16, 24}; // the label "a" before the hint
inline constexpr QRect kHintArea{28, 648, 1220, 24};     // `lbl_Content`

// Inside `ts_Operator`: the identity controls (sensor rotation, vendor and product numbers, VID, PID
// and the USB string) sit in this area; the shared everyday groups fill the rest of the tab.
inline constexpr QRect kOperatorIdentityArea{8, 8, 400, 200};
// Inside `ts_Engineer`: the LED groups shared with the lighting page (`gbLEDBreath`,
// `suiGroupBox1`) sit in this area; the raw option, register, XData and LED Init groups fill the rest.
inline constexpr QRect kEngineerLedArea{980, 8, 250, 520};

} // namespace tarvik::engineer::ui
