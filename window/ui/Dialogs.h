#pragma once
// The busy window, the message window and the password dialog.
#include "config/ConfigFields.h"
#include "device/CommandProtocol.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarvik::ui {

// A small always-on-top window with a running animation, shown while the mouse is busy. It sits
// over the main window, 40 pixels below its centre.
class BusyWindow final : public QWidget, public device::BusyIndicator
{
public:
    explicit BusyWindow(QWidget* mainWindow);

    void showBusy() override;
    void hideBusy() override;
    // A short text drawn inside the ring ("Restarting the mouse…"); empty for none.
    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void placeOverMainWindow();

    QWidget* m_mainWindow;
    QString m_caption;
    int m_phase = 0;
    int m_timer = 0;
};

// Tests answer the modal windows through these hooks instead of a person: while set, a message is
// handed to the hook instead of being shown, and the password dialog returns the hook's answer
// (nothing for "Cancel").
using MessageHook = std::function<void(const QString& text)>;
using PasswordHook = std::function<std::optional<QString>()>;
void setMessageHook(MessageHook hook);
void setPasswordHook(PasswordHook hook);
// While set, choosing a file to open or to save returns the hook's answer (empty for "Cancel").
using FileHook = std::function<QString()>;
void setFileHook(FileHook hook);
// The file dialogs for opening and for saving a file, starting in the home folder; empty when
// cancelled.
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter);
QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter);
// While set, choosing a colour returns the hook's answer (nothing for "Cancel").
using ColourHook = std::function<std::optional<QColor>(const QColor& initial)>;
void setColourHook(ColourHook hook);
// The colour dialog, starting at `initial`, with `title` saying which colour it sets; nothing when
// cancelled.
std::optional<config::Rgb> askColour(QWidget* parent, config::Rgb initial, const QString& title);

// The program's message window: the text, one OK button, the application title as caption and the
// current language's font. Returns when OK is pressed.
void RefreshFormMessagDialog(QWidget* parent, const QString& text, const QString& fontName);
// The message window with a second button named `choice` beside OK; true when that one was
// pressed. While a message hook is set, the text goes to it and the choice hook answers (no hook:
// OK).
bool offerChoice(QWidget* parent, const QString& text, const QString& fontName, const QString& choice);
using ChoiceHook = std::function<bool(const QString& text)>;
void setChoiceHook(ChoiceHook hook);
// The system's plain message box with an empty caption (used for the identity message).
void systemMessage(QWidget* parent, const QString& text);
// The password dialog "dlgPass": the entered text on "OK", nothing on "Cancel".
std::optional<QString> askPassword(QWidget* parent);

} // namespace tarvik::ui
