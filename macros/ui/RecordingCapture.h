#pragma once
// Feeds a `MacroRecorder` from the Qt events of the main window while a recording runs: key
// presses and releases (auto-repeats dropped) and the five mouse buttons anywhere over the window,
// timed by a monotonic clock. Only events delivered to the active main window count, so nothing
// typed into another program is ever recorded; no global hook is needed on any platform. Key
// events are kept from the window's controls while recording; clicks pass on.
#include "macros/MacroRecorder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace tarvik::macros::ui {

class RecordingCapture final : public QObject
{
public:
    // `startButtons`: object names of the labels whose left clicks start and stop recordings; those
    // clicks are not recorded. `changed` runs after every recorded event, `full` once the recorder
    // asks to stop.
    RecordingCapture(QWidget* mainWindow, MacroRecorder recorder, QStringList startButtons,
                     std::function<void()> changed, std::function<void()> full);
    ~RecordingCapture() override;

    const MacroRecorder& recorder() const { return m_recorder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ours(QObject* watched) const;
    void after(std::size_t linesBefore);

    QWidget* m_window;
    MacroRecorder m_recorder;
    QStringList m_startButtons;
    std::function<void()> m_changed;
    std::function<void()> m_full;
    QElapsedTimer m_clock;
    // The last mouse event handled: the same event reaches the filter again for each parent it
    // is passed on to.
    struct Seen
    {
        int type = 0;
        int button = 0;
        quint64 timestamp = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen m_lastMouse;
    bool m_fullSent = false;
};

} // namespace tarvik::macros::ui
