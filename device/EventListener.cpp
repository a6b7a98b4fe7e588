#include "device/EventListener.h"

#include "device/Reports.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tarvik::device {

namespace {

// The events that set a pending flag, in the order a release works them off.
struct PendingEvent
{
    std::uint8_t event;
    StatusRefresh refresh;
};
constexpr std::array<PendingEvent, 4> kPendingEvents{{
    {1, StatusRefresh::CpiLevel},
    {2, StatusRefresh::CpiLevel},
    {4, StatusRefresh::CpiLevel},
    {kProfileKeyEvent, StatusRefresh::Profile},
}};
constexpr std::size_t kEventByte = 3;
// Room for the longest input report any interface of the mouse sends.
constexpr std::size_t kMaxInputReportLength = 64;

} // namespace

std::vector<StatusRefresh> PendingEvents::take(std::span<const std::uint8_t> report)
{
    std::vector<StatusRefresh> refreshes;
    if (report.size() <= kEventByte || report[0] != kInputReportId)
        return refreshes;
    const std::uint8_t event = report[kEventByte];
    for (std::size_t i = 0; i < kPendingEvents.size(); ++i) {
        if (event == kPendingEvents[i].event)
            m_pending[i] = true;
        else if (event == kKeyReleasedEvent && m_pending[i]) {
            refreshes.push_back(kPendingEvents[i].refresh);
            m_pending[i] = false;
        }
    }
    return refreshes;
}

// What the listener and the jobs it posts share: a job may outlive the listener.
struct DeviceEventListener::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::uint64_t posted = 0;
    std::uint64_t completed = 0;
};

DeviceEventListener::DeviceEventListener(DeviceLink& link, Post post, Refresh refresh, Timings timings)
    : m_link(link), m_post(std::move(post)), m_refresh(std::move(refresh)), m_timings(timings),
      m_shared(std::make_shared<Shared>())
{
}

void DeviceEventListener::start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = false;
    }
    m_thread = std::thread([this] {
        lowerCurrentThreadPriority();
        run();
    });
}

void DeviceEventListener::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    m_link.replaceInputHandle(kInvalidHandle);
    m_thread.join();
}

bool DeviceEventListener::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_shared->mutex);
    return !m_shared->changed.wait_for(lock, duration, [this] { return m_shared->stopping; });
}

bool DeviceEventListener::handOff(StatusRefresh refresh)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->stopping)
            return false;
        ticket = ++m_shared->posted;
    }
    // Jobs run in posting order on the screen's thread, so a job's completion means its ticket.
    m_post([shared = m_shared, refreshScreen = m_refresh, refresh, ticket] {
        refreshScreen(refresh);
        {
            std::lock_guard lock(shared->mutex);
            shared->completed = std::max(shared->completed, ticket);
        }
        shared->changed.notify_all();
    });
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return m_shared->stopping || m_shared->completed >= ticket; });
    return !m_shared->stopping;
}

void DeviceEventListener::run()
{
    PendingEvents pending;
    std::array<std::uint8_t, kMaxInputReportLength> buffer{};
    for (;;) {
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->stopping)
                return;
        }
        buffer.fill(0);
        // Read once per loop: the screen's thread may replace or release the handle at any time.
        const HidHandle handle = m_link.inputHandle();
        const std::size_t length =
            std::clamp<std::size_t>(m_link.inputReportByteLength(), kReportLength, buffer.size());
        const auto report = std::span<std::uint8_t>(buffer).first(length);
        if (handle == kInvalidHandle || m_link.service().readInput(handle, report) < 0) {
            // No mouse, or it went away: a failed read returns at once, so do not spin on it.
            if (!pause(m_timings.idleRecheck))
                return;
            continue;
        }
        for (const StatusRefresh refresh : pending.take(report)) {
            if (!pause(m_timings.refreshDelay) || !handOff(refresh))
                return;
        }
    }
}

void lowerCurrentThreadPriority()
{
#if defined(_WIN32)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__linux__)
    // Linux gives each thread its own nice value.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, thread, nice + 1);
#endif
}

} // namespace tarvik::device
