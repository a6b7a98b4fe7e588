#pragma once

#include "common/Result.h"
#include "config/ImageLayout.h"
#include "device/HidService.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"

#include <memory>
#include <optional>

namespace tarvik::device {

struct BackendOptions
{
    // Run against a simulated mouse of this storage kind instead of the system's HID devices.
    std::optional<config::StorageKind> simulate;
    // Append every report to this file (the TARVIK_TRACE environment variable when empty).
    std::optional<std::string> tracePath;
};

// The HID service the program talks through: the system's, or a simulated one with one mouse
// plugged in, wrapped in a trace when asked.
class HidBackend
{
public:
    explicit HidBackend(std::unique_ptr<HidService> system) : m_base(std::move(system)) {}
    explicit HidBackend(std::unique_ptr<SimulatedHidService> simulation)
        : m_simulation(simulation.get()), m_base(std::move(simulation))
    {
    }

    // From now on every report is also written to `sink`.
    void trace(TraceSink sink) { m_tracing = std::make_unique<TracingHidService>(*m_base, std::move(sink)); }

    HidService& service() { return m_tracing ? static_cast<HidService&>(*m_tracing) : *m_base; }
    // The simulated devices, when simulating; nullptr on real hardware.
    SimulatedHidService* simulation() { return m_simulation; }

private:
    SimulatedHidService* m_simulation = nullptr;
    std::unique_ptr<HidService> m_base;
    std::unique_ptr<TracingHidService> m_tracing;
};

// The trace file comes from `options.tracePath`, else from TARVIK_TRACE; a trace file that cannot be
// opened is an error rather than a silent loss of the trace.
Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options);

} // namespace tarvik::device
