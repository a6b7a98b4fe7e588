/*
 * Drives the key page: eight combo switch pictures with clickable labels, one key label per
 * button, and a ButtonMenuView. Clicking a key label records the button in m_button and opens the
 * menu; every later menu handler acts on that button. Menu choices become a ButtonChoice passed to
 * storeChoice, which checks it with assignButton and calls commit. commit stores the new
 * configuration image and refreshes the code texts. It sends the writes only when a device's
 * storage kind is known and no refresh is running.
 */
#include "buttons/ui/KeyPageView.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonTransfer.h"
#include "buttons/ui/ButtonMenuView.h"
#include "buttons/ui/KeyCaptureDialog.h"
#include "transfer/ConfigTransfer.h"
#include "macros/MouseMacroEdits.h"

namespace tarvik::buttons::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

// Switch 8 is the gun switch, which is shown only on profile 2.
constexpr int kComboSwitchCount = 8;
constexpr int kGunSwitch = 8;
constexpr int kGunProfile = 2;

// Key labels are named Key1 onward, by button number.
HoverLabel* keyLabel(PageHost& window, int button)
{
    return window.control<HoverLabel>(QStringLiteral("Key%1").arg(button));
}

} // namespace

void KeyPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Keys);
    for (int k = 1; k <= kComboSwitchCount; ++k) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_ComboKey%1").arg(k));
        // Every switch starts with the CbS_D picture and gets CbS_E when it is on; see
        // showComboSwitches.
        tarvik::ui::SetPicture(image, QStringLiteral("CbS_D"));
        auto* label = new HoverLabel(page);
        label->setObjectName(QStringLiteral("IB_ComboKey%1").arg(k));
        QObject::connect(label, &HoverLabel::clicked, page,
                         [this, &window, k] { IB_ComboKeyClick(window, k); });
    }
    // The page gets its own menu view, so the menu's signals are connected only to this page's
    // handlers.
    m_menu = new ButtonMenuView(page);
    QObject::connect(m_menu, &ButtonMenuView::entryChosen, page,
                     [this, &window](int tag) { KeyStatusOnClick(window, tag); });
    QObject::connect(m_menu, &ButtonMenuView::assemblyChosen, page,
                     [this, &window] { Key_AssemblyClick(window); });
    QObject::connect(m_menu, &ButtonMenuView::macroChosen, page,
                     [this, &window](int index) { LB_NameClick(window, index); });
    QObject::connect(m_menu, &ButtonMenuView::fireMacroChosen, page,
                     [this, &window] { Key_FireMacroClick(window); });
    for (int n = 1; n <= config::kButtonCount; ++n)
        QObject::connect(keyLabel(window, n), &HoverLabel::clicked, page,
                         [this, &window, n] { ShowPnlMain_OnClick(window, n); });
}

void KeyPageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const QString fontName = qs(window.language().fontName());
    QFont font(fontName);
    font.setPointSize(std::max(1, layout.value("Size_C")));
    const QColor colour = tarvik::ui::layoutColour(layout.colour("Color_C"));
    for (int k = 1; k <= kComboSwitchCount; ++k) {
        auto* image = window.control<QLabel>(QStringLiteral("Img_ComboKey%1").arg(k));
        auto* label = window.control<HoverLabel>(QStringLiteral("IB_ComboKey%1").arg(k));
        const skin::Point at = layout.position("ComboKey" + std::to_string(k));
        image->move(at.x, at.y);
        // Captions run from Str700 for switch 1 to Str707 for switch 8.
        label->setFont(font);
        tarvik::ui::setTextColour(label, colour);
        // Six spaces keep the caption clear of the check picture under the label's left end.
        label->setText(QStringLiteral("      ") + window.text(("Str" + std::to_string(699 + k)).c_str()));
        // The geometry is set after the text, so the width from sizeHint covers the caption. The
        // height is at least the picture's height.
        label->setGeometry(at.x, at.y, label->sizeHint().width(),
                           std::max(image->height(), label->sizeHint().height()));
    }
    // The menu gets its widths and captions first; showPageCuts then sets the panel heights for
    // the current profile.
    m_menu->applyLayout(layout, window.language(), fontName);
    showPageCuts(window);
    showProfile(window);
    showComboSwitches(window);
}

void KeyPageView::refresh(PageHost& window, tarvik::ui::RefreshStep step)
{
    if (step == tarvik::ui::RefreshStep::ComboCaptions) {
        // The device macro list and the switch states of the image being shown.
        const shell::ShellState& state = window.state();
        // The storage kind comes from the device, then from the shell state, and falls back to
        // I2C.
        const config::StorageKind kind =
            state.deviceStorageKind.value_or(state.storageKind.value_or(config::StorageKind::I2C));
        // The macros are kept, because context and LB_NameClick index them in the order of the
        // names given to the menu.
        m_macros = macros::buttonMacros(macros::DeviceMacros::fromPieces(kind, state.config.pieces));
        QStringList names;
        for (const DeviceMacro& macro : m_macros)
            names << qs(macro.name);
        m_menu->setMacroNames(names);
        const DisplayContext shown = context(window);
        // The previous choices are passed in along with the image and its button names.
        m_choices = deriveComboChoices(state.config.dataBuf, buttonNames(state.config.dataBuf, shown),
                                       window.language(), m_choices);
    } else if (step == tarvik::ui::RefreshStep::CurrentProfile) {
        showPageCuts(window);
        showProfile(window);
        showComboSwitches(window);
    }
}

void KeyPageView::hideMenus(PageHost&)
{
    // m_menu is null until build has run.
    if (m_menu)
        m_menu->hideAll();
}

DisplayContext KeyPageView::context(PageHost& window) const
{
    const shell::ShellState& state = window.state();
    std::optional<std::span<const ButtonCode>> fireMacroFile;
    // The shell's fire macro file is handed on only as a read-only view, or not at all when there
    // is none.
    if (state.fireMacroFile)
        fireMacroFile = *state.fireMacroFile;
    return {window.language(), fireKeySettings(state.config.dataBuf), fireMacroFile, m_macros,
            state.deviceStorageKind};
}

int KeyPageView::currentProfile(PageHost& window) const { return window.state().keyProfile; }

void KeyPageView::showProfile(PageHost& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const DisplayContext shown = context(window);
    const int profile = currentProfile(window);
    for (int button = 1; button <= config::kButtonCount; ++button) {
        const auto code = config::readCode(dataBuf, config::buttonOffset(profile, button));
        if (auto* label = keyLabel(window, button))
            label->setText(qs(CodeDisplayText(code, shown).text));
    }
}

void KeyPageView::showPageCuts(PageHost& window)
{
    const int profile = currentProfile(window);
    const skin::LayoutConfig& layout = window.layout();
    const bool gunDisplay = window.options().gdEnable;
    m_menu->setCuts(menuCuts(static_cast<MenuPage>(profile),
                             {gunDisplay, layout.enabled("Btn_B2"), layout.enabled("Btn_B3")}));
    for (int k = 1; k <= kComboSwitchCount; ++k) {
        const bool enabled = layout.enabled("ComboKey" + std::to_string(k));
        // The gun switch needs the gun profile, the gun display option and its layout entry; the
        // other switches need only the layout entry.
        const bool shown = k == kGunSwitch ? profile == kGunProfile && gunDisplay && enabled : enabled;
        window.control<QLabel>(QStringLiteral("Img_ComboKey%1").arg(k))->setVisible(shown);
        window.control<HoverLabel>(QStringLiteral("IB_ComboKey%1").arg(k))->setVisible(shown);
    }
}

void KeyPageView::showComboSwitches(PageHost& window)
{
    for (int k = 1; k <= kComboSwitchCount; ++k) {
        // Switch 1 shows the LED chord mode and switch 8 the gun fire mode. Switches 2..7 are on
        // when modeSwitch equals k - 1, so modeSwitch 3 lights switch 4.
        const bool on = k == 1            ? m_choices.ledModeChord
                        : k == kGunSwitch ? m_choices.gunFireMode
                                          : m_choices.modeSwitch == k - 1;
        tarvik::ui::SetPicture(window.control<QLabel>(QStringLiteral("Img_ComboKey%1").arg(k)),
                               on ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    }
}

void KeyPageView::setComboChoices(PageHost& window, const ComboChoices& choices)
{
    m_choices = choices;
    showComboSwitches(window);
}

void KeyPageView::ShowPnlMain_OnClick(PageHost& window, int button)
{
    // The shell has already stopped the label's scrolling caption; its picture goes back to normal.
    tarvik::ui::SetPicture(window.control<QLabel>(QStringLiteral("Img_Key%1").arg(button)),
                           QStringLiteral("KeyS_01"));
    m_button = button;
    // A key label is not a combo slot, so menu choices for it are made with comboSlot false.
    m_comboSlot = false;
    window.HideAllMenu();
    HoverLabel* label = keyLabel(window, button);
    // The label's rect is mapped into window coordinates, which open expects.
    m_menu->open(QRect(label->mapTo(&window, QPoint(0, 0)), label->size()), false);
}

void KeyPageView::KeyStatusOnClick(PageHost& window, int tag)
{
    window.HideAllMenu();
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    CodeParameters parameters = parametersOfImage(dataBuf, context(window));
    parameters.comboSlot = m_comboSlot;
    auto choice = menuChoice(tag, parameters, window.language());
    // A refused tag shows its message and stores nothing.
    if (!choice) {
        window.showMessage(qs(choice.error().message));
        return;
    }
    if (*choice) // nothing for "Fire Macro Key" before a mouse has told its storage kind
        storeChoice(window, currentProfile(window), m_button, **choice);
}

void KeyPageView::Key_AssemblyClick(PageHost& window)
{
    window.HideAllMenu();
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const int profile = currentProfile(window);
    // The left key guard is asked with an empty captured choice before the dialog opens. If it
    // refuses, no dialog appears.
    if (leftKeyGuardRefuses(buttonNames(dataBuf, context(window)), window.language(), profile, m_button,
                            capturedChoice({}, {})))
        return;
    // The window deletes itself on close, and its confirmed signal is connected with the keys page
    // as context.
    auto* dialog = new KeyCaptureWindow(&window, window.layout(), window.language());
    QObject::connect(dialog, &KeyCaptureWindow::confirmed, window.page(shell::Page::Keys),
                     [this, &window](const QString& text, const config::ButtonCode& code) {
                         // m_button is read when the dialog confirms, not when it opened.
                         ApplyCapturedKey(window, text.toStdString(), code);
                     });
    dialog->show();
    dialog->activateWindow();
}

void KeyPageView::ApplyCapturedKey(PageHost& window, const std::string& text,
                                   const config::ButtonCode& code)
{
    storeChoice(window, currentProfile(window), m_button, capturedChoice(text, code));
}

void KeyPageView::LB_NameClick(PageHost& window, int index)
{
    window.HideAllMenu();
    // A negative index is clamped to 0 before it is used as a macro index.
    auto choice = macroChoice(m_macros, static_cast<std::size_t>(std::max(0, index)));
    if (!choice) {
        window.showMessage(qs(choice.error().message));
        return;
    }
    storeChoice(window, currentProfile(window), m_button, *choice);
}

void KeyPageView::Key_FireMacroClick(PageHost& window)
{
    window.HideAllMenu();
    // Without a callback the click does nothing beyond closing the menus.
    if (!onFireMacro)
        return;
    shell::ShellState& state = window.state();
    // With a device known and no refresh running, the profile parameter is re-read first. A failed
    // read only shows its message, and the image is handed on as it is.
    if (!state.refreshing && state.deviceStorageKind)
        if (Status read = config::RefreshProfileParameter(window.protocol(), state.config.dataBuf); !read)
            window.showMessage(qs(read.error().message));
    const config::DataBuf& dataBuf = state.config.dataBuf;
    onFireMacro(window, m_button,
                gunCarryOver(dataBuf, buttonNames(dataBuf, context(window)), window.language()));
}

void KeyPageView::storeChoice(PageHost& window, int profile, int button, const ButtonChoice& choice)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const ButtonNames names = buttonNames(dataBuf, context(window));
    auto assigned = assignButton(dataBuf, names, window.language(), profile, button, choice);
    if (!assigned) {
        window.showMessage(qs(assigned.error().message));
        return;
    }
    // The label is updated only when the changed profile is the one on screen.
    if (profile == currentProfile(window))
        // A refused change shows what the button still does.
        keyLabel(window, button)
            ->setText(qs(assigned->refused ? names.button(profile, button) : choice.text));
    // The rewrite is committed even when the change was refused.
    commit(window, assigned->rewrite.dataBuf, assigned->rewrite.writes);
}

void KeyPageView::IB_ComboKeyClick(PageHost& window, int number)
{
    window.HideAllMenu();
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    // The switch action ends in the low byte of the engineer page's `edt_OffSet`.
    const std::uint8_t offset = window.state().led.profileSwitch.offset & 0xFF;
    auto clicked =
        clickComboSwitch(number, currentProfile(window), dataBuf, buttonNames(dataBuf, context(window)),
                         window.language(), m_choices, offset);
    if (!clicked) {
        window.showMessage(qs(clicked.error().message));
        return;
    }
    if (!*clicked) // the switch's trigger function is on no button of the profile
        return;
    // The new switch choices are kept and shown before the image is committed.
    m_choices = (*clicked)->choices;
    showComboSwitches(window);
    commit(window, (*clicked)->dataBuf, (*clicked)->writes);
}

void KeyPageView::commit(PageHost& window, const config::DataBuf& dataBuf, const Writes& writes)
{
    shell::ShellState& state = window.state();
    state.config.dataBuf = dataBuf;
    window.RefreshCodeTexts();
    // The image and texts are already updated. Nothing is sent while refreshing, with no device
    // storage kind, or when there are no writes.
    if (state.refreshing || !state.deviceStorageKind || writes == Writes{})
        return;
    // Extended writes first rebase the extended area. If that fails, no writes are sent, and the
    // status still goes to finishPartialWrite.
    Status sent = writes.extended ? config::RebaseExtended(window.protocol(), *state.deviceStorageKind,
                                                           state.config.dataBuf, state.stagedExtended)
                                  : Status{Done{}};
    if (sent)
        sent = sendWrites(window.protocol(), *state.deviceStorageKind, state.config, state.stagedExtended,
                          writes);
    window.finishPartialWrite(sent);
}

} // namespace tarvik::buttons::ui
