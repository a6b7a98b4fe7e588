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
#include <string>
#include <vector>

namespace {

struct Run
{
    double wallMs = 0;
    double peakRssMb = 0;
};

bool startOnce(const std::string& program, const char* kind, Run& run)
{
    const std::string simulate = std::string("--simulate=") + kind;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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

int runCase(const std::string& program, const char* kind, int runs)
{
    std::vector<Run> measured;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!startOnce(program, kind, run))
            return 1;
        measured.push_back(run);
    }
    std::sort(measured.begin(), measured.end(),
              [](const Run& a, const Run& b) { return a.wallMs < b.wallMs; });
    const Run& median = measured[measured.size() / 2];
    std::printf("startup_%s wall_ms=%.1f peak_rss_mb=%.1f runs=%d\n", kind, median.wallMs, median.peakRssMb,
                runs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : TARVIK_MOUSE_PROGRAM;
    return runCase(program, "i2c", 7) | runCase(program, "flash", 7);
}
