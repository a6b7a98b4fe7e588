#pragma once
// The key capture dialog on screen (`Img_Assembly`): up to two keys pressed in `Edt_Assembly` and
// the modifier boxes `CB_Ctrl` .. `CB_Win` make a keyboard code; `IB_Confirm` hands it on,
// `IB_Cancel` clears, `IB_Close` closes without a result. The state machine is KeyCaptureDialog.
#include "buttons/KeyCapture.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;

namespace tarvik::skin {
class LayoutConfig;
class LanguageTable;
} // namespace tarvik::skin

namespace tarvik::buttons::ui {

class KeyCaptureWindow final : public QWidget
{
    Q_OBJECT
public:
    // A frameless, always-on-top window modal for the application, centred over `mainWindow`,
    // placed and texted by layout group K; it deletes itself when it closes.
    KeyCaptureWindow(QWidget* mainWindow, const skin::LayoutConfig& layout,
                     const skin::LanguageTable& language);

    const KeyCaptureDialog& state() const { return m_state; }

signals:
    // `IB_Confirm`: the edit's text and the keyboard code.
    void confirmed(const QString& text, const config::ButtonCode& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modifierToggled(Modifier modifier, bool checked);
    void confirm();
    void clear();
    void showState();

    KeyCaptureDialog m_state;
    QLineEdit* m_edit;
    std::array<QCheckBox*, kModifierCount> m_boxes{};
};

} // namespace tarvik::buttons::ui
