#pragma once
// The edit-key dialog: captures one key for a press or release step of a macro. Every key typed
// into `Edt_EditKey` replaces the previous one; `IB_Confirm` hands back the key's step text.
#include "window/ui/SmallDialog.h"
#include "buttons/KeyCapture.h"

namespace tarvik::buttons::ui {

class EditKeyDialog final : public tarvik::ui::SmallDialog
{
public:
    EditKeyDialog(QWidget* mainWindow, KeyStep step, const skin::LayoutConfig& layout,
                  const skin::LanguageTable& language);

    // The step text ("A CODE:8204" for a press) of the confirmed key; nothing when the dialog was
    // closed or no key was typed. Under the test hook, the hook's answer is the step text.
    std::optional<std::string> askStepText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    buttons::EditKeyDialog m_capture;
};

} // namespace tarvik::buttons::ui
