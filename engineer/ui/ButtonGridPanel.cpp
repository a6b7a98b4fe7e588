/*
 * Lays out one group of key buttons per profile on the operator sheet and connects them to the
 * engineer page's shared button menu. A click records the slot, places the menu beside the button
 * and makes this panel the menu's owner. Every menu handler checks that ownership first, so
 * choices made while another panel opened the menu are ignored here. Menu entries, captured keys,
 * device macros and fire-macro scripts all end in chooseForSlot, which stores through the shared
 * key logic. show redraws every caption from DataBuf, and showPackageRows shows or hides the upper
 * rows for the package choice.
 */
#include "engineer/ui/ButtonGridPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ui/ButtonMenuView.h"
#include "buttons/ui/KeyCaptureDialog.h"
#include "buttons/ui/KeyPageView.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

// The button tables, one above the other, buttons 1 to 6 left and 7 to 12 right.
constexpr int kGridHeight = 168;
// Each group starts 178 pixels below the one before while being 168 tall, leaving a 10-pixel gap
// between them.
constexpr int kGridStep = 178;
constexpr int kGridFirstRow = 20;
constexpr int kGridRowStep = 24;
constexpr int kGridRows = 6;
constexpr int kGridColumnStep = 204;
constexpr int kGridNumberWidth = 26;
constexpr int kGridButtonWidth = 172;

// Profile p takes its title from term 130 + p.
constexpr int kFirstGridTerm = 131; // 131 .. 133 the three tables

constexpr HintTexts kGridHint{
    "The function of each button in this profile; click a button to choose another.",
    "本按键模式下每个按键的功能; 点击按键选择其它功能。",
    "本按鍵模式下每個按鍵的功能; 點擊按鍵選擇其他功能。"};

QString slotName(const char* prefix, GridSlot slot)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(slotNumber(slot));
}

QString gridName(int profile) { return QStringLiteral("gbProfile%1").arg(profile); }

} // namespace

void showPackageRows(PageHost& window, unsigned packageItem)
{
    // Only rows from kFirstPackageRow upward are toggled; the lower rows are never hidden here.
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = kFirstPackageRow; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            const bool shown = gridRowShown(button, packageItem);
            window.control(slotName("lbl_Key", slot))->setVisible(shown);
            window.control(slotName("btn_Key", slot))->setVisible(shown);
        }
}

void ButtonGridPanel::build(PageHost& window, QWidget* sheet)
{
    for (int profile = 1; profile <= config::kProfileCount; ++profile) {
        auto* group = new QGroupBox(sheet);
        group->setObjectName(gridName(profile));
        group->setGeometry(kOperatorGridArea.x(), kOperatorGridArea.y() + (profile - 1) * kGridStep,
                           kOperatorGridArea.width(), kGridHeight);
        setGroupHint(window, group, kGridHint);
        for (int button = 1; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            // Buttons fill each column top to bottom, kGridRows per column. Button 8 lands in
            // column 1, at left 8 + 204 = 212 and top 20 + 1 × 24 = 44.
            const int column = (button - 1) / kGridRows;
            const int left = 8 + column * kGridColumnStep;
            const int top = kGridFirstRow + ((button - 1) % kGridRows) * kGridRowStep;
            auto* number = new QLabel(QStringLiteral("%1:").arg(button), group);
            number->setObjectName(slotName("lbl_Key", slot));
            number->setGeometry(left, top, kGridNumberWidth, kOperatorRowHeight);
            auto* key = new QPushButton(group);
            key->setObjectName(slotName("btn_Key", slot));
            key->setGeometry(left + kGridNumberWidth, top, kGridButtonWidth, kOperatorRowHeight);
            // The slot is captured by value, so each button opens the menu for its own profile and
            // button.
            QObject::connect(key, &QPushButton::clicked, group,
                             [this, &window, slot] { TLShowPnlMain_OnClick(window, slot); });
        }
    }
    // One menu serves the whole engineer page. m_menu is set here and must exist before
    // connectMenu, applyLayout, fillMenu or cutMenu run.
    m_menu = buttons::ui::ButtonMenuView::sharedOn(window.page(shell::Page::Engineer));
    connectMenu(window);
}

void ButtonGridPanel::connectMenu(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QObject::connect(m_menu, &buttons::ui::ButtonMenuView::entryChosen, page, [this, &window](int tag) {
        // Ignores choices while another panel owns the menu, since all panels receive the same
        // signals.
        if (!m_menu->ownedBy(this))
            return;
        window.HideAllMenu();
        const config::DataBuf& dataBuf = window.state().config.dataBuf;
        buttons::CodeParameters parameters =
            buttons::parametersOfImage(dataBuf, m_shared.keys.context(window));
        // comboSlot is forced false for the grid before the menu tag is turned into a choice.
        parameters.comboSlot = false;
        auto choice = buttons::menuChoice(tag, parameters, window.language());
        // A failed lookup shows its message, while an empty success does nothing at all.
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
        // The captured text and code become a choice for the slot remembered at the click.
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
            buttons::macroChoice(m_shared.keys.deviceMacros(), static_cast<std::size_t>(std::max(0, index)));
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
        // With no script file loaded, or an index outside it, the choice is dropped silently. The
        // text numbers scripts from 1, matching fillMenu.
        if (!file || index < 0 || index >= static_cast<int>(file->size()))
            return;
        chooseForSlot(window,
                      {(*file)[static_cast<std::size_t>(index)], buttons::fireMacroListText(index + 1)});
    });
}

void ButtonGridPanel::applyLayout(PageHost& window)
{
    const QFont font = engineerFont();
    for (int profile = 1; profile <= config::kProfileCount; ++profile) {
        auto* group = window.control<QGroupBox>(gridName(profile));
        group->setFont(font);
        group->setTitle(engineerTerm(window, kFirstGridTerm + profile - 1));
    }
    m_menu->applyLayout(window.layout(), window.language(),
                        QString::fromStdString(window.language().fontName()));
    // Captions are redrawn after the layout change so they use the new language and context.
    show(window);
}

void ButtonGridPanel::show(PageHost& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const buttons::DisplayContext context = m_shared.keys.context(window);
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 1; button <= config::kButtonCount; ++button) {
            const GridSlot slot{profile, button};
            const auto code = config::readCode(dataBuf, config::buttonOffset(profile, button));
            window.control<QPushButton>(slotName("btn_Key", slot))
                ->setText(qs(buttons::CodeDisplayText(code, context).text));
        }
}

void ButtonGridPanel::fillMenu(PageHost& window)
{
    QStringList macros;
    for (const buttons::DeviceMacro& macro : m_shared.keys.deviceMacros())
        macros << qs(macro.name);
    m_menu->setMacroNames(macros);
    QStringList scripts;
    if (const auto& file = window.state().fireMacroFile)
        for (int k = 1; k <= static_cast<int>(file->size()); ++k)
            scripts << qs(buttons::fireMacroListText(k));
    m_menu->setScriptNames(scripts);
}

void ButtonGridPanel::cutMenu(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    // Which menu entries are cut depends on the gdEnable option and on whether the skin enables
    // Btn_B2 and Btn_B3.
    m_menu->setCuts(
        buttons::menuCuts(buttons::MenuPage::Engineer,
                          {window.options().gdEnable, layout.enabled("Btn_B2"), layout.enabled("Btn_B3")}));
}

void ButtonGridPanel::hideMenu()
{
    // Stays null until build, so hiding before then does nothing.
    if (m_menu)
        m_menu->hideAll();
}

void ButtonGridPanel::TLShowPnlMain_OnClick(PageHost& window, GridSlot slot)
{
    // The slot is remembered before the menu opens, because every later choice handler writes to
    // m_slot.
    m_slot = slot;
    window.HideAllMenu();
    QWidget* page = window.page(shell::Page::Engineer);
    auto* key = window.control<QPushButton>(slotName("btn_Key", slot));
    // The button's corner in page coordinates and the tab control's right edge let gridMenuPlace
    // choose where the panel fits.
    const QPoint at = key->mapTo(page, QPoint(0, 0));
    const QRect tabs = window.control(QStringLiteral("Pg_Parameter"))->geometry();
    const QSize panel = m_menu->mainPanelSize();
    const skin::Point corner = gridMenuPlace({at.x(), at.y(), key->width(), key->height()},
                                             {panel.width(), panel.height()}, tabs.x() + tabs.width());
    m_menu->setOwner(this);
    m_menu->openAt(QPoint(corner.x, corner.y), true);
}

void ButtonGridPanel::chooseForSlot(PageHost& window, buttons::ButtonChoice choice)
{
    // The left-key guard is turned off for every choice made from this grid.
    choice.guard = buttons::LeftKeyGuard::None;
    m_shared.keys.storeChoice(window, m_slot.profile, m_slot.button, choice);
    const auto stored =
        config::readCode(window.state().config.dataBuf, config::buttonOffset(m_slot.profile, m_slot.button));
    // The caption changes only if the store actually took the code; otherwise the button keeps its
    // old text.
    if (stored == choice.code)
        window.control<QPushButton>(slotName("btn_Key", m_slot))->setText(qs(choice.text));
}

} // namespace tarvik::engineer::ui
