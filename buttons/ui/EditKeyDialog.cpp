/*
 * Connects the edit-key dialog's read-only edit to the buttons::EditKeyDialog capture. Key presses
 * are taken out of the edit, turned into HID usages and fed to the capture, whose edit text then
 * replaces the edit's.
 */
#include "buttons/ui/EditKeyDialog.h"

#include "buttons/QtKeyMapping.h"

#include <QKeyEvent>

namespace tarvik::buttons::ui {

EditKeyDialog::EditKeyDialog(QWidget* mainWindow, KeyStep step, const skin::LayoutConfig& layout,
                             const skin::LanguageTable& language)
    : SmallDialog(mainWindow, QStringLiteral("TForm4"), layout, language, QStringLiteral("lbl_EditKey"),
                  "Str520", QStringLiteral("Edt_EditKey")),
      m_capture(step)
{
    // The edit is read-only, so typed characters never reach its text; the filter routes key
    // presses to eventFilter.
    edit()->setReadOnly(true);
    edit()->installEventFilter(this);
}

bool EditKeyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit() && event->type() == QEvent::KeyPress) {
        // A key without a usage arrives as 0 and is passed on unchanged.
        m_capture.keyDown(keyUsage(*static_cast<QKeyEvent*>(event)));
        edit()->setText(QString::fromStdString(m_capture.editText()));
        return true; // every key, Tab and Escape included, is captured
    }
    return SmallDialog::eventFilter(watched, event);
}

std::optional<std::string> EditKeyDialog::askStepText()
{
    const auto answer = ask();
    if (!answer)
        return std::nullopt;
    // With the test hook set, the answer text is returned unchanged.
    if (tarvik::ui::smallDialogHook())
        return answer->toStdString();
    // Both the visible edit and the capture must hold a key.
    if (edit()->text().isEmpty() || m_capture.stepText().empty())
        return std::nullopt;
    return m_capture.stepText();
}

} // namespace tarvik::buttons::ui
