/*
 * Fills the gun tab's combo-key group with one caption and one button per combo key. It routes the
 * engineer page's shared button menu back into the slot that opened it. A slot click records the
 * slot in `m_slot` and sets this panel as the menu's owner. Each menu signal handler acts only
 * while `ownedBy(this)` holds. Every kind of choice becomes a `buttons::ButtonChoice` and passes
 * through `storeSlot`, which writes it into `m_slot` of the image and commits it through
 * `m_shared`.
 */
#include "engineer/ui/ComboKeyPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ui/ButtonMenuView.h"
#include "buttons/ui/KeyCaptureDialog.h"
#include "engineer/ui/ComboBitPanel.h"
#include "macros/MouseMacroEdits.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

constexpr QRect kComboSlotGroup{8, 8, 300, 276};

constexpr FixedCaption kCaptions[] = {{"gbComboKey", "Combo Key"}};

constexpr HintTexts kComboSlotHint{
    "Combo keys 1 to 9: the actions of the combo switches. Click one to choose its function.",
    "组合键1至9：组合切换的动作。点击选择其功能。", "組合鍵1至9：組合切換的動作。點擊選擇其功能。"};

// Pads the slot number to three decimal digits, so slot 3 gives `btn_ComboKey003`; `build` names
// each button this way and `show` and `storeSlot` look them up by the same name.
QString slotName(int slot) { return QStringLiteral("btn_ComboKey%1").arg(slot, 3, 10, QLatin1Char('0')); }

} // namespace

void ComboKeyPanel::build(PageHost& window, QWidget* tab)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QGroupBox* slotGroup = addGunTabGroup(window, tab, "gbComboKey", kComboSlotGroup, kComboSlotHint);
    for (int k = 1; k <= config::kComboKeyCount; ++k) {
        // Row pitch is `kGunTabRow + 2` while each widget is `kGunTabRow - 2` high, leaving a 4 px
        // gap; key 1 sits at `kGunTabFirstRow`, key 2 one pitch lower.
        const int y = kGunTabFirstRow + (k - 1) * (kGunTabRow + 2);
        auto* caption = new QLabel(QStringLiteral("Combo Key %1:").arg(k), slotGroup);
        caption->setGeometry(8, y, 90, kGunTabRow - 2);
        auto* button = new QPushButton(slotGroup);
        button->setObjectName(slotName(k));
        button->setGeometry(100, y, 190, kGunTabRow - 2);
        // The lambda holds `this` and `window` by reference, so both must outlive the page, which
        // is the connection's context.
        QObject::connect(button, &QPushButton::clicked, page,
                         [this, &window, k] { comboSlotClicked(window, k); });
    }
}

void ComboKeyPanel::connectMenu(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    buttons::ui::ButtonMenuView* menu = m_shared.menu;
    // The menu is shared with other panels; without the `ownedBy` check a choice made for another
    // panel would also overwrite this panel's slot.
    QObject::connect(menu, &buttons::ui::ButtonMenuView::entryChosen, page, [this, &window, menu](int tag) {
        if (menu->ownedBy(this))
            KeyStatusOnClick(window, tag);
    });
    QObject::connect(menu, &buttons::ui::ButtonMenuView::scriptChosen, page, [this, &window, menu](int row) {
        if (menu->ownedBy(this))
            LB_ScriptClick(window, row);
    });
    QObject::connect(menu, &buttons::ui::ButtonMenuView::macroChosen, page, [this, &window, menu](int index) {
        if (menu->ownedBy(this))
            LB_NameClick(window, index);
    });
    QObject::connect(menu, &buttons::ui::ButtonMenuView::assemblyChosen, page, [this, &window, menu] {
        if (menu->ownedBy(this))
            Key_AssemblyClick(window);
    });
}

void ComboKeyPanel::applyLayout(PageHost& window)
{
    applyFixedCaptions(window, kCaptions);
    m_shared.menu->applyLayout(window.layout(), window.language(), qs(window.language().fontName()));
    const skin::LayoutConfig& layout = window.layout();
    // The menu's cuts depend on the `gdEnable` option and on whether the layout enables `Btn_B2`
    // and `Btn_B3`, so they are recomputed on each layout change.
    m_shared.menu->setCuts(
        buttons::menuCuts(buttons::MenuPage::Engineer,
                          {window.options().gdEnable, layout.enabled("Btn_B2"), layout.enabled("Btn_B3")}));
    show(window);
}

void ComboKeyPanel::takeMacros(PageHost& window)
{
    const shell::ShellState& state = window.state();
    // Storage kind falls back from the kind the device reported, to the shell's kind, to I2C when
    // neither is known.
    const config::StorageKind kind =
        state.deviceStorageKind.value_or(state.storageKind.value_or(config::StorageKind::I2C));
    m_shared.macros = macros::buttonMacros(macros::DeviceMacros::fromPieces(kind, state.config.pieces));
    // The names are built by walking `m_shared.macros` in order, so a `macroChosen` index from the
    // menu is also an index into `m_shared.macros` for `LB_NameClick`.
    QStringList names;
    for (const buttons::DeviceMacro& macro : m_shared.macros)
        names << QString::fromStdString(macro.name);
    m_shared.menu->setMacroNames(names);
    show(window);
}

void ComboKeyPanel::show(PageHost& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const buttons::DisplayContext shown = m_shared.context(window);
    // Each caption is rendered from the code stored at the key's offset in the current image,
    // using the shared display context.
    for (int k = 1; k <= config::kComboKeyCount; ++k)
        window.control<QPushButton>(slotName(k))
            ->setText(QString::fromStdString(
                buttons::CodeDisplayText(config::readCode(dataBuf, config::comboKeyOffset(k)), shown).text));
}

void ComboKeyPanel::hideMenu()
{
    // Does nothing while the shared menu has not been set.
    if (m_shared.menu)
        m_shared.menu->hideAll();
}

void ComboKeyPanel::comboSlotClicked(PageHost& window, int slot)
{
    window.HideAllMenu();
    // The slot must be recorded before the menu opens, because every later choice handler stores
    // into `m_slot`.
    m_slot = slot;
    QWidget* button = window.control(slotName(slot));
    m_shared.menu->setOwner(this);
    // The menu opens over the button: the button's origin is mapped into the engineer page's
    // coordinates and kept at the button's size.
    m_shared.menu->open(
        QRect(button->mapTo(window.page(shell::Page::Engineer), QPoint(0, 0)), button->size()), true);
}

void ComboKeyPanel::KeyStatusOnClick(PageHost& window, int tag)
{
    window.HideAllMenu();
    const shell::ShellState& state = window.state();
    buttons::CodeParameters parameters =
        buttons::parametersOfImage(state.config.dataBuf, m_shared.context(window));
    // The parameters from the image are overridden with the combo bits currently chosen in
    // `ComboBitPanel`, the LED profile switch and sync-LED flag, and `comboSlot` marking the
    // target as a combo slot.
    parameters.comboBits = m_bits.functionBits();
    parameters.profileSwitch = state.led.profileSwitch;
    parameters.syncLed = state.led.type == config::LedType::Sync;
    parameters.comboSlot = true;
    auto choice = buttons::menuChoice(tag, parameters, window.language());
    // The result holds either an error, shown as a message with nothing stored, or an optional
    // choice.
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    if (*choice) // nothing for "Fire Macro Key" before a mouse has told its storage kind
        storeSlot(window, **choice);
}

void ComboKeyPanel::LB_ScriptClick(PageHost& window, int row)
{
    window.HideAllMenu();
    const std::vector<int>& entries = m_shared.scriptEntries;
    // An out-of-range row, or a missing fire macro file, is ignored without a message.
    if (row < 0 || row >= static_cast<int>(entries.size()) || !window.state().fireMacroFile)
        return;
    auto choice =
        buttons::gunKeyChoice(*window.state().fireMacroFile, entries[static_cast<std::size_t>(row)]);
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    storeSlot(window, *choice);
}

void ComboKeyPanel::LB_NameClick(PageHost& window, int index)
{
    window.HideAllMenu();
    // A negative index is held to 0 before the lookup, so -1 asks for the first macro.
    auto choice = buttons::macroChoice(m_shared.macros, static_cast<std::size_t>(std::max(0, index)));
    if (!choice) {
        window.showMessage(QString::fromStdString(choice.error().message));
        return;
    }
    storeSlot(window, *choice);
}

void ComboKeyPanel::Key_AssemblyClick(PageHost& window)
{
    window.HideAllMenu();
    auto* dialog = new buttons::ui::KeyCaptureWindow(&window, window.layout(), window.language());
    QObject::connect(dialog, &buttons::ui::KeyCaptureWindow::confirmed, window.page(shell::Page::Engineer),
                     [this, &window](const QString& text, const config::ButtonCode& code) {
                         // `m_slot` is read when the dialog confirms, not when it opened, so the
                         // slot stored is the one current at confirmation.
                         storeSlot(window, buttons::capturedChoice(text.toStdString(), code));
                     });
    dialog->show();
    dialog->activateWindow();
}

void ComboKeyPanel::storeSlot(PageHost& window, const buttons::ButtonChoice& choice)
{
    // On failure the message is shown, and neither the caption nor the committed image changes.
    auto assigned = buttons::assignComboSlot(window.state().config.dataBuf, m_slot, choice);
    if (!assigned) {
        window.showMessage(QString::fromStdString(assigned.error().message));
        return;
    }
    // The caption takes the choice's own text instead of re-rendering the stored code.
    window.control<QPushButton>(slotName(m_slot))->setText(QString::fromStdString(choice.text));
    // Passes the new image, its writes and the slot to the shared commit.
    m_shared.commit(window, assigned->dataBuf, assigned->writes, m_slot);
}

} // namespace tarvik::engineer::ui
