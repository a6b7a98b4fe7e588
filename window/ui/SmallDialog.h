#pragma once
// The small skinned dialogs (macro name, delay time, edit key): borderless, on top, centred over the
// main window, sized to the "Msg" picture, laid out by the layout keys of the name dialogs: a title,
// one edit, and the buttons `IB_Confirm`, `IB_Cancel` (empties the edit) and `IB_Close`.
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace tarvik::ui {

// Tests answer these dialogs through the hook instead of a person: while set, it gets the dialog's
// object name and its answer is the dialog's result (nothing for `IB_Close`).
using SmallDialogHook = std::function<std::optional<QString>(const QString& dialogName)>;
void setSmallDialogHook(SmallDialogHook hook);
const SmallDialogHook& smallDialogHook();

class SmallDialog : public QDialog
{
public:
    // `titleName`/`titleId`: the title label's object name and language-table text; `editName`
    // the edit's object name.
    SmallDialog(QWidget* mainWindow, const QString& dialogName, const skin::LayoutConfig& layout,
                const skin::LanguageTable& language, const QString& titleName, const char* titleId,
                const QString& editName);

    QLineEdit* edit() const { return m_edit; }
    // Shows the dialog modally (or asks the hook): the confirmed text, nothing when closed.
    std::optional<QString> ask();

private:
    QLineEdit* m_edit;
    bool m_confirmed = false;
};

} // namespace tarvik::ui
