#pragma once
// What the engineer page's lighting panels share: where their groups sit, the engineer terms of
// their captions, and the small builders and readers of their named controls.
#include "common/Result.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerLayout.h"
#include "sensor/Led.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui::lighting {

inline constexpr int kChannels = 3; // red, green, blue
inline constexpr const char* kChannelLetters[kChannels] = {"R", "G", "B"};

// `EngineerTermTable` terms of the captions and list items.
inline constexpr int kTermLedSetting = 14; // `gbLEDMode`, `suiGroupBox1`
inline constexpr int kTermModeList = 15;   // `lbl_BreMode`
inline constexpr int kTermLedType = 16;    // `lbl_LEDMode`
inline constexpr int kTermLedCount = 17;   // `lbl_LEDNum`
inline constexpr int kTermFirstType = 18;  // items of `cb_LEDMode`: "RGB LED", "Sync LED", "ZK LED"
inline constexpr int kTermModeBoxes = 33;  // `gbBreathModeEn`
inline constexpr int kTermCpi = 34;        // `gbCPI`
inline constexpr int kTermCpiSteps = 35;
inline constexpr int kTermCurrentCpi = 36;
inline constexpr int kTermFirstLevel = 37;         // `lbl_CPI1` .. `lbl_CPI8`
inline constexpr int kTermColours = 58;            // `gbLEDColor`
inline constexpr int kTermFirstColour = 59;        // `lbl_Col1R` .. `lbl_Col10B`
inline constexpr int kTermCpiColours = 89;         // `gbCPIColor`
inline constexpr int kTermBreath = 90;             // `gbLEDBreath`
inline constexpr int kTermFirstBreath = 91;        // `lbl_Lower` .. `lbl_StepTime`
inline constexpr int kTermFirstSwitchColour = 112; // `lbl_Profile1Color` .. `lbl_Profile3Color`
inline constexpr int kTermFirstColourItem = 115;   // "Color 1" .. "Color 10", "Fixed Color"
inline constexpr int kTermRate = 126;
inline constexpr int kTermProfile = 130;
inline constexpr int kTermFirstProfileItem = 131; // "Office Mode", "Gaming Mode", "Profile 3"
inline constexpr int kTermProfileColour = 134;

// The groups' text size: small enough for the ten colour rows to fit the area.
inline constexpr int kPointSize = 8;
inline constexpr int kTitle = 18; // group contents start below the group's title
// Places inside kOperatorLightingArea. `gbCPI` has one row per level; `gbCPIColor` beside it
// keeps each level's colour on the same row, under the report rate.
inline constexpr int kCpiRow = 19;
inline constexpr QRect kCpiGroup{0, 0, 140, 212};
inline constexpr QRect kRateRow{144, 8, 248, 18};
inline constexpr QRect kCpiColourGroup{144, 2 * kCpiRow, 248, 174};
// Under them: the profile lists on the left, the mode groups on the right, then the colour table.
inline constexpr QRect kProfileLists{0, 218, 200, 22}; // the first row; one row every 22 pixels
inline constexpr int kListLabelWidth = 112;
inline constexpr QRect kModeGroup{204, 216, 188, 46};
inline constexpr QRect kModeBoxGroup{204, 264, 188, 76};
inline constexpr QRect kColourGroup{0, 342, 392, 182};
// Places inside kEngineerLedArea.
inline constexpr QRect kBreathGroup{0, 0, 250, 134};
inline constexpr QRect kTypeGroup{0, 140, 250, 72};

QString named(const char* pattern, int n);
// `<prefix><n>R`, `<prefix><n>G` or `<prefix><n>B`: the colour edits and their labels.
QString channelName(const char* prefix, int n, int channel);

template <typename T>
T* create(QWidget* parent, const QString& name, const QRect& at)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(at);
    return widget;
}

// A decimal edit of up to `digits` digits.
TIntEdit* decimalEdit(QWidget* parent, const QString& name, const QRect& at, int digits);
// A group named `name` at `inArea` inside `area` of `tab`.
QGroupBox* group(QWidget* tab, const char* name, const QRect& inArea, const QRect& area);

// Fills `list` with `texts`, keeping its choice (the caller draws the state afterwards anyway).
void setItems(QComboBox* list, const QStringList& texts);
QStringList termItems(const tarvik::ui::PageHost& window, int first, int count);
// The caption of control `name` (a group's title or a label's text): engineer term `term`.
void setTermCaption(tarvik::ui::PageHost& window, const QString& name, int term);
// The controls named in `names` take the groups' compact font.
void setCompactFont(tarvik::ui::PageHost& window, const QStringList& names);

// The three channel edits `<prefix><n>R`, `G`, `B` show `colour`.
void showColour(const tarvik::ui::PageHost& window, const char* prefix, int n, const config::Rgb& colour);

NumberEdit* edit(const tarvik::ui::PageHost& window, const QString& name);
QComboBox* list(const tarvik::ui::PageHost& window, const QString& name);

// The edit's value; above `limit` its text becomes the limit, as the edit then shows what is sent.
std::uint32_t clampedValue(NumberEdit* field, std::uint32_t limit);

// The screen is being filled: the handlers send nothing.
bool refreshing(tarvik::ui::PageHost& window);
// An LED change of the engineer groups into the shared state and to the mouse; false for none.
bool takeLed(tarvik::ui::PageHost& window, const Result<sensor::LedChange>& change);

} // namespace tarvik::engineer::ui::lighting
