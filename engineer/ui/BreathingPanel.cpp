/*
 * Builds and drives the breathing group as a column of five labelled decimal edits. The first four
 * show DataBuf's breathing fields and the fifth shows the step time from the LED state, each
 * redrawn on its own path. Each edit's textEdited signal calls breathingTyped with its field
 * index. That method clamps the typed value, gets a new LED state from the sensor functions and
 * hands it to takeLed, and it does nothing while the screen is being refreshed.
 */
#include "engineer/ui/BreathingPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/LightingGroupsShared.h"

#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;

namespace {

// The breathing edits in field order (bytes 48 to 56): the four 16-bit values, then the step time.
constexpr const char* kBreathNames[] = {"Lower", "Upper", "LowerTime", "UpperTime", "StepTime"};
constexpr int kBreathFields = static_cast<int>(std::size(kBreathNames));
// The step time is the last field and is handled apart from the others: 3 digits, its own limit,
// and read from the LED state.
constexpr int kStepTimeField = kBreathFields - 1;

const HintTexts kBreathHint{"Breathing: lowest and highest brightness, the time at each, and the step time.",
                            "呼吸效果：亮度最小值、最大值、全灭与全亮时间及步进时间。",
                            "呼吸效果：亮度最小值、最大值、全滅與全亮時間及步進時間。"};

// Example: ("edt_", 4) gives "edt_StepTime".
QString breathName(const char* prefix, int field)
{
    return QLatin1String(prefix) + QLatin1String(kBreathNames[field]);
}

} // namespace

void BreathingPanel::build(PageHost& window, QWidget* tab)
{
    QGroupBox* breath = group(tab, "gbLEDBreath", kBreathGroup, kEngineerLedArea);
    setGroupHint(window, breath, kBreathHint);
    for (int field = 0; field < kBreathFields; ++field) {
        // Rows are 22 pixels apart starting at 18, so the step time (field 4) sits at y 106.
        const int y = 18 + field * 22;
        create<QLabel>(breath, breathName("lbl_", field), {6, y, 110, 18});
        auto* value =
            decimalEdit(breath, breathName("edt_", field), {120, y, 60, 18}, field == kStepTimeField ? 3 : 5);
        // `field` is captured by value so each edit reports its own index. The group is the
        // context object, so the connection ends with it.
        QObject::connect(value, &QLineEdit::textEdited, breath,
                         [this, &window, field] { breathingTyped(window, field); });
    }
}

void BreathingPanel::applyLayout(PageHost& window)
{
    setCompactFont(window, {QStringLiteral("gbLEDBreath")});
    setTermCaption(window, QStringLiteral("gbLEDBreath"), kTermBreath);
    // The labels' terms run consecutively from kTermFirstBreath in field order.
    for (int field = 0; field < kBreathFields; ++field)
        setTermCaption(window, breathName("lbl_", field), kTermFirstBreath + field);
}

void BreathingPanel::draw(PageHost& window) const
{
    const config::Breathing b = config::breathing(window.state().config.dataBuf);
    const int values[] = {b.lower, b.upper, b.lowerTime, b.upperTime};
    // Stops before the step time, which drawLed fills, so DataBuf and LED state can be redrawn
    // independently.
    for (int field = 0; field < kStepTimeField; ++field)
        edit(window, breathName("edt_", field))->setValue(values[field]);
}

void BreathingPanel::drawLed(PageHost& window) const
{
    edit(window, breathName("edt_", kStepTimeField))->setValue(window.state().led.stepTime);
}

void BreathingPanel::breathingTyped(PageHost& window, int field)
{
    // Without this guard, the setValue calls in draw and drawLed would send the values straight
    // back to the mouse.
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    NumberEdit* value = edit(window, breathName("edt_", field));
    if (field == kStepTimeField) {
        takeLed(window, sensor::typeStepTime(state.config.dataBuf, state.led,
                                             clampedValue(value, sensor::kMaxStepTime)));
        return;
    }
    // Fields 0 to 3 are cast directly to BreathingField, so kBreathNames must keep the same order
    // as that enum.
    takeLed(window, sensor::typeBreathingValue(state.config.dataBuf, state.led,
                                               static_cast<sensor::BreathingField>(field),
                                               clampedValue(value, sensor::kMaxBreathingValue)));
}

} // namespace tarvik::engineer::ui
