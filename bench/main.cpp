// Reads the whole configuration memory of a simulated mouse, as the program does after it finds
// one, and prints how close the transfer comes to its floor: the 0.5 ms pause the mouse needs after
// every fetched data report.
//
//   <case> wall_ms=<x> floor_ms=<y> ratio=<x/y> cpu_ms=<z>
//
// Each case runs five times and the run with the median wall time is printed: on a virtual
// machine a single run now and then loses tens of milliseconds to the host, which says nothing
// about the code.

#include "config/FactoryImages.h"
#include "device/CommandProtocol.h"
#include "device/Discovery.h"
#include "device/sim/SimulatedHidService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using namespace tarvik;

// The protocol pauses once after each fetched data report: counting the pauses counts the fetches
// that really happened, for the floor.
class CountingPause final : public device::Pause
{
public:
    void waitMicroseconds(unsigned microseconds) override
    {
        ++count;
        m_precise.waitMicroseconds(microseconds);
    }
    long count = 0;

private:
    device::PrecisePause m_precise;
};

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Measurement
{
    double wall = 0;
    double floor = 0;
    double cpu = 0;
};

std::optional<Measurement> measure(const char* name, config::StorageKind kind)
{
    device::SimulatedHidService simulation;
    simulation.addMouse(kind);
    device::DeviceLink link(simulation);
    if (!device::FindDevice(simulation, link, config::startupDefaults().ids.vendorId,
                            config::startupDefaults().ids.productId)
             .found) {
        std::fprintf(stderr, "%s: the simulated mouse was not found\n", name);
        return std::nullopt;
    }
    CountingPause pause;
    device::CommandProtocol protocol(link, pause);
    std::vector<std::uint8_t> image(config::memorySize(kind));
    const std::uint32_t blockSize =
        kind == config::StorageKind::I2C ? config::kI2cMemorySize : config::kFlashBlockSize;

    const double cpuStart = cpuMilliseconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (std::uint32_t address = 0; address < image.size(); address += blockSize) {
        const std::span<std::uint8_t> block(image.data() + address, blockSize);
        if (!protocol.BlockReadShowingBusy(static_cast<std::uint16_t>(address), block)) {
            std::fprintf(stderr, "%s: block read at %u refused\n", name, address);
            return std::nullopt;
        }
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = cpuMilliseconds() - cpuStart;
    return Measurement{wall, static_cast<double>(pause.count) * 0.5, cpu};
}

int runCase(const char* name, config::StorageKind kind)
{
    std::vector<Measurement> runs;
    for (int i = 0; i < 5; ++i) {
        const std::optional<Measurement> run = measure(name, kind);
        if (!run)
            return 1;
        runs.push_back(*run);
    }
    std::sort(runs.begin(), runs.end(),
              [](const Measurement& a, const Measurement& b) { return a.wall < b.wall; });
    const Measurement& m = runs[runs.size() / 2];
    std::printf("%s wall_ms=%.1f floor_ms=%.1f ratio=%.3f cpu_ms=%.1f\n", name, m.wall, m.floor,
                m.wall / m.floor, m.cpu);
    return 0;
}

} // namespace

int main()
{
    return runCase("read_whole_image_i2c", config::StorageKind::I2C) |
           runCase("read_whole_image_flash", config::StorageKind::Flash);
}
