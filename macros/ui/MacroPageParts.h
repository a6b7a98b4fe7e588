#pragma once
// What the macro page's panels share: the window, the step list of the open macro and the running
// recording; the page's styles; the lists' context panels and the file dialogs.
#include "window/ui/SkinWidgets.h"
#include "macros/ui/RecordingCapture.h"

#include <QPoint>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QListWidget;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

class StepListView;

struct MacroPageShared
{
    explicit MacroPageShared(tarvik::ui::PageHost& host) : window(host) {}

    tarvik::ui::PageHost& window;
    StepListView* steps = nullptr; // `LB_macro`: the steps of the open macro
    // The running recording: of `Btn_Start`, or of `Btn_InsertStart` into the open macro.
    std::unique_ptr<RecordingCapture> capture;
    bool insertRecording = false;
    bool insertOpen = false; // `Gb_Insert` is shown in the delay group's place
};

// The page's styles from its layout, which several panels use.
struct MacroPageStyle
{
    int rowHeight = 1; // of the three lists
    QString list;      // `LB_PCMacroName`, `LB_MacroName`
    QString text;      // captions: the page's text colour and size
    QString edit;      // the number boxes
};

// Labels whose left clicks start, stop or prepare recordings; they are never recorded.
extern const QStringList kStartButtons;

// What a recording holds: its lines and the last recorded one's item, if any.
struct Recorded
{
    std::vector<std::string> lines;
    std::optional<std::size_t> selected;
};
Recorded recorded(const RecordingCapture& capture);
// Shows the running recording in the step list.
void showRecording(MacroPageShared& shared);
// A macro recording in `mode`, `fixedDelay` the typed fixed delay.
RecorderSettings recorderSettings(DelayMode mode, const QString& fixedDelay);

// A list of macro names, one selected at a time.
QListWidget* makeNameList(QWidget* page, const QString& name);
// `widget` at the layout's `key` with its `key_W` x `key_H` size.
void placeFromLayout(QWidget* widget, const tarvik::ui::PageHost& window, const char* key);
// The hover pictures `family` + "2" under the pointer, `family` + "1" otherwise.
void hoverPictures(const tarvik::ui::PictureButton& button, const QString& family);

// Tests answer the file dialogs through the small-dialog hook, by the dialog's name. Nothing when
// cancelled.
std::optional<std::filesystem::path> askFile(QWidget* parent, const QString& dialogName, bool save);

// A list's right-click panel: a framed column of entries, each hiding every menu and then running
// its action.
class ContextPanel
{
public:
    struct Entry
    {
        const char* name;   // object name
        const char* textId; // language-table text
        std::function<void()> action;
    };
    // Builds the hidden panel `name` on `page`.
    ContextPanel(tarvik::ui::PageHost& window, QWidget* page, const char* name, std::vector<Entry> entries);

    QWidget* entry(const char* name) const;
    void applyLayout(const tarvik::ui::PageHost& window);
    // Opens at `globalPos`, or above it where it would reach below the page.
    void showAt(QPoint globalPos);
    void hide();

private:
    QFrame* m_frame;
    std::vector<Entry> m_entries;
};

} // namespace tarvik::macros::ui
