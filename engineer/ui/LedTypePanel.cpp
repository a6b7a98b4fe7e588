/*
 * Builds and drives the engineer tab's LED type group: a type list that stays hidden until the
 * engineer's hidden mode is open, and an LED count list whose rows follow the current type.
 * `applyLayout` fills the captions and type items from engineer terms, and `drawLed` copies
 * `ShellState::led` onto the two lists. A user's choice goes through the sensor LED logic into the
 * shared state and to the mouse. A new type also writes that type's defaults while the parameter
 * tabs are disabled, then redraws every lighting group through `m_drawLed`.
 */
#include "engineer/ui/LedTypePanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"
#include "engineer/ui/LightingGroupsShared.h"
#include "sensor/ui/SensorWrites.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;

namespace {

constexpr int kTypeCount = 3;

const HintTexts kTypeHint{"LED type (changing it writes the built-in defaults) and the number of ZK LEDs.",
                          "LED灯类型（更改后写入默认参数）及智控灯数量。",
                          "LED燈類型（更改後寫入預設參數）及智控燈數量。"};

} // namespace

void LedTypePanel::build(PageHost& window, QWidget* tab)
{
    QGroupBox* type = group(tab, "suiGroupBox1", kTypeGroup, kEngineerLedArea);
    setGroupHint(window, type, kTypeHint);
    // The LED type is the engineer's alone: hidden until the hidden mode is opened with the
    // engineer's code.
    create<QLabel>(type, QStringLiteral("lbl_LEDMode"), {6, 18, 110, 18})->hide();
    // The list is created empty; its three type items arrive in `applyLayout`, and
    // `hiddenModeChanged` shows it together with its label.
    auto* types = create<QComboBox>(type, QStringLiteral("cb_LEDMode"), {120, 18, 120, 20});
    types->hide();
    QObject::connect(types, &QComboBox::activated, type,
                     [this, &window](int item) { typeChosen(window, item); });
    create<QLabel>(type, QStringLiteral("lbl_LEDNum"), {6, 44, 110, 18});
    auto* count = create<QComboBox>(type, QStringLiteral("cb_LEDNum"), {120, 44, 50, 20});
    // Item k stands for k + 1 LEDs, which is why `drawLed` selects `ledCount - 1` and
    // `ledCountChosen` sends `item + 1`.
    count->addItems(numberItems(8));
    QObject::connect(count, &QComboBox::activated, type,
                     [this, &window](int item) { ledCountChosen(window, item); });
}

void LedTypePanel::applyLayout(PageHost& window)
{
    setCompactFont(window, {QStringLiteral("suiGroupBox1")});
    setTermCaption(window, QStringLiteral("suiGroupBox1"), kTermLedSetting);
    setTermCaption(window, QStringLiteral("lbl_LEDMode"), kTermLedType);
    setTermCaption(window, QStringLiteral("lbl_LEDNum"), kTermLedCount);
    // Terms `kTermFirstType` to `kTermFirstType + 2` become the items, and `setItems` keeps the
    // chosen type across a language change.
    setItems(list(window, QStringLiteral("cb_LEDMode")), termItems(window, kTermFirstType, kTypeCount));
}

void LedTypePanel::drawLed(PageHost& window) const
{
    const sensor::LedControls& led = window.state().led;
    // The `LedType` value doubles as the list index, the same mapping `typeChosen` casts back
    // from.
    list(window, QStringLiteral("cb_LEDMode"))->setCurrentIndex(static_cast<int>(led.type));
    // The label and its list appear only for types whose settings show an LED count.
    for (const char* name : {"lbl_LEDNum", "cb_LEDNum"})
        window.control(QLatin1String(name))->setVisible(sensor::ledTypeSettings(led.type).ledCountShown);
    // For example, 3 LEDs selects item 2; a count of 0 gives index -1, which leaves no item
    // selected.
    list(window, QStringLiteral("cb_LEDNum"))->setCurrentIndex(led.ledCount - 1);
}

void LedTypePanel::hiddenModeChanged(PageHost& window, bool engineerUnlocked)
{
    window.control(QStringLiteral("lbl_LEDMode"))->setVisible(engineerUnlocked);
    window.control(QStringLiteral("cb_LEDMode"))->setVisible(engineerUnlocked);
}

void LedTypePanel::typeChosen(PageHost& window, int item)
{
    shell::ShellState& state = window.state();
    // Skips activations fired while the screen is filled, and any index outside the three types.
    if (refreshing(window) || item < 0 || item >= kTypeCount)
        return;
    const auto type = static_cast<sensor::LedType>(item);
    // Choosing the type in effect again is no change: the defaults would wipe the macros for nothing.
    if (type == state.led.type)
        return;
    auto* tabs = window.control<QTabWidget>(QStringLiteral("Pg_Parameter"));
    // The parameter tabs stay disabled from the rewrite until the defaults are written, and are
    // enabled again at the end.
    tabs->setEnabled(false);
    // Rewrites `dataBuf` and the LED state from the new type's built-in settings and returns the
    // change to apply.
    const sensor::LedChange change = sensor::changeLedType(state.config.dataBuf, state.led, type);
    state.ledTypeText = std::string(config::ledTypeText(type));
    state.packageItem = sensor::ledTypeSettings(type).packageItem;
    // The change must reach the shared state before the redraw below, or the groups would show the
    // old type.
    sensor::ui::takeLedChange(window, change);
    // Redraws every lighting group, not just this one, because the defaults touch colours, modes
    // and profiles too.
    m_drawLed(window);
    // The new type's built-in image is written and the mouse is read again.
    window.TLDefaultParameter();
    tabs->setEnabled(true);
}

void LedTypePanel::ledCountChosen(PageHost& window, int item)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    // Item 0 asks for 1 LED; when `chooseLedCount` yields no change, `takeLed` writes nothing.
    takeLed(window, sensor::chooseLedCount(state.config.dataBuf, state.led, item + 1));
}

} // namespace tarvik::engineer::ui
