#include "engineer/ui/OperatorKeysView.h"

#include "window/ui/MainWindow.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ButtonRewrites.h"
#include "buttons/ui/ButtonMenuView.h"
#include "buttons/ui/KeyCaptureDialog.h"
#include "buttons/ui/KeyPageView.h"
#include "transfer/ConfigTransfer.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"
#include "sensor/Led.h"
#include "sensor/ui/AdvancedPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::qs;
using tarvik::ui::MainWindow;
using tarvik::ui::RefreshStep;

namespace {

// --- Places inside `ts_Operator` ------------------------------------------------------------------

constexpr int kRowHeight = 22;
constexpr int kRowStep = 26;
constexpr int kCaptionWidth = 180;
constexpr int kListLeft = 184;
// The key functions, one row each from the top of their area, then the two groups.
constexpr QRect kFireModeGroup{0, 130, 400, 118};
constexpr QRect kTestGroup{0, 254, 400, 50};
// Inside `gbFireMode`: the column captions, then one row per fire key.
constexpr int kFireHeaderTop = 16;
constexpr int kFireFirstRow = 38;
constexpr int kFireRowStep = 25;
constexpr int kFireCaptionLeft = 8, kFireCaptionWidth = 90;
constexpr int kFireCountLeft = 100, kFireCountWidth = 60;
constexpr int kFireTimeLeft = 170, kFireTimeWidth = 76;
constexpr int kFireContinueLeft = 256, kFireContinueWidth = 140;
// The button tables, one above the other, buttons 1 to 6 left and 7 to 12 right.
constexpr int kGridHeight = 168;
constexpr int kGridStep = 178;
constexpr int kGridFirstRow = 20;
constexpr int kGridRowStep = 24;
constexpr int kGridRows = 6;
constexpr int kGridColumnStep = 204;
constexpr int kGridNumberWidth = 26;
constexpr int kGridButtonWidth = 172;

// --- Captions (terms of `EngineerTermTable`) -------------------------------------------------------

constexpr int kAimTerm = 108;
constexpr int kButtonEffectTerm = 109; // 110, 111 its items
constexpr int kLedChordTerm = 96;      // 97, 98 its items
constexpr int kModeSwitchTerm = 99;    // 100 .. 106 its items
constexpr int kGunModeTerm = 107;
constexpr int kFireModeTerm = 45;
constexpr int kFireCountTerm = 46; // 46 .. 48 the three fire keys
constexpr int kFireRepeatTerm = 49;
constexpr int kFireTimeTerm = 50;
constexpr int kFireContinueTerm = 51;
constexpr int kTestTerm = 135;
constexpr int kProfileTestTerm = 136;
constexpr int kFirstGridTerm = 131; // 131 .. 133 the three tables

// A list of the key functions: its caption label, the list, and the first of its item terms.
struct KeyList
{
    const char* caption;
    const char* list;
    int captionTerm;
    int firstItemTerm;
    int items;
    int row;
};
constexpr KeyList kButtonEffectList{"lbl_BtnEFT", "cb_BtnEFT", kButtonEffectTerm, 110, 2, 1};
constexpr KeyList kLedChordList{"lbl_ChangeLEDMode", "cb_ChangeLEDModeFun", kLedChordTerm, 97, 2, 2};
constexpr KeyList kModeSwitchList{
    "lbl_ChangeFireFun", "cb_ChangeFireFun", kModeSwitchTerm, 100, buttons::kModeSwitchChoiceCount, 3};
constexpr KeyList kTermLists[] = {kButtonEffectList, kLedChordList, kModeSwitchList};
constexpr int kAimRow = 0;
constexpr int kGunModeRow = 4;

// The boxes of `gbTest`, which no operation changes; the first one's caption is a term.
constexpr const char* kTestBoxes[] = {"cb_ProfileTest", "cb_CPITest", "cb_CPIITest", "cb_CPIDTest"};
constexpr const char* kTestCaptions[] = {nullptr, "CPI", "CPI +", "CPI -"};
constexpr int kTestBoxWidths[] = {160, 66, 72, 72};

// --- Hints ------------------------------------------------------------------------------------------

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
constexpr HintTexts kFireModeHint{
    "Rapid-fire keys: clicks per press (1 to 15), interval in ms (up to 4094), or repeat while held.",
    "连击键: 每次按下的连击次数(1到15), 间隔毫秒(最大4094), 或按住持续连发。",
    "連擊鍵: 每次按下的連擊次數(1到15), 間隔毫秒(最大4094), 或按住持續連發。"};
constexpr HintTexts kTestHint{"Shows which CPI and profile keys the firmware detects; not editable here.",
                              "显示固件侦测到的CPI与按键模式切换键; 此处不可修改。",
                              "顯示韌體偵測到的CPI與按鍵模式切換鍵; 此處不可修改。"};
constexpr HintTexts kGridHint{
    "The function of each button in this profile; click a button to choose another.",
    "本按键模式下每个按键的功能; 点击按键选择其它功能。",
    "本按鍵模式下每個按鍵的功能; 點擊按鍵選擇其他功能。"};

QString slotName(const char* prefix, GridSlot slot)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(slotNumber(slot));
}

QWidget* operatorSheet(MainWindow& window) { return window.control(QStringLiteral("ts_Operator")); }

QRect inArea(const QRect& area, int x, int y, int width, int height)
{
    return {area.x() + x, area.y() + y, width, height};
}

QComboBox* list(MainWindow& window, const char* name)
{
    return window.control<QComboBox>(QLatin1String(name));
}

QComboBox* fireCount(MainWindow& window, int k)
{
    return window.control<QComboBox>(QStringLiteral("cb_Fire%1Count").arg(k));
}
NumberEdit* fireTime(MainWindow& window, int k)
{
    return static_cast<NumberEdit*>(window.control<QLineEdit>(QStringLiteral("edt_Fire%1Time").arg(k)));
}
QCheckBox* fireContinue(MainWindow& window, int k)
{
    return window.control<QCheckBox>(QStringLiteral("cb_Fire%1Continue").arg(k));
}

} // namespace

void showPackageRows(MainWindow& window, unsigned packageItem)
{
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = kFirstPackageRow; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            const bool shown = gridRowShown(button, packageItem);
            window.control(slotName("lbl_Key", slot))->setVisible(shown);
            window.control(slotName("btn_Key", slot))->setVisible(shown);
        }
}

OperatorKeysView::OperatorKeysView(buttons::ui::KeyPageView& keys, sensor::ui::AdvancedPageView& advanced)
    : m_keys(keys), m_advanced(advanced)
{
}

void OperatorKeysView::build(MainWindow& window)
{
    QWidget* sheet = operatorSheet(window);
    buildKeyFunctions(window, sheet);
    buildFireMode(window, sheet);
    buildTest(window, sheet);
    buildGrids(window, sheet);
    m_menu = buttons::ui::ButtonMenuView::sharedOn(window.page(shell::Page::Engineer));
    connectMenu(window);
}

void OperatorKeysView::buildKeyFunctions(MainWindow& window, QWidget* sheet)
{
    const QRect& area = kOperatorKeyArea;
    auto addList = [&](const char* captionName, const char* listName, int row, const HintTexts& hint) {
        auto* caption = new QLabel(sheet);
        caption->setObjectName(QLatin1String(captionName));
        caption->setGeometry(inArea(area, 0, row * kRowStep, kCaptionWidth, kRowHeight));
        auto* box = new QComboBox(sheet);
        box->setObjectName(QLatin1String(listName));
        box->setGeometry(inArea(area, kListLeft, row * kRowStep, area.width() - kListLeft, kRowHeight));
        setGroupHint(window, caption, hint);
        setGroupHint(window, box, hint);
        m_widgets.insert(m_widgets.end(), {caption, box});
        return box;
    };
    QComboBox* aim = addList("lbl_AIM", "cb_AIM", kAimRow, kAimHint);
    for (const std::uint16_t cpi : config::kCpiValueTable)
        aim->addItem(QString::number(cpi));
    QObject::connect(aim, &QComboBox::activated, sheet,
                     [this, &window](int item) { cb_AIMChange(window, item); });

    const HintTexts* hints[] = {&kButtonEffectHint, &kLedChordHint, &kModeSwitchHint};
    for (std::size_t i = 0; i < std::size(kTermLists); ++i) {
        const KeyList& entry = kTermLists[i];
        QComboBox* box = addList(entry.caption, entry.list, entry.row, *hints[i]);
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
    gunMode->setGeometry(inArea(area, 0, kGunModeRow * kRowStep, area.width(), kRowHeight));
    setGroupHint(window, gunMode, kGunModeHint);
    m_widgets.push_back(gunMode);
    // Only a person's click applies the box; the screen's own fills leave DataBuf alone.
    QObject::connect(gunMode, &QCheckBox::clicked, sheet,
                     [this, &window](bool checked) { cb_IsGunFireModeClick(window, checked); });
}

void OperatorKeysView::buildFireMode(MainWindow& window, QWidget* sheet)
{
    auto* group = new QGroupBox(sheet);
    group->setObjectName(QStringLiteral("gbFireMode"));
    group->setGeometry(kFireModeGroup.translated(kOperatorKeyArea.topLeft()));
    setGroupHint(window, group, kFireModeHint);
    m_widgets.push_back(group);
    auto* repeat = new QLabel(group);
    repeat->setObjectName(QStringLiteral("lbl_Fire1Time"));
    repeat->setGeometry(kFireCountLeft, kFireHeaderTop, kFireCountWidth + 10, kRowHeight);
    auto* time = new QLabel(group);
    time->setObjectName(QStringLiteral("lbl_Fire2Time"));
    // The continue column has no caption: the time column's may run into it.
    time->setGeometry(kFireTimeLeft, kFireHeaderTop, kFireTimeWidth + 20, kRowHeight);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const int top = kFireFirstRow + (k - 1) * kFireRowStep;
        auto* caption = new QLabel(group);
        caption->setObjectName(QStringLiteral("lbl_Fire%1Count").arg(k));
        caption->setGeometry(kFireCaptionLeft, top, kFireCaptionWidth, kRowHeight);
        auto* count = new QComboBox(group);
        count->setObjectName(QStringLiteral("cb_Fire%1Count").arg(k));
        count->setGeometry(kFireCountLeft, top, kFireCountWidth, kRowHeight);
        for (int item = 0; item < kFireCountItems; ++item)
            count->addItem(QString::number(item + 1));
        QObject::connect(count, &QComboBox::activated, group, [this, &window] {
            if (!filling(window))
                TLSettingFireKey(window);
        });
        auto* interval = new TIntEdit(kFireTimeDigits, group);
        interval->setObjectName(QStringLiteral("edt_Fire%1Time").arg(k));
        interval->setGeometry(kFireTimeLeft, top, kFireTimeWidth, kRowHeight);
        QObject::connect(interval, &QLineEdit::textChanged, group, [this, &window, interval] {
            if (const auto corrected = correctFireTime(interval->text().toStdString())) {
                interval->setText(qs(*corrected)); // its own change applies it
                return;
            }
            if (!filling(window))
                TLSettingFireKey(window);
        });
        auto* keep = new QCheckBox(group);
        keep->setObjectName(QStringLiteral("cb_Fire%1Continue").arg(k));
        keep->setGeometry(kFireContinueLeft, top, kFireContinueWidth, kRowHeight);
        QObject::connect(keep, &QCheckBox::toggled, group, [this, &window] {
            if (!filling(window))
                TLSettingFireKey(window);
        });
    }
}

void OperatorKeysView::buildTest(MainWindow& window, QWidget* sheet)
{
    auto* group = new QGroupBox(sheet);
    group->setObjectName(QStringLiteral("gbTest"));
    group->setGeometry(kTestGroup.translated(kOperatorKeyArea.topLeft()));
    setGroupHint(window, group, kTestHint);
    m_widgets.push_back(group);
    int left = 8;
    for (std::size_t i = 0; i < std::size(kTestBoxes); ++i) {
        auto* box = new QCheckBox(group);
        box->setObjectName(QLatin1String(kTestBoxes[i]));
        if (kTestCaptions[i])
            box->setText(QLatin1String(kTestCaptions[i]));
        box->setGeometry(left, 20, kTestBoxWidths[i], kRowHeight);
        box->setEnabled(false);
        left += kTestBoxWidths[i] + 4;
    }
}

void OperatorKeysView::buildGrids(MainWindow& window, QWidget* sheet)
{
    for (int profile = 1; profile <= config::kProfileCount; ++profile) {
        auto* group = new QGroupBox(sheet);
        group->setObjectName(QStringLiteral("gbProfile%1").arg(profile));
        group->setGeometry(kOperatorGridArea.x(), kOperatorGridArea.y() + (profile - 1) * kGridStep,
                           kOperatorGridArea.width(), kGridHeight);
        setGroupHint(window, group, kGridHint);
        m_widgets.push_back(group);
        for (int button = 1; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            const int column = (button - 1) / kGridRows;
            const int left = 8 + column * kGridColumnStep;
            const int top = kGridFirstRow + ((button - 1) % kGridRows) * kGridRowStep;
            auto* number = new QLabel(QStringLiteral("%1:").arg(button), group);
            number->setObjectName(slotName("lbl_Key", slot));
            number->setGeometry(left, top, kGridNumberWidth, kRowHeight);
            auto* key = new QPushButton(group);
            key->setObjectName(slotName("btn_Key", slot));
            key->setGeometry(left + kGridNumberWidth, top, kGridButtonWidth, kRowHeight);
            QObject::connect(key, &QPushButton::clicked, group,
                             [this, &window, slot] { TLShowPnlMain_OnClick(window, slot); });
        }
    }
}

void OperatorKeysView::connectMenu(MainWindow& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::entryChosen, page, [this, &window](int tag) {
        if (!m_menu->ownedBy(this))
            return;
        window.HideAllMenu();
        const config::DataBuf& dataBuf = window.state().config.dataBuf;
        buttons::CodeParameters parameters = buttons::parametersOfImage(dataBuf, m_keys.context(window));
        parameters.comboSlot = false;
        auto choice = buttons::menuChoice(tag, parameters, window.language());
        if (!choice) {
            window.showMessage(qs(choice.error().message));
            return;
        }
        if (*choice) // nothing for "Fire Macro Key" before a mouse has told its storage kind
            chooseForSlot(window, **choice);
    });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::assemblyChosen, page, [this, &window] {
        if (!m_menu->ownedBy(this))
            return;
        window.HideAllMenu();
        auto* dialog = new buttons::ui::KeyCaptureWindow(&window, window.layout(), window.language());
        QObject::connect(dialog, &buttons::ui::KeyCaptureWindow::confirmed,
                         window.page(shell::Page::Engineer),
                         [this, &window](const QString& text, const config::ButtonCode& code) {
                             chooseForSlot(window, buttons::capturedChoice(text.toStdString(), code));
                         });
        dialog->show();
        dialog->activateWindow();
    });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::macroChosen, page, [this, &window](int index) {
        if (!m_menu->ownedBy(this))
            return;
        window.HideAllMenu();
        auto choice =
            buttons::macroChoice(m_keys.deviceMacros(), static_cast<std::size_t>(std::max(0, index)));
        if (!choice) {
            window.showMessage(qs(choice.error().message));
            return;
        }
        chooseForSlot(window, *choice);
    });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::scriptChosen, page, [this, &window](int index) {
        if (!m_menu->ownedBy(this))
            return;
        window.HideAllMenu();
        const auto& file = window.state().fireMacroFile;
        if (!file || index < 0 || index >= static_cast<int>(file->size()))
            return;
        chooseForSlot(window,
                      {(*file)[static_cast<std::size_t>(index)], buttons::fireMacroListText(index + 1)});
    });
}

void OperatorKeysView::applyLayout(MainWindow& window)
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

    window.control<QGroupBox>(QStringLiteral("gbFireMode"))->setTitle(engineerTerm(window, kFireModeTerm));
    window.control<QLabel>(QStringLiteral("lbl_Fire1Time"))->setText(engineerTerm(window, kFireRepeatTerm));
    window.control<QLabel>(QStringLiteral("lbl_Fire2Time"))->setText(engineerTerm(window, kFireTimeTerm));
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        window.control<QLabel>(QStringLiteral("lbl_Fire%1Count").arg(k))
            ->setText(engineerTerm(window, kFireCountTerm + k - 1));
        fireContinue(window, k)->setText(engineerTerm(window, kFireContinueTerm));
    }
    window.control<QGroupBox>(QStringLiteral("gbTest"))->setTitle(engineerTerm(window, kTestTerm));
    window.control<QCheckBox>(QStringLiteral("cb_ProfileTest"))
        ->setText(engineerTerm(window, kProfileTestTerm));
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        window.control<QGroupBox>(QStringLiteral("gbProfile%1").arg(profile))
            ->setTitle(engineerTerm(window, kFirstGridTerm + profile - 1));

    m_menu->applyLayout(window.layout(), window.language(),
                        QString::fromStdString(window.language().fontName()));
    showGrids(window);
}

void OperatorKeysView::refresh(MainWindow& window, RefreshStep step)
{
    if (step == RefreshStep::EngineerOptions) {
        const config::ChoiceField* package = config::findOptionField("cb_Package");
        showPackageRows(window, config::readChoice(window.state().config.dataBuf, *package));
    } else if (step == RefreshStep::EngineerKeyViews) {
        fill(window);
    }
}

void OperatorKeysView::pageShown(MainWindow& window, shell::Marker marker)
{
    if (marker != shell::Marker::Engineer)
        return;
    m_engineerFill = true;
    const skin::LayoutConfig& layout = window.layout();
    m_menu->setCuts(
        buttons::menuCuts(buttons::MenuPage::Engineer,
                          {window.options().gdEnable, layout.enabled("Btn_B2"), layout.enabled("Btn_B3")}));
    fill(window);
    m_engineerFill = false;
}

void OperatorKeysView::hideMenus(MainWindow&)
{
    if (m_menu)
        m_menu->hideAll();
}

bool OperatorKeysView::filling(MainWindow& window) const
{
    return window.state().refreshing || m_engineerFill;
}

buttons::ButtonNames OperatorKeysView::names(MainWindow& window) const
{
    return buttons::buttonNames(window.state().config.dataBuf, m_keys.context(window));
}

void OperatorKeysView::fill(MainWindow& window)
{
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    const buttons::ButtonNames shown = names(window);
    showGrids(window);
    showComboChoices(window);
    showFireKeys(window, buttons::fireKeysOfAllProfiles(dataBuf, shown, window.language()));
    if (const auto aim = buttons::aimStepShown(dataBuf, shown, window.language(), std::nullopt))
        m_aimItem = *aim - 1;
    list(window, "cb_AIM")->setCurrentIndex(m_aimItem);
    list(window, kButtonEffectList.list)->setCurrentIndex(state.led.buttonEffect);

    QStringList macros;
    for (const buttons::DeviceMacro& macro : m_keys.deviceMacros())
        macros << qs(macro.name);
    m_menu->setMacroNames(macros);
    QStringList scripts;
    if (state.fireMacroFile)
        for (int k = 1; k <= static_cast<int>(state.fireMacroFile->size()); ++k)
            scripts << qs(buttons::fireMacroListText(k));
    m_menu->setScriptNames(scripts);
}

void OperatorKeysView::showGrids(MainWindow& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const buttons::DisplayContext context = m_keys.context(window);
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 1; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            const auto code = config::readCode(dataBuf, config::buttonOffset(profile, button));
            window.control<QPushButton>(slotName("btn_Key", slot))
                ->setText(qs(buttons::CodeDisplayText(code, context).text));
        }
}

void OperatorKeysView::showComboChoices(MainWindow& window)
{
    const buttons::ComboChoices& choices = m_keys.comboChoices();
    list(window, kLedChordList.list)->setCurrentIndex(choices.ledModeChord ? 1 : 0);
    list(window, kModeSwitchList.list)->setCurrentIndex(choices.modeSwitch);
    window.control<QCheckBox>(QStringLiteral("cb_IsGunFireMode"))->setChecked(choices.gunFireMode);
}

void OperatorKeysView::showFireKeys(
    MainWindow& window, const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings)
{
    // Called while the screen is filled: the controls' own handlers stay silent.
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const buttons::FireKeySetting& setting = settings[static_cast<std::size_t>(k - 1)];
        fireCount(window, k)->setCurrentIndex(countItemOf(setting));
        fireTime(window, k)->setValue(setting.interval);
        fireContinue(window, k)->setChecked(setting.continuous);
    }
}

// --- Handlers ---------------------------------------------------------------------------------------

void OperatorKeysView::TLShowPnlMain_OnClick(MainWindow& window, GridSlot slot)
{
    m_slot = slot;
    window.HideAllMenu();
    QWidget* page = window.page(shell::Page::Engineer);
    auto* key = window.control<QPushButton>(slotName("btn_Key", slot));
    const QPoint at = key->mapTo(page, QPoint(0, 0));
    const QRect tabs = window.control(QStringLiteral("Pg_Parameter"))->geometry();
    const QSize panel = m_menu->mainPanelSize();
    const skin::Point corner = gridMenuPlace({at.x(), at.y(), key->width(), key->height()},
                                             {panel.width(), panel.height()}, tabs.x() + tabs.width());
    m_menu->setOwner(this);
    m_menu->openAt(QPoint(corner.x, corner.y), true);
}

void OperatorKeysView::chooseForSlot(MainWindow& window, buttons::ButtonChoice choice)
{
    choice.guard = buttons::LeftKeyGuard::None;
    m_keys.storeChoice(window, m_slot.profile, m_slot.button, choice);
    const auto stored =
        config::readCode(window.state().config.dataBuf, config::buttonOffset(m_slot.profile, m_slot.button));
    if (stored == choice.code)
        window.control<QPushButton>(slotName("btn_Key", m_slot))->setText(qs(choice.text));
}

void OperatorKeysView::cb_AIMChange(MainWindow& window, int item)
{
    window.HideAllMenu();
    const int step = item + 1;
    auto rewrite =
        buttons::rewriteAimStep(window.state().config.dataBuf, names(window), window.language(), step);
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        return;
    }
    if (!*rewrite) {
        if (window.state().refreshing)
            return;
        // No button carries the AIM key: the list keeps its step and the user is asked to set one.
        list(window, "cb_AIM")->setCurrentIndex(m_aimItem);
        window.showMessage(QStringLiteral("Please select a AIM Key in Profile1 to Profile3!"));
        return;
    }
    m_aimItem = item;
    m_keys.commit(window, (*rewrite)->dataBuf, (*rewrite)->writes);
    m_advanced.showAimStep(window, step);
    showGrids(window);
}

void OperatorKeysView::cb_BtnEFTChange(MainWindow& window, int item)
{
    shell::ShellState& state = window.state();
    auto change = sensor::chooseButtonEffect(state.config.dataBuf, state.led, item);
    if (!change)
        return;
    state.led = change->controls;
    if (!state.refreshing && window.usableMouse() && state.deviceStorageKind)
        (void)config::SendRegisterWrites(window.protocol(), change->writes); // failures are not reported
}

void OperatorKeysView::applyCombo(MainWindow& window, const Result<buttons::ComboRewrite>& rewrite)
{
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        showComboChoices(window);
        return;
    }
    m_keys.setComboChoices(window, rewrite->choices);
    showComboChoices(window);
    m_keys.commit(window, rewrite->dataBuf, rewrite->writes);
    showGrids(window);
}

void OperatorKeysView::cb_ChangeLEDModeFunChange(MainWindow& window, int item)
{
    buttons::ComboChoices choices = m_keys.comboChoices();
    choices.ledModeChord = item == 1;
    applyCombo(window,
               buttons::applyLedModeChord(window.state().config.dataBuf, names(window), window.language(),
                                          choices, window.state().led.profileSwitch.offset & 0xFF));
}

void OperatorKeysView::cb_ChangeFireFunChange(MainWindow& window, int item)
{
    buttons::ComboChoices choices = m_keys.comboChoices();
    choices.modeSwitch = item;
    applyCombo(window,
               buttons::applyModeSwitch(window.state().config.dataBuf, names(window), window.language(),
                                        choices, window.state().led.profileSwitch.offset & 0xFF));
}

void OperatorKeysView::cb_IsGunFireModeClick(MainWindow& window, bool checked)
{
    buttons::ComboChoices choices = m_keys.comboChoices();
    choices.gunFireMode = checked;
    applyCombo(window, buttons::applyGunFireMode(window.state().config.dataBuf, names(window),
                                                 window.language(), choices));
}

void OperatorKeysView::TLSettingFireKey(MainWindow& window)
{
    std::array<buttons::FireKeySetting, buttons::kFireKeyCount> settings{};
    for (int k = 1; k <= buttons::kFireKeyCount; ++k)
        settings[static_cast<std::size_t>(k - 1)] =
            fireKeyFromControls(fireCount(window, k)->currentIndex(), fireTime(window, k)->value(),
                                fireContinue(window, k)->isChecked());
    auto rewrite =
        buttons::rewriteFireKeys(window.state().config.dataBuf, names(window), window.language(), settings);
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        return;
    }
    m_keys.commit(window, rewrite->dataBuf, rewrite->writes);
    m_advanced.showFireKeys(window, settings);
    showGrids(window);
}

} // namespace tarvik::engineer::ui
