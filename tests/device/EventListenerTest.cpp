#include "device/EventListener.h"

#include "config/FactoryImages.h"
#include "device/Discovery.h"
#include "device/Reports.h"
#include "device/sim/SimulatedHidService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tarvik::device {
namespace {

using std::chrono::milliseconds;
using Refreshes = std::vector<StatusRefresh>;
constexpr auto Cpi = StatusRefresh::CpiLevel;
constexpr auto Profile = StatusRefresh::Profile;

Report inputReport(std::uint8_t event, std::uint8_t id = kInputReportId)
{
    return {id, 0, 0, event, 0, 0, 0, 0};
}

TEST(PendingEventsTest, ReleaseWorksOffTheFlagsSetSinceTheLastRelease)
{
    struct Case
    {
        const char* name;
        std::vector<Report> reports;
        Refreshes expected;
    };
    const Case cases[] = {
        {"CPI key", {inputReport(1), inputReport(0)}, {Cpi}},
        {"CPI keys and profile key",
         {inputReport(1), inputReport(4), inputReport(8), inputReport(0)},
         {Cpi, Cpi, Profile}},
        {"order is by flag, not by press",
         {inputReport(8), inputReport(4), inputReport(2), inputReport(1), inputReport(0)},
         {Cpi, Cpi, Cpi, Profile}},
        {"repeated presses count once",
         {inputReport(1), inputReport(1), inputReport(8), inputReport(8), inputReport(0)},
         {Cpi, Profile}},
        {"unknown event sets nothing", {inputReport(3), inputReport(0)}, {}},
        {"release alone", {inputReport(0)}, {}},
        {"second release has nothing left", {inputReport(8), inputReport(0), inputReport(0)}, {Profile}},
        {"other report id ignored", {inputReport(1, 0x41), inputReport(0)}, {}},
        {"release of another report id ignored", {inputReport(1), inputReport(0, 0x01)}, {}},
    };
    for (const Case& c : cases) {
        PendingEvents pending;
        Refreshes got;
        for (const Report& report : c.reports)
            for (StatusRefresh refresh : pending.take(report))
                got.push_back(refresh);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A report too short to carry an event is ignored.
    PendingEvents pending;
    const std::uint8_t shortReport[] = {kInputReportId, 0, 0};
    EXPECT_TRUE(pending.take(shortReport).empty());
}

// Stands for the user-interface thread: posted jobs wait here until the test thread runs them.
class JobQueue
{
public:
    DeviceEventListener::Post post()
    {
        return [this](std::function<void()> job) {
            std::lock_guard lock(m_mutex);
            if (m_accepting)
                m_jobs.push_back(std::move(job));
            m_changed.notify_all();
        };
    }
    // Runs posted jobs until `done` holds; false after 10 s without it (a hang, not a timing).
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_until(lock, deadline, [this] { return !m_jobs.empty(); }))
                return false;
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
        }
        return true;
    }
    // Jobs posted from now on are dropped, as by a user-interface thread that has ended.
    void drop()
    {
        std::lock_guard lock(m_mutex);
        m_accepting = false;
    }
    bool waitForJob()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return !m_jobs.empty(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_accepting = true;
};

class ListenerTest : public ::testing::Test
{
protected:
    ListenerTest()
    {
        simulation.addMouse(config::StorageKind::I2C);
        EXPECT_TRUE(find());
    }
    ~ListenerTest() override { link.invalidateAll(); }

    bool find()
    {
        return FindDevice(simulation, link, config::startupDefaults().ids.vendorId,
                          config::startupDefaults().ids.productId)
            .found;
    }
    DeviceEventListener::Refresh record()
    {
        return [this](StatusRefresh refresh) { seen.push_back(refresh); };
    }

    static constexpr milliseconds kDelay{5};
    SimulatedHidService simulation;
    DeviceLink link{simulation};
    JobQueue ui;
    Refreshes seen; // touched by the test thread only (jobs run there)
};

TEST_F(ListenerTest, RefreshesRunOnThePostingThreadInOrderAfterTheirWaits)
{
    DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(5)});
    listener.start();
    const auto started = std::chrono::steady_clock::now();
    for (std::uint8_t event : {1, 4, 8, 0})
        simulation.sendInputEvent(event);
    ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 3; }));
    // Each refresh waits its delay first; the listener cannot have been faster than three waits.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3 * kDelay);

    simulation.sendInputEvent(3);
    simulation.sendInputEvent(0);
    simulation.sendInputEvent(1);
    simulation.sendInputEvent(0);
    ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 4; }));
    // Event 3 set nothing: only the CPI press after it gave a refresh.
    EXPECT_EQ(seen, (Refreshes{Cpi, Cpi, Profile, Cpi}));
    listener.stop();
    EXPECT_EQ(link.inputHandle(), kInvalidHandle);
}

TEST_F(ListenerTest, FollowsTheHandleThroughUnplugAndANewSearch)
{
    DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(1)});
    listener.start();
    simulation.unplug();
    link.invalidateAll();
    simulation.replug();
    ASSERT_TRUE(find());
    simulation.pressMouseKey(SimulatedHidService::MouseKey::Profile);
    ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 1; }));
    EXPECT_EQ(seen, (Refreshes{Profile}));
}

TEST_F(ListenerTest, StopEndsAWaitingHandOffAndABlockedRead)
{
    // The user-interface thread never runs the refresh: the listener waits for it until stopped.
    {
        DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(1)});
        listener.start();
        simulation.sendInputEvent(8);
        simulation.sendInputEvent(0);
        ASSERT_TRUE(ui.waitForJob());
        simulation.unplug(); // the mouse goes away while the refresh waits
        listener.stop();
    }
    // A job that runs after its listener has gone only does its refresh.
    ASSERT_TRUE(ui.runUntil([&] { return !seen.empty(); }));

    // Stopped while blocked in a read of a live handle, and while in its long wait.
    simulation.replug();
    ASSERT_TRUE(find());
    {
        DeviceEventListener listener(link, ui.post(), record(), {std::chrono::hours(1), milliseconds(1)});
        listener.start();
        simulation.sendInputEvent(1);
        simulation.sendInputEvent(0);
    } // the destructor stops it
    ASSERT_TRUE(find());
    {
        DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(1)});
        listener.start();
    }
}

TEST_F(ListenerTest, ADroppedJobDoesNotHangTheListenerAtExit)
{
    ui.drop();
    DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(1)});
    listener.start();
    simulation.sendInputEvent(1);
    simulation.sendInputEvent(0);
    listener.stop();
    EXPECT_TRUE(seen.empty());
}

TEST(SimulatedScriptTest, ParsesItsWordsAndNamesAWrongOne)
{
    using Step = SimulatedHidService::ScriptStep;
    const auto steps = SimulatedHidService::parseScript("cpi,profile,unplug");
    ASSERT_TRUE(steps);
    EXPECT_EQ(*steps, (std::vector<Step>{Step::CpiKey, Step::ProfileKey, Step::Unplug}));
    EXPECT_TRUE(SimulatedHidService::parseScript("")->empty());
    const auto wrong = SimulatedHidService::parseScript("cpi,wheel");
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().message.find("\"wheel\""), std::string::npos);
}

TEST_F(ListenerTest, AScriptedPersonPressesOnlyWhenTheReaderHasCaughtUp)
{
    using Step = SimulatedHidService::ScriptStep;
    DeviceEventListener listener(link, ui.post(), record(), {kDelay, milliseconds(1)});
    simulation.runScript({Step::CpiKey, Step::CpiKey, Step::ProfileKey});
    listener.start();
    ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seen, (Refreshes{Cpi, Cpi, Profile}));
}

} // namespace
} // namespace tarvik::device
