#include "engineer/ui/GunTabView.h"

#include "app/ui/MainWindow.h"
#include "app/ui/QtText.h"
#include "app/ui/SmallDialog.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonTransfer.h"
#include "buttons/ui/ButtonMenuView.h"
#include "buttons/ui/KeyCaptureDialog.h"
#include "common/Files.h"
#include "config/ConfigTransfer.h"
#include "engineer/EditRules.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"
#include "macros/MacroTransfer.h"
#include "macros/MouseMacroEdits.h"
#include "sensor/Led.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::qs;
using tarvik::ui::MainWindow;

namespace {

// --- Where things sit on `ts_Gun` (the whole tab is this view's) and on the top row ---------------

constexpr QRect kComboSlotGroup{8, 8, 300, 276};
constexpr QRect kComboBitGroup{8, 292, 300, 220};
constexpr QRect kSosGroup{316, 8, 420, 300};
constexpr QRect kProfileSettingGroup{316, 316, 420, 196};
constexpr QRect kXYOffsetGroup{744, 8, 480, 300};
constexpr QRect kImportBaseButton{8, 40, 140, 24};
constexpr QRect kImportGunButton{152, 40, 140, 24};
constexpr int kRow = 26;         // one labelled control per row
constexpr int kFirstRow = 22;    // below a group's caption
constexpr int kCaptionWidth = 110;

// --- Captions -----------------------------------------------------------------------------------

// Terms of the engineer term table for the named controls of this tab.
constexpr TermCaption kTermCaptions[] = {
    {"gbXYOffset", 137},     {"gbSOS", 138},          {"lbl_SOSLB", 139},      {"lbl_SOSStartIndex", 140},
    {"lbl_SOSNumber", 141},  {"btn_AddScript", 142},  {"btn_DelScript", 143},  {"Btn_ImportBaseMacro", 11},
    {"Btn_ImportGunMacro", 12},
};

// Controls without a term keep fixed English captions.
struct FixedCaption
{
    const char* name;
    const char* caption;
};
constexpr FixedCaption kFixedCaptions[] = {
    {"gbComboKey", "Combo Key"},
    {"gbComboBit", "Combo Bit"},
    {"gbProfileSetting", "Profile Setting"},
    {"lbl_RTZ", "return to zero:"},
    {"lbl_AXY", "Adjust XY:"},
    {"lbl_CC", "Change color:"},
    {"lbl_OffSet", "OffSet:"},
    {"lbl_OffSetHex", "0x"},
    {"lbl_SOSType", "Script Offset Type:"},
    {"lbl_SOSColor", "Script Color:"},
};

// The combo-bit lists in the order of `buttons::ComboFunction`, then the gun keys' list.
struct ComboBitList
{
    const char* name;
    const char* caption;
};
constexpr ComboBitList kComboBitLists[] = {
    {"cb_MidCom", "Middle Key:"}, {"cb_BackCom", "Backward:"}, {"cb_ForwardCom", "Forward:"},
    {"cb_CPICom", "CPI Loop:"},   {"cb_CPIICom", "CPI +:"},    {"cb_CPIDCom", "CPI -:"},
    {"cb_GunCom", "Gun Key:"},
};
static_assert(std::size(kComboBitLists) == buttons::kComboFunctionCount + 1);

// The hints of the groups, shown in `lbl_Content`.
constexpr HintTexts kComboSlotHint{
    "Combo keys 1 to 9: the actions of the combo switches. Click one to choose its function.",
    "组合键1至9：组合切换的动作。点击选择其功能。", "組合鍵1至9：組合切換的動作。點擊選擇其功能。"};
constexpr HintTexts kComboBitHint{
    "The combo bit each function's buttons carry in their last code byte (0x08 long press, 0x02 chord).",
    "各功能按键代码末字节的组合位（0x08长按，0x02组合键）。", "各功能按鍵代碼末位元組的組合位（0x08長按，0x02組合鍵）。"};
constexpr HintTexts kSosHint{
    "Gun keys of \"Fire Macro.bin\": start fire macro, count and keep-left choice of each prepared code.",
    "\"Fire Macro.bin\"的枪键：每个代码的起始压枪宏、数量与保持左键。",
    "\"Fire Macro.bin\"的槍鍵：每個代碼的起始壓槍巨集、數量與保持左鍵。"};
constexpr HintTexts kXYOffsetHint{"X and Y offsets of fire macros 1 to 10 (0 to 255), sent when an edit is left.",
                                  "压枪宏1至10的X/Y偏移量（0至255），离开输入框时发送。",
                                  "壓槍巨集1至10的X/Y偏移量（0至255），離開輸入框時發送。"};
constexpr HintTexts kProfileSettingHint{
    "Flags and offset that every profile-switch key carries (return to zero, adjust XY, change colour).",
    "每个模式切换键所带的标志与偏移（归零、调整XY、变色）。", "每個模式切換鍵所帶的標誌與偏移（歸零、調整XY、變色）。"};

const QStringList kDisableEnable{QStringLiteral("Disable"), QStringLiteral("Enable")};

// `cb_SOSColor`: list position 0..9 are colours 1 to 10, position 10 the user colour.
constexpr int kUserColourItem = 10;
QStringList sosColourItems()
{
    QStringList items;
    for (int k = 1; k <= 9; ++k)
        items << QStringLiteral("LED Color%1").arg(k);
    items << QStringLiteral("LED Colo10") << QStringLiteral("User Color");
    return items;
}

QStringList numberItems(int count)
{
    QStringList items;
    for (int k = 1; k <= count; ++k)
        items << QString::number(k);
    return items;
}

QStringList comboBitItems()
{
    QStringList items;
    for (std::uint8_t bit : buttons::kComboBitChoices)
        items << QStringLiteral("0x") + QStringLiteral("%1").arg(bit, 2, 16, QLatin1Char('0')).toUpper();
    return items;
}

QString slotName(int slot) { return QStringLiteral("btn_ComboKey%1").arg(slot, 3, 10, QLatin1Char('0')); }
QString offsetName(bool y, int n) { return QStringLiteral("edt_%1Offset%2").arg(y ? 'Y' : 'X').arg(n); }

// The gun offset n (1 to 10) of the User section: X at 170 + n, Y at 180 + n.
std::uint8_t offsetAddress(bool y, int n) { return static_cast<std::uint8_t>((y ? 180 : 170) + n); }

QLabel* addLabel(QWidget* parent, const char* name, const QRect& at)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    return label;
}

QComboBox* addList(QWidget* parent, const QString& name, const QStringList& items, const QRect& at)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(at);
    return list;
}

QGroupBox* addGroup(MainWindow& window, QWidget* tab, const char* name, const QRect& at, const HintTexts& hint)
{
    auto* group = new QGroupBox(tab);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(at);
    setGroupHint(window, group, hint);
    return group;
}

} // namespace

// --- Building -----------------------------------------------------------------------------------

void GunTabView::build(MainWindow& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QWidget* tab = window.control(QStringLiteral("ts_Gun"));

    QGroupBox* slotGroup = addGroup(window, tab, "gbComboKey", kComboSlotGroup, kComboSlotHint);
    for (int k = 1; k <= config::kComboKeyCount; ++k) {
        const int y = kFirstRow + (k - 1) * (kRow + 2);
        auto* caption = new QLabel(QStringLiteral("Combo Key %1:").arg(k), slotGroup);
        caption->setGeometry(8, y, 90, kRow - 2);
        auto* button = new QPushButton(slotGroup);
        button->setObjectName(slotName(k));
        button->setGeometry(100, y, 190, kRow - 2);
        QObject::connect(button, &QPushButton::clicked, page, [this, &window, k] { comboSlotClicked(window, k); });
    }

    QGroupBox* bits = addGroup(window, tab, "gbComboBit", kComboBitGroup, kComboBitHint);
    for (std::size_t i = 0; i < std::size(kComboBitLists); ++i) {
        const int y = kFirstRow + static_cast<int>(i) * kRow + 2;
        auto* caption = new QLabel(QLatin1String(kComboBitLists[i].caption), bits);
        caption->setGeometry(8, y, kCaptionWidth, kRow - 4);
        QComboBox* list = addList(bits, QLatin1String(kComboBitLists[i].name), comboBitItems(),
                                  QRect(8 + kCaptionWidth, y, 100, kRow - 4));
        QObject::connect(list, &QComboBox::activated, page, [this, &window] { TLRefreshComboEn(window); });
        m_comboBits.push_back(list);
    }

    QGroupBox* sos = addGroup(window, tab, "gbSOS", kSosGroup, kSosHint);
    m_scriptNames = new QListWidget(sos);
    m_scriptNames->setObjectName(QStringLiteral("LB_ScriptName"));
    m_scriptNames->setGeometry(8, kFirstRow, 140, 262);
    QObject::connect(m_scriptNames, &QListWidget::itemClicked, page,
                     [this, &window](QListWidgetItem* item) { LB_ScriptNameClick(window, m_scriptNames->row(item)); });
    auto* add = new QPushButton(sos);
    add->setObjectName(QStringLiteral("btn_AddScript"));
    add->setGeometry(160, kFirstRow + 236, 120, 26);
    QObject::connect(add, &QPushButton::clicked, page, [this, &window] { btn_AddScriptClick(window); });
    auto* del = new QPushButton(sos);
    del->setObjectName(QStringLiteral("btn_DelScript"));
    del->setGeometry(288, kFirstRow + 236, 120, 26);
    QObject::connect(del, &QPushButton::clicked, page, [this, &window] { btn_DelScriptClick(window); });
    // The settings a new gun key is built from: type, then keep-left, start slot and count, or colour.
    struct Setting
    {
        const char* label;
        const char* list;
        QStringList items;
        int initial;
    };
    const Setting settings[] = {
        {"lbl_SOSType", "cb_SOSType", kDisableEnable, 0},
        {"lbl_SOSLB", "cb_SOSLB", kDisableEnable, 1},
        {"lbl_SOSStartIndex", "cb_SOSStartIndex", numberItems(macros::kFireMacroCount), 0},
        {"lbl_SOSNumber", "cb_SOSNumber", numberItems(macros::kFireMacroCount), 0},
        {"lbl_SOSColor", "cb_SOSColor", sosColourItems(), 0},
    };
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        const int y = kFirstRow + static_cast<int>(i) * kRow;
        addLabel(sos, settings[i].label, QRect(160, y, 130, kRow - 4));
        QComboBox* list =
            addList(sos, QLatin1String(settings[i].list), settings[i].items, QRect(292, y, 116, kRow - 4));
        list->setCurrentIndex(settings[i].initial);
    }
    // The offset type is a hidden setting: only a listed code with it selects it again.
    for (const char* name : {"lbl_SOSType", "cb_SOSType"})
        window.control(QLatin1String(name))->hide();
    QObject::connect(window.control<QComboBox>(QStringLiteral("cb_SOSType")), &QComboBox::currentIndexChanged, page,
                     [this, &window] { cb_SOSTypeChange(window); });
    cb_SOSTypeChange(window);

    QGroupBox* offsets = addGroup(window, tab, "gbXYOffset", kXYOffsetGroup, kXYOffsetHint);
    for (int n = 1; n <= macros::kFireMacroCount; ++n) {
        const int y = kFirstRow + (n - 1) * kRow;
        for (const bool y_ : {false, true}) {
            const int x = y_ ? 244 : 8;
            auto* caption = new QLabel(QStringLiteral("%1 Offset %2:").arg(y_ ? 'Y' : 'X').arg(n), offsets);
            caption->setGeometry(x, y, 100, kRow - 4);
            auto* edit = new TIntEdit(3, offsets);
            edit->setObjectName(offsetName(y_, n));
            edit->setGeometry(x + 104, y, 80, kRow - 4);
            QObject::connect(edit, &QLineEdit::editingFinished, page,
                             [this, &window, y_, n] { offsetEdited(window, y_, n); });
        }
    }

    QGroupBox* profile = addGroup(window, tab, "gbProfileSetting", kProfileSettingGroup, kProfileSettingHint);
    const std::pair<const char*, const char*> flags[] = {
        {"lbl_RTZ", "cb_RTZ"}, {"lbl_AXY", "cb_AXY"}, {"lbl_CC", "cb_CC"}};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        const int y = kFirstRow + static_cast<int>(i) * kRow;
        addLabel(profile, flags[i].first, QRect(8, y, 140, kRow - 4));
        QComboBox* list = addList(profile, QLatin1String(flags[i].second), kDisableEnable, QRect(150, y, 100, kRow - 4));
        QObject::connect(list, &QComboBox::activated, page, [this, &window] { cb_RTZChange(window); });
    }
    const int offsetRow = kFirstRow + 3 * kRow;
    addLabel(profile, "lbl_OffSet", QRect(8, offsetRow, 120, kRow - 4));
    addLabel(profile, "lbl_OffSetHex", QRect(130, offsetRow, 18, kRow - 4));
    auto* offset = new THexEdit(2, profile);
    offset->setObjectName(QStringLiteral("edt_OffSet"));
    offset->setGeometry(150, offsetRow, 100, kRow - 4);
    offset->setValue(buttons::ProfileSwitchSettings{}.offset);
    QObject::connect(offset, &QLineEdit::textEdited, page, [this, &window] { cb_RTZChange(window); });

    // The top row's import buttons; the hidden mode's gate shows them.
    for (const auto& [name, at] : {std::pair{"Btn_ImportBaseMacro", kImportBaseButton},
                                   std::pair{"Btn_ImportGunMacro", kImportGunButton}}) {
        auto* button = new QPushButton(page);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(at);
        button->hide();
    }
    QObject::connect(window.control<QPushButton>(QStringLiteral("Btn_ImportBaseMacro")), &QPushButton::clicked, page,
                     [this] {
                         if (onImportBaseMacro)
                             onImportBaseMacro();
                     });
    QObject::connect(window.control<QPushButton>(QStringLiteral("Btn_ImportGunMacro")), &QPushButton::clicked, page,
                     [this, &window] { Btn_ImportGunMacroClick(window); });

    // The button menu of the combo slots, on the engineer page (which shares the window's origin).
    m_menu = buttons::ui::ButtonMenuView::sharedOn(page);
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::entryChosen, page,
                     [this, &window](int tag) {
                         if (m_menu->ownedBy(this))
                             KeyStatusOnClick(window, tag);
                     });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::scriptChosen, page,
                     [this, &window](int row) {
                         if (m_menu->ownedBy(this))
                             LB_ScriptClick(window, row);
                     });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::macroChosen, page,
                     [this, &window](int index) {
                         if (m_menu->ownedBy(this))
                             LB_NameClick(window, index);
                     });
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::assemblyChosen, page,
                     [this, &window] {
                         if (m_menu->ownedBy(this))
                             Key_AssemblyClick(window);
                     });
    showGunKeys(window, 1);
}

void GunTabView::applyLayout(MainWindow& window)
{
    applyTermCaptions(window, kTermCaptions);
    for (const FixedCaption& caption : kFixedCaptions) {
        QWidget* control = window.control(QLatin1String(caption.name));
        if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(QLatin1String(caption.caption));
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(QLatin1String(caption.caption));
    }
    const QFont font = engineerFont();
    for (const char* name : {"Btn_ImportBaseMacro", "Btn_ImportGunMacro"})
        window.control(QLatin1String(name))->setFont(font);
    m_menu->applyLayout(window.layout(), window.language(), qs(window.language().fontName()));
    const skin::LayoutConfig& layout = window.layout();
    m_menu->setCuts(buttons::menuCuts(buttons::MenuPage::Engineer,
                                      {window.options().gdEnable, layout.enabled("Btn_B2"), layout.enabled("Btn_B3")}));
    showComboSlots(window);
}

// --- Showing the image --------------------------------------------------------------------------

void GunTabView::refresh(MainWindow& window, tarvik::ui::RefreshStep step)
{
    using tarvik::ui::RefreshStep;
    if (step == RefreshStep::ProfileAndLed) {
        showOffsets(window);
    } else if (step == RefreshStep::ComboCaptions) {
        const shell::ShellState& state = window.state();
        const config::StorageKind kind =
            state.deviceStorageKind.value_or(state.storageKind.value_or(config::StorageKind::I2C));
        m_macros = macros::buttonMacros(macros::DeviceMacros::fromPieces(kind, state.config.pieces));
        QStringList names;
        for (const buttons::DeviceMacro& macro : m_macros)
            names << QString::fromStdString(macro.name);
        m_menu->setMacroNames(names);
        showComboSlots(window);
        showComboBits(window);
    } else if (step == RefreshStep::EngineerKeyViews) {
        showProfileSetting(window);
    }
}

void GunTabView::pageShown(MainWindow& window, shell::Marker marker)
{
    // What the skinned pages changed since the last refresh: combo switches, gun offsets on Confirm.
    if (marker != shell::Marker::Engineer)
        return;
    showComboSlots(window);
    showComboBits(window);
    showOffsets(window);
}

void GunTabView::hideMenus(MainWindow&)
{
    if (m_menu)
        m_menu->hideAll();
}

buttons::DisplayContext GunTabView::context(MainWindow& window) const
{
    const shell::ShellState& state = window.state();
    std::optional<std::span<const config::ButtonCode>> fireMacroFile;
    if (state.fireMacroFile)
        fireMacroFile = *state.fireMacroFile;
    return {window.language(), buttons::fireKeySettings(state.config.dataBuf), fireMacroFile, m_macros,
            state.deviceStorageKind};
}

void GunTabView::showComboSlots(MainWindow& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const buttons::DisplayContext shown = context(window);
    for (int k = 1; k <= config::kComboKeyCount; ++k)
        window.control<QPushButton>(slotName(k))
            ->setText(QString::fromStdString(
                buttons::CodeDisplayText(config::readCode(dataBuf, config::comboKeyOffset(k)), shown).text));
}

void GunTabView::showComboBits(MainWindow& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const buttons::DisplayContext shown = context(window);
    buttons::CodeParameters current;
    for (int i = 0; i < buttons::kComboFunctionCount; ++i)
        current.comboBits[static_cast<std::size_t>(i)] =
            buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, m_comboBits[static_cast<std::size_t>(i)]->currentIndex()))];
    current.gunCarryOver = buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, m_comboBits.back()->currentIndex()))];
    const buttons::CodeParameters derived =
        buttons::deriveComboParameters(dataBuf, buttons::buttonNames(dataBuf, shown), window.language(), current);
    const auto select = [](QComboBox* list, std::uint8_t bit) {
        const auto* found = std::ranges::find(buttons::kComboBitChoices, bit);
        if (found != buttons::kComboBitChoices.end())
            list->setCurrentIndex(static_cast<int>(found - buttons::kComboBitChoices.begin()));
    };
    for (int i = 0; i < buttons::kComboFunctionCount; ++i)
        select(m_comboBits[static_cast<std::size_t>(i)], derived.comboBits[static_cast<std::size_t>(i)]);
    select(m_comboBits.back(), derived.gunCarryOver);
}

void GunTabView::showOffsets(MainWindow& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    for (int n = 1; n <= macros::kFireMacroCount; ++n)
        for (const bool y : {false, true})
            window.control<QLineEdit>(offsetName(y, n))->setText(QString::number(dataBuf[offsetAddress(y, n)]));
}

void GunTabView::showProfileSetting(MainWindow& window)
{
    const buttons::ProfileSwitchSettings& settings = window.state().led.profileSwitch;
    window.control<QComboBox>(QStringLiteral("cb_RTZ"))->setCurrentIndex(settings.returnToZero ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_AXY"))->setCurrentIndex(settings.adjustXY ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_CC"))->setCurrentIndex(settings.changeColour ? 1 : 0);
    static_cast<THexEdit*>(window.control<QLineEdit>(QStringLiteral("edt_OffSet")))->setValue(settings.offset);
}

// --- Combo slots --------------------------------------------------------------------------------

void GunTabView::commit(MainWindow& window, const config::DataBuf& dataBuf, const buttons::Writes& writes,
                        std::optional<int> comboSlot)
{
    shell::ShellState& state = window.state();
    state.config.dataBuf = dataBuf;
    window.RefreshCodeTexts();
    if (!state.refreshing && state.deviceStorageKind && (comboSlot || writes != buttons::Writes{})) {
        const config::StorageKind kind = *state.deviceStorageKind;
        Status sent = writes.extended ? config::RebaseExtended(window.protocol(), kind, state.config.dataBuf,
                                                               state.stagedExtended)
                                      : Status{Done{}};
        if (sent)
            sent = comboSlot ? buttons::sendComboSlot(window.protocol(), kind, state.config, state.stagedExtended,
                                                      *comboSlot, writes)
                             : buttons::sendWrites(window.protocol(), kind, state.config, state.stagedExtended,
                                                   writes);
        if (!sent)
            window.showMessage(QString::fromStdString(sent.error().message));
    }
    // Every view (the key page's switches and captions too) shows the new codes.
    if (!state.refreshing) {
        state.refreshing = true;
        window.RefreshUI();
        state.refreshing = false;
    }
}

void GunTabView::comboSlotClicked(MainWindow& window, int slot)
{
    window.HideAllMenu();
    m_slot = slot;
    QWidget* button = window.control(slotName(slot));
    m_menu->setOwner(this);
    m_menu->open(QRect(button->mapTo(window.page(shell::Page::Engineer), QPoint(0, 0)), button->size()), true);
}

void GunTabView::KeyStatusOnClick(MainWindow& window, int tag)
{
    window.HideAllMenu();
    const shell::ShellState& state = window.state();
    buttons::CodeParameters parameters = buttons::parametersOfImage(state.config.dataBuf, context(window));
    for (int i = 0; i < buttons::kComboFunctionCount; ++i)
        parameters.comboBits[static_cast<std::size_t>(i)] =
            buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, m_comboBits[static_cast<std::size_t>(i)]->currentIndex()))];
    parameters.profileSwitch = state.led.profileSwitch;
    parameters.syncLed = state.led.type == config::LedType::Sync;
    parameters.comboSlot = true;
    auto choice = buttons::menuChoice(tag, parameters, window.language());
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    if (*choice) // nothing for "Fire Macro Key" before a mouse has told its storage kind
        storeSlot(window, **choice);
}

void GunTabView::LB_ScriptClick(MainWindow& window, int row)
{
    window.HideAllMenu();
    if (row < 0 || row >= static_cast<int>(m_scriptEntries.size()) || !window.state().fireMacroFile)
        return;
    auto choice = buttons::gunKeyChoice(*window.state().fireMacroFile, m_scriptEntries[static_cast<std::size_t>(row)]);
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    storeSlot(window, *choice);
}

void GunTabView::LB_NameClick(MainWindow& window, int index)
{
    window.HideAllMenu();
    auto choice = buttons::macroChoice(m_macros, static_cast<std::size_t>(std::max(0, index)));
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    storeSlot(window, *choice);
}

void GunTabView::Key_AssemblyClick(MainWindow& window)
{
    window.HideAllMenu();
    auto* dialog = new buttons::ui::KeyCaptureWindow(&window, window.layout(), window.language());
    QObject::connect(dialog, &buttons::ui::KeyCaptureWindow::confirmed, window.page(shell::Page::Engineer),
                     [this, &window](const QString& text, const config::ButtonCode& code) {
                         storeSlot(window, buttons::capturedChoice(text.toStdString(), code));
                     });
    dialog->show();
    dialog->activateWindow();
}

void GunTabView::storeSlot(MainWindow& window, const buttons::ButtonChoice& choice)
{
    auto assigned = buttons::assignComboSlot(window.state().config.dataBuf, m_slot, choice);
    if (!assigned) {
        window.showMessage(QString::fromStdString(assigned.error().message));
        return;
    }
    window.control<QPushButton>(slotName(m_slot))->setText(QString::fromStdString(choice.text));
    commit(window, assigned->dataBuf, assigned->writes, m_slot);
}

void GunTabView::TLRefreshComboEn(MainWindow& window)
{
    window.HideAllMenu();
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    std::array<std::uint8_t, buttons::kComboFunctionCount> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, m_comboBits[i]->currentIndex()))];
    const std::uint8_t gunBit =
        buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, m_comboBits.back()->currentIndex()))];
    auto rewrite = buttons::applyComboBits(dataBuf, buttons::buttonNames(dataBuf, context(window)),
                                           window.language(), bits, gunBit);
    if (!rewrite) {
        window.showMessage(QString::fromStdString(rewrite.error().message));
        return;
    }
    commit(window, rewrite->dataBuf, rewrite->writes);
}

// --- Gun-key code list --------------------------------------------------------------------------

macros::GunKeyList GunTabView::gunKeys(MainWindow& window) const
{
    std::array<std::uint8_t, macros::GunKeyList::kFileSize> bytes{};
    if (const auto& codes = window.state().fireMacroFile)
        for (std::size_t i = 0; i < codes->size(); ++i)
            std::copy((*codes)[i].begin(), (*codes)[i].end(), bytes.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return macros::GunKeyList::fromBytes(bytes);
}

void GunTabView::showGunKeys(MainWindow& window, int selectEntry)
{
    const macros::GunKeyList list = gunKeys(window);
    m_scriptEntries.clear();
    QStringList names;
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        if (list.used(i)) {
            m_scriptEntries.push_back(i);
            names << QString::fromStdString(macros::GunKeyList::entryName(i));
        }
    m_scriptNames->clear();
    m_scriptNames->addItems(names);
    const auto row = std::ranges::find(m_scriptEntries, selectEntry);
    if (row != m_scriptEntries.end())
        m_scriptNames->setCurrentRow(static_cast<int>(row - m_scriptEntries.begin()));
    m_menu->setScriptNames(names);
}

void GunTabView::changeGunKeys(MainWindow& window, bool byEntry,
                               const std::function<Result<int>(macros::GunKeyList&)>& change)
{
    macros::GunKeyList list = gunKeys(window);
    const int row = m_scriptNames->currentRow();
    const int shown =
        row >= 0 && row < static_cast<int>(m_scriptEntries.size()) ? m_scriptEntries[static_cast<std::size_t>(row)] : 0;
    const auto select = macros::changeGunKeys(macros::gunKeyPath(), list, byEntry, change);
    std::array<config::ButtonCode, macros::GunKeyList::kEntryCount> codes{};
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        codes[static_cast<std::size_t>(i - 1)] = list.code(i);
    window.state().fireMacroFile = codes;
    showGunKeys(window, select ? *select : shown);
    if (!select && !select.error().message.empty())
        window.showMessage(QString::fromStdString(select.error().message));
}

macros::GunKeySettings GunTabView::gunKeySettingsShown(MainWindow& window) const
{
    const auto item = [&window](const char* name) {
        return window.control<QComboBox>(QLatin1String(name))->currentIndex();
    };
    macros::GunKeySettings settings;
    settings.offsetType = item("cb_SOSType") == 1;
    settings.keepLeft = item("cb_SOSLB") == 1;
    settings.startSlot = item("cb_SOSStartIndex");
    settings.count = item("cb_SOSNumber") + 1;
    const int colour = item("cb_SOSColor");
    settings.colour = colour == kUserColourItem ? macros::kUserColourNumber : colour;
    return settings;
}

void GunTabView::btn_AddScriptClick(MainWindow& window)
{
    window.HideAllMenu();
    auto code = macros::gunKeyCode(gunKeySettingsShown(window));
    if (!code) {
        window.showMessage(QString::fromStdString(code.error().message));
        return;
    }
    // Refused without a message when all ten entries are in use.
    changeGunKeys(window, false, [&](macros::GunKeyList& list) { return list.add(*code); });
}

void GunTabView::btn_DelScriptClick(MainWindow& window)
{
    window.HideAllMenu();
    const int row = m_scriptNames->currentRow();
    if (row < 0 || row >= static_cast<int>(m_scriptEntries.size()))
        return;
    const int entry = m_scriptEntries[static_cast<std::size_t>(row)];
    changeGunKeys(window, true, [entry](macros::GunKeyList& list) -> Result<int> { return list.remove(entry); });
}

void GunTabView::LB_ScriptNameClick(MainWindow& window, int row)
{
    window.HideAllMenu();
    if (row < 0 || row >= static_cast<int>(m_scriptEntries.size()))
        return;
    const macros::GunKeySettings settings =
        macros::gunKeySettings(gunKeys(window).code(m_scriptEntries[static_cast<std::size_t>(row)]));
    window.control<QComboBox>(QStringLiteral("cb_SOSType"))->setCurrentIndex(settings.offsetType ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_SOSLB"))->setCurrentIndex(settings.keepLeft ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->setCurrentIndex(settings.startSlot);
    window.control<QComboBox>(QStringLiteral("cb_SOSNumber"))->setCurrentIndex(settings.count - 1);
    window.control<QComboBox>(QStringLiteral("cb_SOSColor"))
        ->setCurrentIndex(settings.colour == macros::kUserColourNumber ? kUserColourItem : settings.colour);
}

void GunTabView::cb_SOSTypeChange(MainWindow& window)
{
    const bool colour = window.control<QComboBox>(QStringLiteral("cb_SOSType"))->currentIndex() == 1;
    for (const char* name : {"lbl_SOSLB", "cb_SOSLB", "lbl_SOSStartIndex", "cb_SOSStartIndex", "lbl_SOSNumber",
                             "cb_SOSNumber"})
        window.control(QLatin1String(name))->setVisible(!colour);
    for (const char* name : {"lbl_SOSColor", "cb_SOSColor"})
        window.control(QLatin1String(name))->setVisible(colour);
}

// --- Offsets and profile-switch settings ---------------------------------------------------------

void GunTabView::offsetEdited(MainWindow& window, bool y, int n)
{
    auto* edit = window.control<QLineEdit>(offsetName(y, n));
    const std::uint8_t value = static_cast<std::uint8_t>(std::min<std::uint32_t>(
        editValue(EditBase::Decimal, edit->text().toStdString()), 255));
    edit->setText(QString::number(value));
    shell::ShellState& state = window.state();
    const std::uint8_t address = offsetAddress(y, n);
    // Kept in DataBuf too, so that the gun page shows it and its Confirm sends it again.
    state.config.dataBuf[address] = value;
    if (!state.refreshing && state.deviceStorageKind)
        if (!window.protocol().RegisterWrite(address, std::span<const std::uint8_t>(&value, 1)))
            window.showMessage(QStringLiteral("The mouse did not accept the gun offset."));
}

void GunTabView::cb_RTZChange(MainWindow& window)
{
    window.HideAllMenu();
    shell::ShellState& state = window.state();
    buttons::ProfileSwitchSettings settings = state.led.profileSwitch;
    settings.returnToZero = window.control<QComboBox>(QStringLiteral("cb_RTZ"))->currentIndex() == 1;
    settings.adjustXY = window.control<QComboBox>(QStringLiteral("cb_AXY"))->currentIndex() == 1;
    settings.changeColour = window.control<QComboBox>(QStringLiteral("cb_CC"))->currentIndex() == 1;
    auto* offset = static_cast<THexEdit*>(window.control<QLineEdit>(QStringLiteral("edt_OffSet")));
    settings.offset = static_cast<std::uint16_t>(std::min<std::uint32_t>(offset->value(), buttons::kMaxSwitchOffset));
    const config::DataBuf& dataBuf = state.config.dataBuf;
    auto change = sensor::changeProfileSwitchSettings(dataBuf, state.led, buttons::buttonNames(dataBuf, context(window)),
                                                      window.language(), settings, state.refreshing);
    if (!change) {
        window.showMessage(QString::fromStdString(change.error().message));
        return;
    }
    state.led = change->controls;
    commit(window, change->dataBuf, buttons::Writes{false, change->writeProfiles, false});
}

// --- Import -------------------------------------------------------------------------------------

void GunTabView::Btn_ImportGunMacroClick(MainWindow& window)
{
    window.HideAllMenu();
    std::optional<std::filesystem::path> file;
    if (const auto& hook = tarvik::ui::smallDialogHook()) {
        if (const auto answer = hook(QStringLiteral("OpenDialog3")); answer && !answer->isEmpty())
            file = answer->toStdString();
    } else if (const QString chosen = QFileDialog::getOpenFileName(&window, QString(), QString(),
                                                                   QStringLiteral("LoadFile(*.bin)"));
               !chosen.isEmpty()) {
        file = chosen.toStdString();
    }
    shell::ShellState& state = window.state();
    std::span<std::uint8_t> piece = state.config.pieces[config::Piece::FireMacroArea];
    if (!file || !window.usableMouse() || !state.deviceStorageKind || piece.size() != macros::kFireBlockSize)
        return;
    const auto bytes = readWholeFile(*file, macros::kFireBlockSize);
    if (!bytes) {
        window.showMessage(QString::fromStdString(bytes.error().message));
        return;
    }
    window.devTimer().stop();
    window.busyWindow().showBusy();
    macros::importFireMacros(macros::FireBlock(piece.data(), macros::kFireBlockSize), *bytes);
    const Status written = macros::WriteFireBlock(window.protocol(), *state.deviceStorageKind, state.config);
    config::JoinImage(state.config, state.deviceImage);
    window.busyWindow().hideBusy();
    window.devTimer().start();
    if (!written)
        window.showMessage(QString::fromStdString(written.error().message));
}

} // namespace tarvik::engineer::ui
