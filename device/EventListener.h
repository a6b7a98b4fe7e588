#pragma once
// The mouse's own CPI and profile keys: the input reports that announce their presses, the pending
// flags that wait for the release, and the listener thread that lets the screen catch up.
#include "device/DeviceLink.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace tarvik::device {

// What the screen must read again from the mouse after one of its own keys was released.
enum class StatusRefresh { CpiLevel, Profile };

// The wait between the release of a key and each refresh: the mouse has switched by then.
constexpr std::chrono::milliseconds kStatusRefreshDelay{200};

// The pending-event flags: one each for the events 1, 2, 4 (a CPI key) and 8 (the profile key).
// Several presses before a release lead to one refresh per flag.
class PendingEvents
{
public:
    // Takes one input report (report id first, event code in byte 3). A press sets its flag; a
    // release returns the refreshes of the flags that are set, CPI flags first in event order, and
    // clears them. Reports with another id, short reports and other event codes change nothing.
    std::vector<StatusRefresh> take(std::span<const std::uint8_t> report);

private:
    std::array<bool, 4> m_pending{};
};

// The listener thread: it reads the input reports of the link's input handle all the time and,
// after each release, waits `refreshDelay` and hands each refresh to the thread that owns the
// screen, waiting until it has run there. It tolerates the handle going away or being replaced at
// any moment (a failed read is ignored, the handle is read again on each loop) and never blocks
// the thread it hands work to.
class DeviceEventListener
{
public:
    // Queues `job` to run later on the screen's thread; the job may be dropped when that thread is
    // gone. The listener waits for it unless it is asked to stop.
    using Post = std::function<void(std::function<void()> job)>;
    // Runs on the screen's thread (inside a posted job).
    using Refresh = std::function<void(StatusRefresh)>;

    struct Timings
    {
        std::chrono::milliseconds refreshDelay = kStatusRefreshDelay;
        // The pause before the handle is looked at again after it was invalid or a read failed.
        std::chrono::milliseconds idleRecheck{50};
    };

    DeviceEventListener(DeviceLink& link, Post post, Refresh refresh, Timings timings);
    ~DeviceEventListener() { stop(); }
    DeviceEventListener(const DeviceEventListener&) = delete;
    DeviceEventListener& operator=(const DeviceEventListener&) = delete;

    // Starts the thread, one step below normal priority.
    void start();
    // Ends the thread and waits for it: a wait or a hand-off in progress ends at once, and the
    // link's input handle is released so that a blocked read returns. Call from the thread that
    // owns the link's handles.
    void stop();

private:
    struct Shared;
    void run();
    bool pause(std::chrono::milliseconds duration); // false when told to stop
    bool handOff(StatusRefresh refresh);            // false when told to stop

    DeviceLink& m_link;
    Post m_post;
    Refresh m_refresh;
    Timings m_timings;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// Lowers the calling thread's scheduling priority by one step (best effort).
void lowerCurrentThreadPriority();

} // namespace tarvik::device
