#include "device/Pause.h"

#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tarvik::device {

namespace {

// How long before the deadline the sleep ends and the spin takes over. Sleeps on this system
// overshoot by a few to a few tens of microseconds once the timer slack is small.
constexpr std::chrono::microseconds kSpinMargin{60};

void reduceTimerSlackOnce()
{
#ifdef __linux__
    // Timer slack is per thread; the default 50 us would make every short sleep late.
    thread_local const bool reduced = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)reduced;
#endif
}

} // namespace

void PrecisePause::waitMicroseconds(unsigned microseconds)
{
    using Clock = std::chrono::steady_clock;
    if (m_share < 1.0)
        microseconds = static_cast<unsigned>(microseconds * m_share);
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(microseconds);
    if (std::chrono::microseconds(microseconds) > kSpinMargin) {
        reduceTimerSlackOnce();
        std::this_thread::sleep_until(deadline - kSpinMargin);
    }
    while (Clock::now() < deadline) {
        // spin out the rest
    }
}

} // namespace tarvik::device
