/*
 * Builds and drives the LED mode groups: a list of the mode in effect and a check box for each
 * mode code, marking the modes offered. build connects the list's activation and each box's click
 * to the handlers. drawLed rebuilds the box captions, visibility and ticks, and the whole list,
 * from the LED state. Each handler passes its change to the sensor code and stores the result with
 * takeLed. It then calls the drawLed callback so that every lighting group shows the new state.
 */
#include "engineer/ui/LedModePanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"
#include "engineer/ui/LightingGroupsShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

const HintTexts kModeHint{"The LED mode in effect, among the modes offered.",
                          "从已启用的模式中选择当前LED灯模式。", "從已啟用的模式中選擇目前LED燈模式。"};
const HintTexts kModeBoxHint{"The LED modes the mouse offers.", "勾选鼠标可切换的LED灯模式。",
                             "勾選滑鼠可切換的LED燈模式。"};

} // namespace

void LedModePanel::build(PageHost& window, QWidget* tab)
{
    const QRect& area = kOperatorLightingArea;
    QGroupBox* modes = group(tab, "gbLEDMode", kModeGroup, area);
    setGroupHint(window, modes, kModeHint);
    create<QLabel>(modes, QStringLiteral("lbl_BreMode"), {6, kTitle, 64, 20});
    auto* mode = create<QComboBox>(modes, QStringLiteral("cb_BreMode"), {70, kTitle, 112, 20});
    QObject::connect(mode, &QComboBox::activated, modes,
                     [this, &window](int item) { modeChosen(window, item); });

    QGroupBox* boxes = group(tab, "gbBreathModeEn", kModeBoxGroup, area);
    setGroupHint(window, boxes, kModeBoxHint);
    for (int code = 0; code < sensor::kModeCodeCount; ++code) {
        // The boxes sit in two columns 92 pixels wide with rows 18 pixels high, so code 3 lands in
        // column 1, row 1, at (96, kTitle + 18).
        auto* box = create<QCheckBox>(boxes, named("cb_Mode%1", code),
                                      {4 + code % 2 * 92, kTitle + code / 2 * 18, 92, 18});
        QObject::connect(box, &QCheckBox::clicked, boxes,
                         [this, &window, code](bool ticked) { modeTicked(window, code, ticked); });
    }
}

void LedModePanel::applyLayout(PageHost& window)
{
    setCompactFont(window, {QStringLiteral("gbLEDMode"), QStringLiteral("gbBreathModeEn")});
    setTermCaption(window, QStringLiteral("gbLEDMode"), kTermLedSetting);
    setTermCaption(window, QStringLiteral("lbl_BreMode"), kTermModeList);
    setTermCaption(window, QStringLiteral("gbBreathModeEn"), kTermModeBoxes);
}

void LedModePanel::drawLed(PageHost& window) const
{
    const sensor::LedControls& led = window.state().led;
    for (int code = 0; code < sensor::kModeCodeCount; ++code) {
        auto* box = window.control<QCheckBox>(named("cb_Mode%1", code));
        const sensor::LedModeRow* mode = sensor::ledMode(led.type, code);
        // A code for which the LED type has no mode is hidden, but its tick is still set from the
        // state.
        box->setVisible(mode != nullptr);
        box->setText(mode ? engineerTerm(window, mode->term) : QString());
        box->setChecked(led.ticked[static_cast<std::size_t>(code)]);
    }
    QComboBox* modes = list(window, QStringLiteral("cb_BreMode"));
    // The list is cleared and refilled on each draw from modeList. An unticked entry shows the
    // no-mode text in place of its term.
    modes->clear();
    for (const sensor::ModeEntry& entry : sensor::modeList(led))
        modes->addItem(entry.ticked ? engineerTerm(window, entry.term) : qs(sensor::kNoModeText));
    // With no mode item the index is -1, which leaves the list with nothing selected.
    modes->setCurrentIndex(led.modeItem.value_or(-1));
}

void LedModePanel::modeChosen(PageHost& window, int item)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::chooseModeItem(state.config.dataBuf, state.led, item));
    m_drawLed(window); // an entry reading "------" changes nothing: the mode in effect stays chosen
}

void LedModePanel::modeTicked(PageHost& window, int code, bool ticked)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::tickMode(state.config.dataBuf, state.led, code, ticked));
    m_drawLed(window);
}

} // namespace tarvik::engineer::ui
