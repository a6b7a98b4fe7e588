/*
 * Installs itself as an application-wide event filter for its lifetime and turns key and
 * mouse-button events on the active main window into MacroRecorder calls, timed in milliseconds
 * since construction. A key release is held back in m_pendingRelease until the next key event, the
 * next mouse event or the 20 ms timer, so that an unflagged X11 auto-repeat pair can be dropped.
 * After each handled event, after() calls changed when a line was added and posts full once when
 * the recorder asks to stop. From then on the filter passes every event on.
 */
#include "macros/ui/RecordingCapture.h"

#include "buttons/QtKeyMapping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace tarvik::macros::ui {

namespace {

// Only these five buttons are recorded; any other button yields nothing and never reaches the
// recorder.
std::optional<MouseButtonId> buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButtonId::Left;
    case Qt::RightButton:
        return MouseButtonId::Right;
    case Qt::MiddleButton:
        return MouseButtonId::Middle;
    case Qt::ForwardButton:
        return MouseButtonId::Forward;
    case Qt::BackButton:
        return MouseButtonId::Backward;
    default:
        return std::nullopt;
    }
}

// How long a release waits for the press that would make it an auto-repeat; X11 sends the pair
// together.
constexpr int kRepeatWaitMs = 20;

} // namespace

RecordingCapture::RecordingCapture(QWidget* mainWindow, MacroRecorder recorder, QStringList startButtons,
                                   std::function<void()> changed, std::function<void()> full)
    : m_window(mainWindow), m_recorder(std::move(recorder)), m_startButtons(std::move(startButtons)),
      m_changed(std::move(changed)), m_full(std::move(full))
{
    // The clock starts here, so recorded times count from the capture's creation.
    m_clock.start();
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(kRepeatWaitMs);
    // When no key event follows a release within kRepeatWaitMs, the held release is recorded as a
    // real key up.
    connect(&m_releaseTimer, &QTimer::timeout, this, [this] {
        const std::size_t before = m_recorder.lines().size();
        recordPendingRelease();
        after(before);
    });
    // A filter on qApp sees events for every widget before delivery; ours() then narrows them to
    // the main window.
    qApp->installEventFilter(this);
}

RecordingCapture::~RecordingCapture() { qApp->removeEventFilter(this); }

bool RecordingCapture::ours(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // A widget counts only when its top-level window is the main window and that window is active,
    // so events for dialogs and other windows are ignored.
    return widget && widget->window() == m_window && m_window->isActiveWindow();
}

void RecordingCapture::after(std::size_t linesBefore)
{
    // Comparing against the count taken before the event makes changed run only when a line was
    // actually added.
    if (m_recorder.lines().size() != linesBefore)
        m_changed();
    // m_fullSent makes full run at most once, and eventFilter stops handling events once it is
    // set.
    if (m_recorder.stopRequested() && !m_fullSent) {
        m_fullSent = true;
        // The stop deletes this filter: it runs once the event has been delivered.
        QTimer::singleShot(0, m_window, m_full);
    }
}

bool RecordingCapture::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    // Other event types, events after full was posted and events for other windows all go on
    // unchanged.
    if ((!key && !mouse) || m_fullSent || !ours(watched))
        return QObject::eventFilter(watched, event);
    const std::size_t before = m_recorder.lines().size();
    const auto now = static_cast<std::uint64_t>(m_clock.elapsed());
    if (key) {
        keyEvent(*static_cast<QKeyEvent*>(event), now);
        after(before);
        // Key events are consumed so the window's controls do not act on them while recording.
        return true;
    }
    auto* mouseEvent = static_cast<QMouseEvent*>(event);
    // A double click's second press arrives as a double-click event.
    const bool down = type != QEvent::MouseButtonRelease;
    // A value of 1 marks a press or double click and 2 marks a release; together with the button
    // and timestamp this identifies one physical event.
    const Seen seen{down ? 1 : 2, static_cast<int>(mouseEvent->button()), mouseEvent->timestamp()};
    if (seen == m_lastMouse)
        return false;
    m_lastMouse = seen;
    // Any held key release is recorded before the mouse button, so lines stay in the order the
    // events came.
    recordPendingRelease();
    const auto button = buttonOf(mouseEvent->button());
    const bool onStartButton = m_startButtons.contains(watched->objectName());
    // A left click on a start button is skipped here but still reaches the button, because the
    // filter returns false.
    if (button && !(*button == MouseButtonId::Left && onStartButton)) {
        m_recorder.mouseButton(*button, down, now);
    }
    after(before);
    // Mouse events are passed on on every path, so clicks still work in the window while
    // recording.
    return false;
}

void RecordingCapture::keyEvent(const QKeyEvent& event, std::uint64_t now)
{
    // Repeats that Qt flags are dropped here; unflagged X11 repeats are caught by the timestamp
    // check below.
    if (event.isAutoRepeat())
        return;
    if (event.type() == QEvent::KeyRelease) {
        recordPendingRelease();
        // The release keeps the time taken now, so its line carries the release time even when it
        // is recorded later by the timer or the next event.
        m_pendingRelease =
            Release{buttons::keyUsage(event), event.nativeScanCode(), event.key(), event.timestamp(), now};
        m_releaseTimer.start();
        return;
    }
    // The key is matched by its native scan code when there is one, otherwise by its Qt key code.
    const bool sameKey = m_pendingRelease &&
                         (event.nativeScanCode() != 0 ? event.nativeScanCode() == m_pendingRelease->scanCode
                                                      : event.key() == m_pendingRelease->key);
    // Example: a release of A at timestamp 500 is held, then a press of A at 500 arrives; the pair
    // is a repeat and both are dropped. A press at 540 would instead record the key up first, then
    // the new key down.
    if (sameKey && event.timestamp() == m_pendingRelease->timestamp) {
        m_pendingRelease.reset(); // an auto-repeat: the key is still held
        m_releaseTimer.stop();
        return;
    }
    recordPendingRelease();
    m_recorder.keyDown(buttons::keyUsage(event), now);
}

void RecordingCapture::recordPendingRelease()
{
    m_releaseTimer.stop();
    // std::exchange clears the pending release before recording it, so a second call records
    // nothing.
    if (const auto release = std::exchange(m_pendingRelease, std::nullopt))
        m_recorder.keyUp(release->usage, release->now);
}

} // namespace tarvik::macros::ui
