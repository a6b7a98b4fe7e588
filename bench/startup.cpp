// Starts tarvik-mouse on a simulated mouse under the offscreen platform until its first whole read
// is on the screen (--quit-after-read), several times, and prints the median run:
//
//   <case> wall_ms=<x> peak_rss_mb=<y> runs=<n>
//
// The figures cover the whole process: loading, the window, the skin, the search for the mouse and
// the read of its memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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

bool startOnce(const std::string& program, const char* kind, const std::vector<Setting>& environment,
               Run& run)
{
    const std::string simulate = std::string("--simulate=") + kind;
    const std::string& temporary = privateFolder(); // made before the fork, once
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        for (const Setting& setting : environment)
            setenv(setting.name, setting.value.c_str(), 1);
        execl(program.c_str(), program.c_str(), simulate.c_str(), "--quit-after-read",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s did not end cleanly\n", program.c_str(), simulate.c_str());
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
            if (!startOnce(program, kind, environments[e], run))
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

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : TARVIK_MOUSE_PROGRAM;
    const bool plain = runCase(program, "i2c", 7) && runCase(program, "flash", 7);
    const int result = (plain ? 0 : 1) | pointerCase(program, 21);
    if (privateFolder() != "/tmp")
        std::filesystem::remove_all(privateFolder());
    return result;
}
