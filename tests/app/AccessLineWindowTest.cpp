// The status line: a mouse that is there but may not be opened is named, with the command that
// explains why; no mouse and a connected one are told apart.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;

// The exact status text the window must show when a mouse is present but cannot be opened.
// lineShown compares it verbatim, so any change to the wording must also be made here.
const QString kDenied = QStringLiteral("Mouse found but not accessible: run tarvikctl doctor");

// The simulated mice, counting the window's searches for a mouse.
class CountingSearches final : public device::HidService
{
public:
    // Each HidService call is forwarded unchanged to `inner`, which must outlive this object. Only
    // enumerate adds anything of its own.
    explicit CountingSearches(device::HidService& inner) : m_inner(inner) {}

    std::vector<device::HidInterfaceInfo> enumerate() override
    {
        // The count rises before the call is delegated, so a search counts even when the inner
        // service finds no interface. That lets the test wait for several empty polls.
        ++searches;
        return m_inner.enumerate();
    }
    device::OpenResult open(const std::string& path) override { return m_inner.open(path); }
    bool setFeature(device::HidHandle handle, std::span<const std::uint8_t> report) override
    {
        return m_inner.setFeature(handle, report);
    }
    bool getFeature(device::HidHandle handle, std::span<std::uint8_t> report) override
    {
        return m_inner.getFeature(handle, report);
    }
    int readInput(device::HidHandle handle, std::span<std::uint8_t> report) override
    {
        return m_inner.readInput(handle, report);
    }
    void close(device::HidHandle handle) override { m_inner.close(handle); }

    // Tests read this in runUntil predicates and assertions while the window's polling raises it
    // through enumerate.
    std::atomic<int> searches{0};

private:
    device::HidService& m_inner;
};

class AccessLineWindowTest : public windowtest::WindowTest
{
protected:
    void start()
    {
        // The window reaches devices only through `counting`, so each of its searches is seen
        // here. Timings are scaled by 0.01 so polling keeps pace with the tests' waits.
        window = std::make_unique<MainWindow>(counting, Timings{}.scaled(0.01));
        addPageModules(*window);
        // Creation must succeed before show. A failure stops the test with its own message rather
        // than driving a half-built window.
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
        window->show();
    }

    QString statusLine() const { return window->control<QLabel>(QStringLiteral("lbl_Status"))->text(); }
    bool lineShown() const { return statusLine() == kDenied; }

    // Wraps the fixture's `sim`. Mice added to `sim` during a test appear at the window's next
    // search.
    CountingSearches counting{sim};
};

TEST_F(AccessLineWindowTest, MouseThatCannotBeOpenedIsNamedWithTheDoctorCommand)
{
    sim.addMouse(config::StorageKind::I2C);
    // Only the vendor interface of mouse 0 is refused, so the mouse is still enumerated but
    // opening it fails.
    sim.denyPermission(SimulatedHidService::vendorInterfacePath(0));
    start();
    runUntil([this] { return lineShown(); });
    // runUntil can stop without the line appearing, so the condition is asserted again before the
    // details are checked.
    ASSERT_TRUE(lineShown());
    EXPECT_TRUE(window->state().errorPageShown);
    const auto* line = window->control<QLabel>(QStringLiteral("lbl_Status"));
    EXPECT_TRUE(line->isVisible());
    // The line must be visible and lie entirely inside the window, not clipped off its edge.
    EXPECT_TRUE(window->rect().contains(line->geometry()));
}

TEST_F(AccessLineWindowTest, NoLineWithoutAMouseOrWithAUsableOne)
{
    start();
    // Waiting for five searches checks the "No mouse found" text after several empty polls, not
    // just after the first one.
    runUntil([this] { return counting.searches >= 5; });
    ASSERT_GE(counting.searches, 5); // several polling steps found nothing
    EXPECT_EQ(statusLine(), QStringLiteral("No mouse found"));

    sim.addMouse(config::StorageKind::I2C);
    // Both flags must clear before the text is read, otherwise it could still show an earlier
    // state of the connection.
    runUntil([this] { return !window->state().errorPageShown && !window->state().refreshing; });
    ASSERT_FALSE(window->state().errorPageShown);
    EXPECT_EQ(statusLine(), QStringLiteral("Connected: Gaming Mouse (I2C)"));
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
