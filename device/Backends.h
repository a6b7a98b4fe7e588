#pragma once

#include "common/Result.h"
#include "config/ImageLayout.h"
#include "device/HidService.h"
#include "device/Trace.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvik::device {

struct BackendOptions
{
    // Run against a simulated mouse of this storage kind instead of the system's HID devices.
    std::optional<config::StorageKind> simulate;
    // The simulated mouse starts from this memory image when the file exists, and its memory is
    // saved back to it when the backend closes, so that several runs see one mouse.
    std::optional<std::filesystem::path> simImage;
    // A scripted person presses the simulated mouse's keys ("cpi,profile,unplug", see
    // SimulatedHidService::parseScript); each press waits until the program has taken the last.
    std::optional<std::string> simEvents;
};

// The HID service the program talks through: the system's, or a simulated one with one mouse
// plugged in, wrapped in a trace when asked.
class SimulatedHidService;

class HidBackend
{
public:
    explicit HidBackend(std::unique_ptr<HidService> base) : m_base(std::move(base)) {}
    // Runs `onClose` last, when the backend closes.
    HidBackend(std::unique_ptr<HidService> base, std::function<void(HidService&)> onClose)
        : m_base(std::move(base)), m_onClose(std::move(onClose))
    {
    }
    ~HidBackend();
    HidBackend(const HidBackend&) = delete;
    HidBackend& operator=(const HidBackend&) = delete;

    // From now on every report is also written to `sink`.
    void trace(TraceSink sink) { m_tracing = std::make_unique<TracingHidService>(*m_base, std::move(sink)); }

    HidService& service() { return m_tracing ? static_cast<HidService&>(*m_tracing) : *m_base; }
    // The simulation behind the service, when the backend is simulated (for the simulator panel).
    SimulatedHidService* simulation() const { return m_simulation; }
    void setSimulation(SimulatedHidService* simulation) { m_simulation = simulation; }

private:
    std::unique_ptr<HidService> m_base;
    std::unique_ptr<TracingHidService> m_tracing;
    std::function<void(HidService&)> m_onClose;
    SimulatedHidService* m_simulation = nullptr;
};

// With TARVIK_TRACE=FILE in the environment every report is appended to FILE; a trace file that
// cannot be opened is an error rather than a silent loss of the trace.
Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options);

} // namespace tarvik::device
