// Soak: the window on a simulated "I2C" mouse through many unplug/replug cycles and page switches
// (offscreen). The process's resident memory, open file descriptors and threads after the first 50
// of each are compared with those at the end:
//
//   soak_<case> count=<n> rss_kb_at_50=<a> rss_kb_end=<b> fds_at_50=<c> fds_end=<d> threads_at_50=<e>
//   threads_end=<f>
//
// tarvik-bench-soak [CYCLES [SWITCHES]] (1000 each by default).
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "device/sim/SimulatedHidService.h"

#include <QApplication>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using tarvik::shell::Marker;

// One snapshot of the process taken by usageNow; the snapshot after 50 iterations is set against
// the one at the end of a case.
struct Usage
{
    long rssKb = 0;
    long fds = 0;
    long threads = 0;
};

Usage usageNow()
{
    Usage usage;
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // The second field of statm is the resident page count. The page size is turned into kilobytes
    // first, so with 4096-byte pages, 1000 resident pages give 1000 × 4 = 4000 KB.
    usage.rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++usage.fds;
    std::ifstream status("/proc/self/status");
    // The line reads like "Threads:\t12"; substr(8) drops the eight characters of "Threads:", and
    // stol skips the whitespace before the number.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            usage.threads = std::stol(line.substr(8));
    return usage;
}

void print(const char* name, int count, const Usage& at50, const Usage& end)
{
    std::printf(
        "soak_%s count=%d rss_kb_at_50=%ld rss_kb_end=%ld fds_at_50=%ld fds_end=%ld threads_at_50=%ld "
        "threads_end=%ld\n",
        name, count, at50.rssKb, end.rssKb, at50.fds, end.fds, at50.threads, end.threads);
    std::fflush(stdout);
}

// Runs events until `done` holds; false after 30 s.
template <typename Done>
bool waitFor(Done done)
{
    // 6000 rounds of 5 ms give the 30 s limit; qWait runs the event loop meanwhile, so the window
    // can react to the simulated mouse.
    for (int i = 0; i < 6000; ++i) {
        if (done())
            return true;
        QTest::qWait(5);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int switches = argc > 2 ? std::atoi(argv[2]) : 1000;
    QApplication app(argc, argv);
    tarvik::ui::setMessageHook([](const QString&) {});

    tarvik::device::SimulatedHidService sim;
    sim.addMouse(tarvik::config::StorageKind::I2C);
    tarvik::ui::MainWindow window(sim, tarvik::ui::Timings{}.scaled(0.01));
    tarvik::ui::addPageModules(window);
    if (!window.FormCreate())
        return 1;
    window.show();
    // The window counts as connected only when it holds a usable mouse, is not refreshing and
    // shows no error page.
    const auto connected = [&] {
        return window.usableMouse() && !window.state().refreshing && !window.state().errorPageShown;
    };
    if (!waitFor(connected))
        return 1;

    Usage at50;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        sim.unplug();
        // Waiting for the error page makes sure the unplug was seen before the mouse comes back,
        // so each cycle is a full disconnect and reconnect.
        if (!waitFor([&] { return window.state().errorPageShown; }))
            return 1;
        sim.replug();
        if (!waitFor(connected))
            return 1;
        // With fewer than 50 cycles the snapshot falls on the last one: cycles = 20 takes it at
        // cycle 20.
        if (cycle == std::min(50, cycles))
            at50 = usageNow();
    }
    print("unplug_replug", cycles, at50, usageNow());

    constexpr Marker kMarkers[] = {Marker::Profile1, Marker::Advanced, Marker::Breathing, Marker::Macro,
                                   Marker::Profile2, Marker::Update,   Marker::Profile3};
    // n starts at 1, so the first switch goes to Advanced (index 1) and Profile1 comes every
    // seventh; events are processed once per click, without waiting for the page to settle.
    for (int n = 1; n <= switches; ++n) {
        window.pageButtonClicked(kMarkers[n % std::size(kMarkers)]);
        QApplication::processEvents();
        if (n == std::min(50, switches))
            at50 = usageNow();
    }
    print("page_switch", switches, at50, usageNow());
    return 0;
}
