#pragma once

#include "config/FactoryImages.h"
#include "device/CommandProtocol.h"
#include "device/Discovery.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"

#include <mutex>
#include <string>
#include <vector>

namespace tarvik::device::testing {

// Counts the pauses instead of waiting, so that long transfers run at full speed in tests.
class CountingPause final : public Pause
{
public:
    void waitMicroseconds(unsigned microseconds) override
    {
        ++count;
        lastMicroseconds = microseconds;
    }
    int count = 0;
    unsigned lastMicroseconds = 0;
};

// Collects trace lines in memory.
struct TraceLog
{
    std::vector<std::string> lines;
    TraceSink sink()
    {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// A simulated mouse of the given kind, found through the traced service, ready for the protocol.
// The trace starts empty after discovery.
struct MouseFixture
{
    explicit MouseFixture(config::StorageKind kind = config::StorageKind::I2C)
    {
        simulation.addMouse(kind);
        found = FindDevice(traced, link, config::startupDefaults().ids.vendorId,
                           config::startupDefaults().ids.productId)
                    .found;
        trace.lines.clear();
    }

    SimulatedMouse& mouse() { return simulation.mouse(0); }
    // The trace with handle numbers removed: "send 40 05 ..." / "recv 41 ...".
    std::vector<std::string> reports() const
    {
        std::vector<std::string> out;
        for (const std::string& line : trace.lines) {
            const auto first = line.find(' ');
            const auto second = line.find(' ', first + 1);
            out.push_back(line.substr(0, first) + line.substr(second));
        }
        return out;
    }

    SimulatedHidService simulation;
    TraceLog trace;
    TracingHidService traced{simulation, trace.sink()};
    DeviceLink link{traced};
    CountingPause pause;
    CommandProtocol protocol{link, pause};
    bool found = false;
};

} // namespace tarvik::device::testing
