/*
 * Edits the steps of the selected library macro through the shared step list. The list's lines go
 * to editDelay, editKey or deleteStep, and the changed lines and selection return through the
 * library panel's commitSteps, which redraws them. The constructor also makes this list the page's
 * shared steps view.
 */
#include "macros/ui/StepEditPanel.h"

#include "window/ui/Dialogs.h"
#include "window/ui/PageHost.h"
#include "buttons/ButtonReport.h"
#include "buttons/ui/EditKeyDialog.h"
#include "macros/MacroEditing.h"
#include "macros/ui/MacroLibraryPanel.h"
#include "macros/ui/StepListView.h"

namespace tarvik::macros::ui {

StepEditPanel::StepEditPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                             std::function<void()> openInsert)
    : m_shared(shared), m_library(library), m_list(new StepListView(page, QStringLiteral("LB_macro"))),
      m_menu(shared.window, page, "Pnl_DevContent",
             {{"Btn_Edit", "Str435", [this] { editStep(); }},
              {"Btn_Del", "Str408", [this] { deleteSelectedStep(); }},
              {"Btn_Insert", "Str409", std::move(openInsert)}})
{
    // Other panels reach this list through shared.steps, including the mouse panel, which clears
    // it before a delete.
    shared.steps = m_list;
}

void StepEditPanel::applyLayout(const MacroPageStyle& style)
{
    placeFromLayout(m_list, m_shared.window, "MacroContent");
    m_list->setRowHeight(style.rowHeight);
    m_menu.applyLayout(m_shared.window);
}

void StepEditPanel::editStep()
{
    const auto item = m_list->selectedItem();
    // Edits apply only to a library macro; with none selected, the list is left as it is.
    if (!item || !m_library.selected())
        return;
    tarvik::ui::PageHost& window = m_shared.window;
    const std::vector<std::string> lines = m_list->lines();
    const std::string& line = lines[*item + 1];
    // This placeholder error is replaced in both branches that reach the check below.
    Result<StepEdit> edit = userError("");
    // The line's first character picks the step kind: 0 is a delay, 1 a key press and 2 a key
    // release; any other step cannot be edited here.
    if (line.starts_with('0')) {
        const auto delay = askStepDelay(window);
        if (!delay)
            return;
        edit = editDelay(lines, *item, *delay);
    } else if (line.starts_with('1') || line.starts_with('2')) {
        buttons::ui::EditKeyDialog dialog(
            &window, line.starts_with('1') ? buttons::KeyStep::Press : buttons::KeyStep::Release,
            window.layout(), window.language());
        const auto stepText = dialog.askStepText();
        if (!stepText)
            return;
        // kMacroSlotSize bounds the edited macro; an error from editKey is shown and nothing is
        // committed.
        edit = editKey(lines, *item, *stepText, kMacroSlotSize);
    } else {
        return;
    }
    if (!edit) {
        m_library.showError(edit.error());
        return;
    }
    m_library.commitSteps(edit->lines, edit->selected);
}

void StepEditPanel::deleteSelectedStep()
{
    const auto item = m_list->selectedItem();
    if (!item || !m_library.selected())
        return;
    // deleteStep returns either an error, shown as a system message, or an optional edit; when
    // there is no edit, nothing is committed.
    const auto edit = deleteStep(m_list->lines(), *item);
    if (!edit) {
        tarvik::ui::systemMessage(&m_shared.window, QString::fromStdString(edit.error().message));
        return;
    }
    if (*edit)
        m_library.commitSteps((*edit)->lines, (*edit)->selected);
}

} // namespace tarvik::macros::ui
