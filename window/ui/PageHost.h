#pragma once
// What a page may touch of the window it sits in: the shared state, its controls by name, the
// layout and texts, messages, the mouse's protocol and the window's few screen steps. The main
// window implements it; page code is given a PageHost and never the window itself.
#include "window/ShellState.h"
#include "window/ui/ControlIndex.h"
#include "window/ui/Dialogs.h"
#include "window/ui/SkinWidgets.h"
#include "common/Result.h"
#include "device/CommandProtocol.h"
#include "skin/language/EngineerTermTable.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/ProgramOptions.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>

namespace tarvik::ui {

// What a deliberate device restart says once the mouse is back and read: `done` (empty: nothing),
// and the backup of the memory as it was before, which the message then offers to write back.
struct RestartNote
{
    QString done;
    std::filesystem::path backup;
};

// The host is the window's own widget: pages parent their dialogs and menus on it and place
// pop-ups within it.
class PageHost : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // --- Shared state, layout and texts ---------------------------------------------------------
    virtual shell::ShellState& state() = 0;
    virtual const skin::LayoutConfig& layout() const = 0;
    virtual const skin::LanguageTable& language() const = 0;
    virtual const skin::ProgramOptions& options() const = 0;
    // The engineer page's captions, in the column the system locale chose.
    virtual const skin::EngineerTermTable& engineerTerms() const = 0;
    // A text of the current language table.
    virtual QString text(const char* id) const = 0;

    // --- Controls -------------------------------------------------------------------------------
    virtual QWidget* page(shell::Page page) const = 0;
    // The control named `name`, of any kind.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        return controls().find<T>(name);
    }
    // Pictures of `family`'s hover states and the scrolling caption for a module's picture button.
    virtual void connectPictureHover(const PictureButton& button, const QString& family) = 0;

    // --- Messages -------------------------------------------------------------------------------
    // Message window with a text of the current language table.
    virtual void showMessage(const QString& text) = 0;
    // The end of a change written into part of the mouse. One that landed is taken into the memory
    // image the window keeps. One that did not is said in plain words; the memory as it was before
    // the change is kept as a backup, which the message names and offers to write back (Undo); then
    // the mouse is read again so that the pages show what it holds.
    virtual void finishPartialWrite(const Status& written) = 0;
    // The message after a restart, with Undo when it names a backup.
    virtual void offerUndo(const RestartNote& note) = 0;

    // --- The mouse ------------------------------------------------------------------------------
    virtual device::CommandProtocol& protocol() = 0;
    virtual bool usableMouse() const = 0;
    // The polling timer, stopped while a page's own exchange runs.
    virtual QTimer& devTimer() = 0;
    // The busy window; block writes leave it shown for their caller to hide.
    virtual BusyWindow& busyWindow() = 0;
    virtual device::BusyIndicator& busyIndicator() = 0;
    // The device restart; true when the mouse is back and read (see MainWindow).
    virtual bool ResetAndReconnect(const RestartNote& note = {}) = 0;
    // The built-in defaults for the LED type now chosen, written whole, then a restart.
    virtual void TLDefaultParameter() = 0;

    // --- Screen steps ---------------------------------------------------------------------------
    virtual void DataBufToUI() = 0;
    virtual void RefreshUI() = 0;
    // `ButtonCodeTable` and the combo codes again from DataBuf, after a handler changed codes.
    virtual void RefreshCodeTexts() = 0;
    virtual void CoverPages() = 0;
    virtual void UncoverPages() = 0;
    virtual void HideAllMenu() = 0;
    virtual void showOnlyPage(shell::Page page) = 0;
    virtual shell::Page currentPage() const = 0;

signals:
    // A whole read has been shown on the screen.
    void imageShown();

protected:
    virtual const ControlIndex& controls() const = 0;
};

} // namespace tarvik::ui
