#pragma once
// Feeds a `MacroRecorder` from the Qt events of the main window while a recording runs: key
// presses and releases by key position (auto-repeats dropped) and the five mouse buttons anywhere
// over the window,
// timed by a monotonic clock. Only events delivered to the active main window count, so nothing
// typed into another program is ever recorded; no global hook is needed on any platform. Key
// events are kept from the window's controls while recording; clicks pass on.
#include "macros/MacroRecorder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;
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
    void keyEvent(const QKeyEvent& event, std::uint64_t now);
    void recordPendingRelease();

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
    // A key release waits for the next key event: under X11 an auto-repeat is a release and a press
    // of the same key with the same timestamp, which Qt does not always flag.
    struct Release
    {
        std::uint8_t usage = 0;
        quint32 scanCode = 0;
        int key = 0;
        quint64 timestamp = 0;
        std::uint64_t now = 0;
    };
    std::optional<Release> m_pendingRelease;
    QTimer m_releaseTimer;
    bool m_fullSent = false;
};

} // namespace tarvik::macros::ui
