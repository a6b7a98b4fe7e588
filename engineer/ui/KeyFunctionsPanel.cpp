/*
 * Builds and drives the operator tab's key functions: the AIM CPI step, the button-effect switch,
 * the LED-mode chord, the office/game mode switch and the gun-mode box. build lays them out in
 * rows of the operator key area and connects each one to its handler. applyLayout sets the font
 * and the captions and items from engineer terms, and show selects items from DataBuf, the LED
 * state and the shared combo choices. Each handler asks the buttons or sensor code for a rewrite,
 * commits the new DataBuf and writes through the shared keys, and redraws the button grids. A
 * failed rewrite shows its message and restores the lists.
 */
#include "engineer/ui/KeyFunctionsPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ui/KeyPageView.h"
#include "transfer/ConfigTransfer.h"
#include "engineer/ui/ButtonGridPanel.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"
#include "sensor/Led.h"
#include "sensor/ui/AdvancedPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

// One row each from the top of the key area.
constexpr int kRowStep = 26;
// The caption is 180 pixels wide and the list starts 4 pixels after it, at 184, running to the
// area's right edge.
constexpr int kCaptionWidth = 180;
constexpr int kListLeft = 184;

// Engineer term numbers. A list's item terms follow its caption term, so the button effect's two
// items read terms 110 and 111.
constexpr int kAimTerm = 108;
constexpr int kButtonEffectTerm = 109; // 110, 111 its items
constexpr int kLedChordTerm = 96;      // 97, 98 its items
constexpr int kModeSwitchTerm = 99;    // 100 .. 106 its items
constexpr int kGunModeTerm = 107;

// A list of the key functions: its caption label, the list, and the first of its item terms.
struct KeyList
{
    const char* caption;
    const char* list;
    int captionTerm;
    int firstItemTerm;
    // items is the number of list entries, each read from firstItemTerm plus its index. row is
    // multiplied by kRowStep to give the y offset in the area.
    int items;
    int row;
};
constexpr KeyList kButtonEffectList{"lbl_BtnEFT", "cb_BtnEFT", kButtonEffectTerm, 110, 2, 1};
constexpr KeyList kLedChordList{"lbl_ChangeLEDMode", "cb_ChangeLEDModeFun", kLedChordTerm, 97, 2, 2};
constexpr KeyList kModeSwitchList{
    "lbl_ChangeFireFun", "cb_ChangeFireFun", kModeSwitchTerm, 100, buttons::kModeSwitchChoiceCount, 3};
// build and applyLayout walk these three lists in this order, and build's hint array is indexed in
// the same order.
constexpr KeyList kTermLists[] = {kButtonEffectList, kLedChordList, kModeSwitchList};
// The AIM list and the gun-mode box sit in rows 0 and 4, around the term lists in rows 1 to 3.
// With kRowStep 26, the gun-mode box is 104 pixels down.
constexpr int kAimRow = 0;
constexpr int kGunModeRow = 4;

constexpr HintTexts kAimHint{"The CPI an AIM key drops the sensor to while it is held (all profiles).",
                             "按住瞄准键时传感器降到的CPI值(所有按键模式)。",
                             "按住瞄準鍵時感測器降到的CPI值(所有按鍵模式)。"};
constexpr HintTexts kButtonEffectHint{"Whether the LEDs flash on a button press outside the game mode.",
                                      "非游戏模式下按键时LED灯是否闪烁。",
                                      "非遊戲模式下按鍵時LED燈是否閃爍。"};
constexpr HintTexts kLedChordHint{"'Back' and 'Right Key' pressed together switch the LED mode.",
                                  "同时按'后退'和'右键'切换LED灯模式。",
                                  "同時按'後退'和'右鍵'切換LED燈模式。"};
constexpr HintTexts kModeSwitchHint{
    "The button held (or the chord pressed) that switches between office and game mode.",
    "长按某键(或按组合键)在办公模式与游戏模式之间切换。",
    "長按某鍵(或按組合鍵)在辦公模式與遊戲模式之間切換。"};
constexpr HintTexts kGunModeHint{"Gun keys switch between office and game mode too.",
                                 "枪键也可切换办公模式与游戏模式。", "槍鍵也可切換辦公模式與遊戲模式。"};

// Offsets a geometry by the area's top-left. For example, x 184 at row 2 in an area at (10, 40)
// gives (194, 92).
QRect inArea(const QRect& area, int x, int y, int width, int height)
{
    return {area.x() + x, area.y() + y, width, height};
}

// The lookup is by object name, so a list is found only after build has named it.
QComboBox* list(PageHost& window, const char* name)
{
    return window.control<QComboBox>(QLatin1String(name));
}

} // namespace

void KeyFunctionsPanel::build(PageHost& window, QWidget* sheet)
{
    const QRect& area = kOperatorKeyArea;
    // Each list gets a caption on its left with the same hint on both. Both widgets go into
    // m_widgets so that applyLayout can set their font.
    auto addList = [&](const char* captionName, const char* listName, int row, const HintTexts& hint) {
        auto* caption = new QLabel(sheet);
        caption->setObjectName(QLatin1String(captionName));
        caption->setGeometry(inArea(area, 0, row * kRowStep, kCaptionWidth, kOperatorRowHeight));
        auto* box = new QComboBox(sheet);
        box->setObjectName(QLatin1String(listName));
        box->setGeometry(
            inArea(area, kListLeft, row * kRowStep, area.width() - kListLeft, kOperatorRowHeight));
        setGroupHint(window, caption, hint);
        setGroupHint(window, box, hint);
        m_widgets.insert(m_widgets.end(), {caption, box});
        return box;
    };
    QComboBox* aim = addList("lbl_AIM", "cb_AIM", kAimRow, kAimHint);
    // The AIM items follow the CPI table in order, so item i stands for step i + 1 in the handler.
    for (const std::uint16_t cpi : config::kCpiValueTable)
        aim->addItem(QString::number(cpi));
    QObject::connect(aim, &QComboBox::activated, sheet,
                     [this, &window](int item) { cb_AIMChange(window, item); });

    const HintTexts* hints[] = {&kButtonEffectHint, &kLedChordHint, &kModeSwitchHint};
    for (std::size_t i = 0; i < std::size(kTermLists); ++i) {
        const KeyList& entry = kTermLists[i];
        QComboBox* box = addList(entry.caption, entry.list, entry.row, *hints[i]);
        // The items are created empty and applyLayout gives them their texts, so their count has
        // to match entry.items.
        for (int item = 0; item < entry.items; ++item)
            box->addItem(QString());
    }
    QObject::connect(list(window, kButtonEffectList.list), &QComboBox::activated, sheet,
                     [this, &window](int item) { cb_BtnEFTChange(window, item); });
    QObject::connect(list(window, kLedChordList.list), &QComboBox::activated, sheet,
                     [this, &window](int item) { cb_ChangeLEDModeFunChange(window, item); });
    QObject::connect(list(window, kModeSwitchList.list), &QComboBox::activated, sheet,
                     [this, &window](int item) { cb_ChangeFireFunChange(window, item); });

    auto* gunMode = new QCheckBox(sheet);
    gunMode->setObjectName(QStringLiteral("cb_IsGunFireMode"));
    gunMode->setGeometry(inArea(area, 0, kGunModeRow * kRowStep, area.width(), kOperatorRowHeight));
    setGroupHint(window, gunMode, kGunModeHint);
    m_widgets.push_back(gunMode);
    // Only a person's click applies the box; the screen's own fills leave DataBuf alone.
    QObject::connect(gunMode, &QCheckBox::clicked, sheet,
                     [this, &window](bool checked) { cb_IsGunFireModeClick(window, checked); });
}

void KeyFunctionsPanel::applyLayout(PageHost& window)
{
    const QFont font = engineerFont();
    for (QWidget* widget : m_widgets)
        widget->setFont(font);
    window.control<QLabel>(QStringLiteral("lbl_AIM"))->setText(engineerTerm(window, kAimTerm));
    for (const KeyList& entry : kTermLists) {
        window.control<QLabel>(QLatin1String(entry.caption))
            ->setText(engineerTerm(window, entry.captionTerm));
        QComboBox* box = list(window, entry.list);
        for (int item = 0; item < entry.items; ++item)
            box->setItemText(item, engineerTerm(window, entry.firstItemTerm + item));
    }
    window.control<QCheckBox>(QStringLiteral("cb_IsGunFireMode"))
        ->setText(engineerTerm(window, kGunModeTerm));
}

void KeyFunctionsPanel::show(PageHost& window)
{
    const shell::ShellState& state = window.state();
    showComboChoices(window);
    // aimStepShown yields a 1-based step when there is one, so a step of 3 selects item 2.
    // Otherwise the list keeps the item it last showed.
    if (const auto aim = buttons::aimStepShown(state.config.dataBuf, m_shared.names(window),
                                               window.language(), std::nullopt))
        m_aimItem = *aim - 1;
    list(window, "cb_AIM")->setCurrentIndex(m_aimItem);
    // The LED state's button-effect value is used directly as the list index.
    list(window, kButtonEffectList.list)->setCurrentIndex(state.led.buttonEffect);
}

void KeyFunctionsPanel::showComboChoices(PageHost& window)
{
    const buttons::ComboChoices& choices = m_shared.keys.comboChoices();
    list(window, kLedChordList.list)->setCurrentIndex(choices.ledModeChord ? 1 : 0);
    list(window, kModeSwitchList.list)->setCurrentIndex(choices.modeSwitch);
    window.control<QCheckBox>(QStringLiteral("cb_IsGunFireMode"))->setChecked(choices.gunFireMode);
}

void KeyFunctionsPanel::cb_AIMChange(PageHost& window, int item)
{
    window.HideAllMenu();
    // Items are 0-based and steps are 1-based, so item 0 writes step 1.
    const int step = item + 1;
    auto rewrite = buttons::rewriteAimStep(window.state().config.dataBuf, m_shared.names(window),
                                           window.language(), step);
    // The rewrite ends in one of three ways: an error, which is shown; no rewrite, when no button
    // carries the AIM key; or a new DataBuf with its writes.
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        return;
    }
    if (!*rewrite) {
        // During a refresh the list is left as it is and no message is shown.
        if (window.state().refreshing)
            return;
        // No button carries the AIM key: the list keeps its step and the user is asked to set one.
        list(window, "cb_AIM")->setCurrentIndex(m_aimItem);
        window.showMessage(QStringLiteral("Please select a AIM Key in Profile1 to Profile3!"));
        return;
    }
    // m_aimItem changes only after a rewrite succeeds, so a refused choice can fall back to it.
    m_aimItem = item;
    m_shared.keys.commit(window, (*rewrite)->dataBuf, (*rewrite)->writes);
    // The Advanced page shows the same step, and the grids show the rewritten buttons.
    m_shared.advanced.showAimStep(window, step);
    m_grids.show(window);
}

void KeyFunctionsPanel::cb_BtnEFTChange(PageHost& window, int item)
{
    shell::ShellState& state = window.state();
    // An empty result leaves everything unchanged. Otherwise the new LED controls replace the
    // state's even when the register writes are not sent.
    auto change = sensor::chooseButtonEffect(state.config.dataBuf, state.led, item);
    if (!change)
        return;
    state.led = change->controls;
    if (!state.refreshing && window.usableMouse() && state.deviceStorageKind)
        (void)config::SendRegisterWrites(window.protocol(), change->writes); // failures are not reported
}

void KeyFunctionsPanel::applyCombo(PageHost& window, const Result<buttons::ComboRewrite>& rewrite)
{
    // On error the lists are set back from the shared choices, which undoes the user's pick on
    // screen.
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        showComboChoices(window);
        return;
    }
    // The choices are stored before the commit, so the redraw that commit triggers shows them.
    m_shared.keys.setComboChoices(window, rewrite->choices);
    showComboChoices(window);
    m_shared.keys.commit(window, rewrite->dataBuf, rewrite->writes);
    m_grids.show(window);
}

void KeyFunctionsPanel::cb_ChangeLEDModeFunChange(PageHost& window, int item)
{
    buttons::ComboChoices choices = m_shared.keys.comboChoices();
    // Item 1 turns the chord on; any other item turns it off.
    choices.ledModeChord = item == 1;
    // The rewrite receives the low byte of the profile switch offset, so an offset of 0x1234
    // passes 0x34.
    applyCombo(window, buttons::applyLedModeChord(window.state().config.dataBuf, m_shared.names(window),
                                                  window.language(), choices,
                                                  window.state().led.profileSwitch.offset & 0xFF));
}

void KeyFunctionsPanel::cb_ChangeFireFunChange(PageHost& window, int item)
{
    buttons::ComboChoices choices = m_shared.keys.comboChoices();
    // The item index is used as the mode-switch choice itself.
    choices.modeSwitch = item;
    applyCombo(window, buttons::applyModeSwitch(window.state().config.dataBuf, m_shared.names(window),
                                                window.language(), choices,
                                                window.state().led.profileSwitch.offset & 0xFF));
}

void KeyFunctionsPanel::cb_IsGunFireModeClick(PageHost& window, bool checked)
{
    buttons::ComboChoices choices = m_shared.keys.comboChoices();
    choices.gunFireMode = checked;
    applyCombo(window, buttons::applyGunFireMode(window.state().config.dataBuf, m_shared.names(window),
                                                 window.language(), choices));
}

} // namespace tarvik::engineer::ui
