#pragma once

#include "common/Result.h"
#include "config/ImageLayout.h"
#include "device/HidService.h"
#include "device/Trace.h"
#include "device/sim/SimFaults.h"

#include <chrono>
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
    // saved back to it when the backend closes (when it changed), so that several runs see one
    // mouse. One process at a time holds the image (a lock file "FILE.lock" beside it); another
    // waits up to `simImageWait` for it.
    std::optional<std::filesystem::path> simImage;
    std::chrono::milliseconds simImageWait{10000};
    // A scripted person presses the simulated mouse's keys ("cpi,profile,unplug", see
    // SimulatedHidService::parseScript); each press waits until the program has taken the last.
    std::optional<std::string> simEvents;
    // Faults the simulated mouse makes, counted from its start.
    std::vector<SimFault> simFaults;
};

// The HID service the program talks through: the system's, or a simulated one with one mouse
// plugged in, wrapped in a trace when asked.
class SimulatedHidService;

class HidBackend
{
public:
    explicit HidBackend(std::unique_ptr<HidService> base) : m_base(std::move(base)) {}
    // Runs `onClose` last, when the backend closes.
    HidBackend(std::unique_ptr<HidService> base, std::function<Status(HidService&)> onClose)
        : m_base(std::move(base)), m_onClose(std::move(onClose))
    {
    }
    // Closes the backend if `close` was not called; a failure is then printed on stderr.
    ~HidBackend();
    HidBackend(const HidBackend&) = delete;
    HidBackend& operator=(const HidBackend&) = delete;

    // From now on every report is also written to `sink`.
    void trace(TraceSink sink, std::function<Status()> check = {})
    {
        m_tracing = std::make_unique<TracingHidService>(*m_base, std::move(sink));
        m_traceCheck = std::move(check);
    }
    // Ends the trace and runs the closing work (the simulated mouse's image is saved). An error when
    // that fails or the trace lost lines; the service must not be used afterwards.
    [[nodiscard]] Status close();

    HidService& service() { return m_tracing ? static_cast<HidService&>(*m_tracing) : *m_base; }
    // The simulation behind the service, when the backend is simulated (for the simulator panel).
    SimulatedHidService* simulation() const { return m_simulation; }
    void setSimulation(SimulatedHidService* simulation) { m_simulation = simulation; }

private:
    std::unique_ptr<HidService> m_base;
    std::unique_ptr<TracingHidService> m_tracing;
    std::function<Status(HidService&)> m_onClose;
    std::function<Status()> m_traceCheck; // whether the trace file kept every line
    bool m_closed = false;
    SimulatedHidService* m_simulation = nullptr;
};

// What to tell a user whose system refused access to the mouse's interface `path` (with the mouse's
// USB ids); each system's HID backend words it.
std::string permissionHint(const std::string& path, std::uint16_t vendorId, std::uint16_t productId);

// With TARVIK_TRACE=FILE in the environment every report is appended to FILE; a trace file that
// cannot be opened is an error rather than a silent loss of the trace, and so are lines the file
// did not take (`HidBackend::close`). Errors are the file's, or the device's for a real backend that
// cannot start.
Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options);

} // namespace tarvik::device
