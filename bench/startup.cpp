// Start-up of tarvik-mouse on a simulated mouse until its first whole read is on the screen
// (--quit-after-read), several times, with the median run printed:
//
//   startup_<kind> wall_ms=… cpu_ms=… peak_rss_mb=… runs=…
//   startup_vs_dump_<kind> ratio=… min=… max=… pairs=… goal=1.10   against the same read by
//                                              `tarvikctl dump`, started right after it: the median
//                                              of the pairs' ratios
//   startup_first_paint_ms median=… goal=60    under a display (xvfb-run), else skipped
//   idle_cpu_percent=… seconds=… goal=0.02     the window with the mouse attached, once it is read
//   refresh_ui_ms median=… goal=5              the whole screen filled from DataBuf, in-process
//   refresh_ui_ms_engineer_page_built …        the same once the engineer page has been opened
//   peak_rss_every_page_shown_mb=…             in-process, once every page (the engineer page too)
//                                              has been built and shown, all pictures decoded
//
// The figures cover the whole process: loading, the window, the skin, the search for the mouse and
// the read of its memory.

#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "device/sim/SimulatedHidService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // user and system time of the process: less shaken by other load than the wall
    double peakRssMb = 0;
};

// An environment variable for the started program.
struct Setting
{
    const char* name;
    std::string value;
};

// A temporary folder of the benchmark's own. The started programs keep their single-instance socket
// there, so that a tarvik-mouse already running elsewhere on the machine cannot answer them and
// end them early.
const std::string& privateFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/tarvik-bench-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

// One start of `program` with `arguments`; with `marker`, the time until the program writes that
// line to its standard error goes to `markerMs`.
bool startOnce(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<Setting>& environment, Run& run, const char* marker = nullptr,
               double* markerMs = nullptr)
{
    const std::string& temporary = privateFolder(); // made before the fork, once
    int errors[2] = {-1, -1};
    if (marker && pipe(errors) != 0)
        return false;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        for (const Setting& setting : environment)
            setenv(setting.name, setting.value.c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        if (marker) {
            dup2(errors[1], STDERR_FILENO);
            close(errors[0]);
            close(errors[1]);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (marker) {
        close(errors[1]);
        std::string seen;
        char buffer[512];
        for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) {
            seen.append(buffer, static_cast<std::size_t>(n));
            if (markerMs && *markerMs < 0 && seen.find(marker) != std::string::npos)
                *markerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                .count();
        }
        close(errors[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly\n", program.c_str());
        return false;
    }
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return true;
}

std::vector<std::string> windowArguments(const char* kind)
{
    return {std::string("--simulate=") + kind, "--quit-after-read"};
}

// The median run (by wall time; the CPU time is its own median), printed as
// "<name> wall_ms=… cpu_ms=… peak_rss_mb=… runs=…".
Run printMedian(const std::string& name, std::vector<Run> measured)
{
    std::sort(measured.begin(), measured.end(), [](const Run& a, const Run& b) { return a.cpuMs < b.cpuMs; });
    const double cpuMs = measured[measured.size() / 2].cpuMs;
    std::sort(measured.begin(), measured.end(),
              [](const Run& a, const Run& b) { return a.wallMs < b.wallMs; });
    Run median = measured[measured.size() / 2];
    median.cpuMs = cpuMs;
    std::printf("%s wall_ms=%.1f cpu_ms=%.1f peak_rss_mb=%.1f runs=%zu\n", name.c_str(), median.wallMs,
                median.cpuMs, median.peakRssMb, measured.size());
    return median;
}

// `runs` starts of each environment, taken in turns so that a change in the machine's load falls
// on all of them alike; the runs of each, or nothing when a start fails.
std::optional<std::vector<std::vector<Run>>>
startInTurns(const std::string& program, const char* kind, int runs,
             const std::vector<std::vector<Setting>>& environments)
{
    std::vector<std::vector<Run>> measured(environments.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t e = 0; e < environments.size(); ++e) {
            Run run;
            if (!startOnce(program, windowArguments(kind), environments[e], run))
                return std::nullopt;
            measured[e].push_back(run);
        }
    }
    return measured;
}

bool runCase(const std::string& program, const char* kind, int runs)
{
    const auto measured = startInTurns(program, kind, runs, {{}});
    if (!measured)
        return false;
    printMedian(std::string("startup_") + kind, (*measured)[0]);
    return true;
}

// Start-up with the PC's pointer settings read from the desktop (GSettings, kept in a private
// keyfile here) against start-up that reads none; the reading may cost at most 10 ms.
int pointerCase(const std::string& program, int runs)
{
    const std::string folder = privateFolder() + "/config";
    const auto measured = startInTurns(program, "i2c", runs,
                                       {{{"TARVIK_POINTER_BACKEND", "none"}, {"XDG_CONFIG_HOME", folder}},
                                        {{"TARVIK_POINTER_BACKEND", "gsettings"},
                                         {"GSETTINGS_BACKEND", "keyfile"},
                                         {"XDG_CONFIG_HOME", folder}}});
    if (!measured)
        return 1;
    const Run without = printMedian("startup_i2c_pointer_none", (*measured)[0]);
    const Run with = printMedian("startup_i2c_pointer_gsettings", (*measured)[1]);
    const double cost = with.wallMs - without.wallMs;
    const double cpuCost = with.cpuMs - without.cpuMs;
    std::printf("startup_pointer_read cost_ms=%.1f cpu_cost_ms=%.1f limit_ms=10 %s\n", cost, cpuCost,
                cost <= 10.0 ? "within" : "OVER");
    return 0;
}

// The window's start-up against `tarvikctl dump`, which makes the same whole read without a
// window: each window start is paired with the dump started right after it, so that both meet the
// same load, and the median of the pairs' ratios is the figure.
bool dumpRatioCase(const std::string& program, const std::string& tool, const char* kind, int runs)
{
    std::vector<Run> window, dump;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!startOnce(program, windowArguments(kind), {}, run))
            return false;
        window.push_back(run);
        if (!startOnce(tool, {std::string("--simulate=") + kind, "dump"}, {}, run))
            return false;
        dump.push_back(run);
        ratios.push_back(window.back().wallMs / run.wallMs);
    }
    printMedian(std::string("startup_window_") + kind, window);
    printMedian(std::string("startup_dump_") + kind, dump);
    std::sort(ratios.begin(), ratios.end());
    std::printf("startup_vs_dump_%s ratio=%.3f min=%.3f max=%.3f pairs=%zu goal=1.10\n", kind,
                ratios[ratios.size() / 2], ratios.front(), ratios.back(), ratios.size());
    return true;
}

// The time until the window is first painted on a real display (an X server such as Xvfb).
bool firstPaintCase(const std::string& program, int runs)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("startup_first_paint_ms skipped: no DISPLAY (run under xvfb-run -a)\n");
        return true;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Run run;
        double paintedMs = -1;
        if (!startOnce(program, windowArguments("i2c"), {{"QT_QPA_PLATFORM", "xcb"}, {"TARVIK_REPORT_FIRST_PAINT", "1"}},
                       run, "first-paint", &paintedMs) ||
            paintedMs < 0)
            return false;
        times.push_back(paintedMs);
    }
    std::sort(times.begin(), times.end());
    std::printf("startup_first_paint_ms median=%.1f min=%.1f max=%.1f runs=%zu goal=60\n", times[times.size() / 2],
                times.front(), times.back(), times.size());
    return true;
}

// Processor time of every thread of process `pid` so far, in nanoseconds; nothing when it cannot
// be read.
std::optional<double> processorNs(pid_t pid)
{
    std::error_code error;
    double total = 0;
    for (const auto& thread :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(thread.path() / "schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns;
    }
    if (error)
        return std::nullopt;
    return total;
}

// The window on the simulated mouse, left alone once its first read is on the screen: the share of
// one processor it takes over `seconds` (its timers and the listener thread only).
bool idleCase(const std::string& program, int seconds)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TMPDIR", privateFolder().c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), "--simulate=i2c", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up and the first whole read
    const auto before = processorNs(child);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = processorNs(child);
    const double elapsedNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (!before || !after) {
        std::fprintf(stderr, "the idle window's processor time cannot be read\n");
        return false;
    }
    std::printf("idle_cpu_percent=%.4f seconds=%d goal=0.02\n", 100.0 * (*after - *before) / elapsedNs,
                seconds);
    return true;
}

// The median time of `runs` screen refreshes of `window`, printed under `name`.
void printRefreshTimes(tarvik::ui::MainWindow& window, const char* name, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.state().refreshing = true;
        window.RefreshUI();
        window.state().refreshing = false;
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s median=%.2f min=%.2f max=%.2f runs=%zu goal=5\n", name, times[times.size() / 2], times.front(),
                times.back(), times.size());
}

// RefreshUI on a window that shows a whole read of the simulated mouse: every page module built so
// far fills its controls from DataBuf; then again once the engineer page has been opened and built.
// Runs in this process, after every child has been started.
bool refreshCase(int argc, char** argv, int runs)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    tarvik::ui::setMessageHook([](const QString&) {});
    tarvik::device::SimulatedHidService sim;
    sim.addMouse(tarvik::config::StorageKind::I2C);
    tarvik::ui::MainWindow window(sim, tarvik::ui::Timings{}.scaled(0.01));
    tarvik::ui::addPageModules(window);
    window.deferPageBuilding(); // as the program builds it
    if (!window.FormCreate())
        return false;
    window.show();
    for (int i = 0; i < 6000 && (window.state().refreshing || window.state().errorPageShown); ++i)
        QTest::qWait(5);
    if (window.state().errorPageShown)
        return false;
    printRefreshTimes(window, "refresh_ui_ms", runs);
    tarvik::ui::setPasswordHook([] { return QStringLiteral("VhrabuCvbAHQ"); });
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(window.control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    emit window.control<tarvik::ui::HoverLabel>(QStringLiteral("Btn_Engineer_1"))->clicked();
    if (!window.control(QStringLiteral("Pg_Parameter")))
        return false;
    printRefreshTimes(window, "refresh_ui_ms_engineer_page_built", runs);
    // Every page shown once: all of its pictures are decoded.
    for (int p = 1; p <= tarvik::shell::kPageCount; ++p) {
        window.showOnlyPage(static_cast<tarvik::shell::Page>(p));
        QTest::qWait(20);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_every_page_shown_mb=%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = TARVIK_MOUSE_PROGRAM;
    const std::string tool = TARVIKCTL_PROGRAM;
    bool ok = runCase(program, "i2c", 7) && runCase(program, "flash", 7);
    ok = dumpRatioCase(program, tool, "i2c", 15) && dumpRatioCase(program, tool, "flash", 7) && ok;
    ok = firstPaintCase(program, 11) && ok;
    ok = idleCase(program, 10) && ok;
    const int pointer = pointerCase(program, 21);
    if (privateFolder() != "/tmp")
        std::filesystem::remove_all(privateFolder());
    ok = refreshCase(argc, argv, 200) && ok;
    return (ok ? 0 : 1) | pointer;
}
