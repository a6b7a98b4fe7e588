#pragma once

#include "common/Result.h"
#include "config/ImageLayout.h"
#include "device/HidService.h"
#include "device/Trace.h"

#include <memory>
#include <optional>

namespace tarvik::device {

struct BackendOptions
{
    // Run against a simulated mouse of this storage kind instead of the system's HID devices.
    std::optional<config::StorageKind> simulate;
};

// The HID service the program talks through: the system's, or a simulated one with one mouse
// plugged in, wrapped in a trace when asked.
class HidBackend
{
public:
    explicit HidBackend(std::unique_ptr<HidService> base) : m_base(std::move(base)) {}

    // From now on every report is also written to `sink`.
    void trace(TraceSink sink) { m_tracing = std::make_unique<TracingHidService>(*m_base, std::move(sink)); }

    HidService& service() { return m_tracing ? static_cast<HidService&>(*m_tracing) : *m_base; }

private:
    std::unique_ptr<HidService> m_base;
    std::unique_ptr<TracingHidService> m_tracing;
};

// With TARVIK_TRACE=FILE in the environment every report is appended to FILE; a trace file that
// cannot be opened is an error rather than a silent loss of the trace.
Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options);

} // namespace tarvik::device
