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
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return true;
}

// The median of `runs` starts, printed as "<name> wall_ms=… peak_rss_mb=… runs=…"; nothing on failure.
std::optional<Run> runCase(const std::string& program, const std::string& name, const char* kind, int runs,
                           const std::vector<Setting>& environment = {})
{
    std::vector<Run> measured;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!startOnce(program, kind, environment, run))
            return std::nullopt;
        measured.push_back(run);
    }
    std::sort(measured.begin(), measured.end(),
              [](const Run& a, const Run& b) { return a.wallMs < b.wallMs; });
    const Run median = measured[measured.size() / 2];
    std::printf("%s wall_ms=%.1f peak_rss_mb=%.1f runs=%d\n", name.c_str(), median.wallMs, median.peakRssMb,
                runs);
    return median;
}

// Start-up with the PC's pointer settings read from the desktop (GSettings, kept in a private
// keyfile here) against start-up that reads none; the reading may cost at most 10 ms.
int pointerCase(const std::string& program, int runs)
{
    const std::string folder = privateFolder() + "/config";
    const std::vector<Setting> desktop = {{"TARVIK_POINTER_BACKEND", "gsettings"},
                                          {"GSETTINGS_BACKEND", "keyfile"},
                                          {"XDG_CONFIG_HOME", folder}};
    const auto without = runCase(program, "startup_i2c_pointer_none", "i2c", runs,
                                 {{"TARVIK_POINTER_BACKEND", "none"}, {"XDG_CONFIG_HOME", folder}});
    const auto with = runCase(program, "startup_i2c_pointer_gsettings", "i2c", runs, desktop);
    if (!without || !with)
        return 1;
    const double cost = with->wallMs - without->wallMs;
    std::printf("startup_pointer_read cost_ms=%.1f limit_ms=10 %s\n", cost, cost <= 10.0 ? "within" : "OVER");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : TARVIK_MOUSE_PROGRAM;
    const bool plain =
        runCase(program, "startup_i2c", "i2c", 7) && runCase(program, "startup_flash", "flash", 7);
    const int result = (plain ? 0 : 1) | pointerCase(program, 9);
    if (privateFolder() != "/tmp")
        std::filesystem::remove_all(privateFolder());
    return result;
}
