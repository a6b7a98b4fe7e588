#pragma once
// Where things sit, shared by the pictures and the layout texts: the pictures draw their panels,
// tracks and captions around the spots at which the layout texts place the controls, so both are
// computed from the numbers below. Positions inside a page picture are relative to that picture.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarvik::skingen {

inline constexpr QSize kWindowSize{1030, 662};
inline constexpr int kWindowRadius = 14;

// Picture sizes that controls take from their images.
inline constexpr QSize kSetButtonSize{92, 27};
inline constexpr QSize kButtonSize{110, 27};
inline constexpr QSize kExitIconSize{18, 18};
inline constexpr QSize kKeyLabelSize{170, 27};
inline constexpr QSize kMacroButtonSize{110, 27};
inline constexpr QSize kSmallButtonSize{44, 27};
inline constexpr QSize kWebButtonSize{250, 60};
inline constexpr QSize kCheckSize{16, 16};
inline constexpr QSize kRadioSize{15, 15};
inline constexpr QSize kWideBarSize{26, 18};
inline constexpr QSize kNarrowBarSize{20, 18};
inline constexpr QSize kColourFrameSize{32, 40};
inline constexpr QSize kGunSize{120, 56};
inline constexpr QSize kGunModeSize{52, 52};
inline constexpr QSize kInsertBaseSize{207, 162};
inline constexpr QSize kMessageSize{530, 200};
inline constexpr QSize kUpdateSize{540, 102};
inline constexpr QSize kKeyPictureSize{680, 380};
inline constexpr QSize kPagePictureSize{800, 375};
inline constexpr QSize kGunPictureSize{720, 650};

// The hole of the colour-swatch frame: the swatch beneath shows through it.
inline constexpr QRect kColourFrameWindow{4, 4, 24, 24};

// Main bar down the left side (layout 1).
namespace sidebar {
inline constexpr int kWidth = 150;
inline constexpr int kButtonX = 29;
inline constexpr int kFirstButtonY = 104;
inline constexpr int kPitch = 36;
inline constexpr int kGroupGap = 22; // between the page buttons and the file buttons
inline constexpr int kActionX = 20;  // confirm and framed exit buttons, stacked up from the bottom
inline constexpr int kActionBottom = 662 - 18;
} // namespace sidebar

// Main bar along the top edge (layouts 2 and 3).
namespace topbar {
inline constexpr int kHeight = 94;
inline constexpr int kRow1Y = 14; // language buttons
inline constexpr int kRow2Y = 56; // page and file buttons
inline constexpr int kLeftX = 20;
inline constexpr int kPitch = 98;
inline constexpr int kRightEdge = 1010;
inline constexpr int kFooterY = 610; // the confirm buttons sit in a footer strip
inline constexpr int kFooterButtonY = 622;
} // namespace topbar

inline constexpr QPoint kExitIconSpot{1000, 18};

// Key page picture: the mouse seen from above with leader lines to the label columns.
namespace keypage {
inline constexpr int kLeftColumnX = 0;
inline constexpr int kRightColumnX = 510;
inline constexpr int kFirstRowY = 14;
inline constexpr int kRowPitch = 58;
inline constexpr int kComboX = 200;
inline constexpr int kComboFirstY = 312;
inline constexpr int kComboPitch = 22;
} // namespace keypage

// Advanced page picture.
namespace advanced {
inline constexpr QRect kCpiCard{6, 6, 430, 363};
inline constexpr int kFirstColumnCentre = 42;
inline constexpr int kColumnPitch = 44;
inline constexpr int kAimColumnCentre = 404;
inline constexpr int kCaptionY = 32;
inline constexpr int kValueY = 50;
inline constexpr int kStepGap = 1;
inline constexpr int kFirstStepY = 280; // step 1 at the bottom, the others stacked upwards
inline constexpr int kCheckY = 304;
inline constexpr int kSwatchY = 325;
inline constexpr int kCaptionHalfWidth = 14;
inline constexpr int kValueHalfWidth = 15;

inline constexpr QRect kRateCard{446, 6, 348, 70};
inline constexpr int kRateY = 44;
inline constexpr int kFirstRateX = 462;
inline constexpr int kRatePitch = 84;

inline constexpr QRect kFireCard{446, 84, 348, 124};
inline constexpr int kFireHeaderY = 112;
inline constexpr int kFirstFireRowY = 130;
inline constexpr int kFireRowPitch = 24;
inline constexpr int kFireCountX = 504;
inline constexpr int kFireIntervalX = 590;
inline constexpr int kFireHoldX = 728;

inline constexpr QRect kPointerCard{446, 216, 348, 153};
inline constexpr int kPointerBarsX = 494;
inline constexpr int kFirstPointerRowY = 246;
inline constexpr int kPointerRowPitch = 40;
inline constexpr QPoint kPrecisionSwitch{566, 221};
inline constexpr QPoint kPageScrollSwitch{664, 221};

constexpr int columnCentre(int level) { return kFirstColumnCentre + (level - 1) * kColumnPitch; }
} // namespace advanced

// Breathing page picture.
namespace breathing {
inline constexpr QRect kModeCard{6, 6, 300, 200};
inline constexpr int kModeTileX = 18;
inline constexpr int kModeTileY = 44;
inline constexpr QSize kModeTileSize{130, 40};
inline constexpr int kModeTilePitchX = 140;
inline constexpr int kModeTilePitchY = 52;

inline constexpr QRect kSpeedCard{314, 6, 480, 200};
inline constexpr int kStepGap = 8;
inline constexpr int kStepY = 136;
inline constexpr int kStepX = 314 + (480 - (10 * 26 + 9 * kStepGap)) / 2;

inline constexpr QRect kColourCard{6, 214, 788, 155};
inline constexpr int kColourY = 274;
inline constexpr int kColourPitch = 74;
inline constexpr int kFirstColourX = 6 + (788 - (10 * 32 + 9 * (kColourPitch - 32))) / 2;

constexpr QPoint modeRadio(int mode) // mode 1..6
{
    return {kModeTileX + ((mode - 1) % 2) * kModeTilePitchX + 12,
            kModeTileY + ((mode - 1) / 2) * kModeTilePitchY + 13};
}
} // namespace breathing

// Macro page picture.
namespace macro {
inline constexpr QRect kPcCard{6, 6, 168, 363};
inline constexpr QRect kMouseCard{182, 6, 168, 363};
inline constexpr QRect kStepsCard{358, 6, 205, 363};
inline constexpr QRect kRecorderCard{571, 6, 223, 363};
inline constexpr QRect kPcList{18, 36, 144, 282};
inline constexpr QRect kMouseList{194, 36, 144, 322};
inline constexpr QRect kStepsList{370, 36, 181, 322};
inline constexpr QPoint kNewButton{35, 330};
inline constexpr QPoint kStartButton{627, 40};
inline constexpr QPoint kGroup{579, 80}; // delay group and insert group, one at a time
inline constexpr int kRowHeight = 20;

// Inside the delay group.
inline constexpr QPoint kDelayRows{12, 14};
inline constexpr int kDelayRowPitch = 28;
inline constexpr QPoint kDelayEdit{134, 41};

// Inside the insert group (its pictures are the insert bases).
inline constexpr QPoint kInsertList{8, 8};
inline constexpr QPoint kInsertRows{12, 38};
inline constexpr int kInsertRowPitch = 22;
inline constexpr QPoint kInsertDelayEdit{134, 59};
inline constexpr QPoint kInsertAxisEdit{134, 38}; // the Y edit lies kAxisEditPitch below it
inline constexpr int kAxisEditPitch = 44;
inline constexpr QPoint kInsertStart{8, 104};
inline constexpr QPoint kInsertOk{107, 132};
inline constexpr QPoint kInsertCancel{155, 132};
} // namespace macro

// Firmware page picture and its buttons.
namespace firmware {
inline constexpr QPoint kPathCaption{96, 14};
inline constexpr QRect kPathWell{92, 40, 432, 28};
inline constexpr QPoint kPathText{100, 46};
inline constexpr int kButtonsY = 114; // below the picture
inline constexpr int kLoadX = 185;
inline constexpr int kProgramX = 367;
inline constexpr int kBlockHeight = kButtonsY + 27;
} // namespace firmware

// Gun page picture.
namespace gun {
inline constexpr int kGunX = 20;
inline constexpr int kFirstGunY = 62;
inline constexpr int kGunPitch = 66;
inline constexpr int kFirstGroupCentre = 364;
inline constexpr int kGroupPitch = 120;
inline constexpr int kModeY = 60;
inline constexpr int kFirstRowY = 128;
inline constexpr int kRowPitch = 34;
inline constexpr int kEditHalfWidth = 32;
inline constexpr QPoint kKeepLeft{176, 406};
inline constexpr QPoint kConfirm{428, 401};
inline constexpr QPoint kCancel{546, 401};
inline constexpr QRect kTable{160, 56, 544, 330};
// Rows of the parameter table, top to bottom.
enum Row { Count, XStep, XOffset, YStep, YOffset, Interval, Colour, RowCount };

constexpr int groupCentre(int group) { return kFirstGroupCentre + (group - 1) * kGroupPitch; }
constexpr int rowY(Row row) { return kFirstRowY + row * kRowPitch; }
} // namespace gun

// Dialogs on the message picture (key capture dialog K, name/edit-key/delay dialogs L).
namespace dialog {
inline constexpr QPoint kTitle{24, 14};
inline constexpr QPoint kClose{498, 14};
inline constexpr int kEditX = 115;
inline constexpr int kEditWidth = 300;
inline constexpr int kKeyEditY = 58;
inline constexpr int kNameEditY = 76;
inline constexpr int kModifierY = 100;
inline constexpr int kModifierPitch = 80;
inline constexpr int kButtonsY = 152;
inline constexpr int kConfirmX = 145;
inline constexpr int kClearX = 275;
inline constexpr int kTitleBandHeight = 46;
inline constexpr int kTrayY = 138;
} // namespace dialog

} // namespace tarvik::skingen
