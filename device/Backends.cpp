#include "device/Backends.h"

#include "device/hidapi/HidapiService.h"

#include <cstdlib>

namespace tarvik::device {

Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options)
{
    std::unique_ptr<HidBackend> backend;
    if (options.simulate) {
        auto simulation = std::make_unique<SimulatedHidService>();
        simulation->addMouse(*options.simulate,
                             SimulatedMouse::blankMemory(*options.simulate, config::kDefaultVendorId,
                                                         config::kDefaultProductId));
        backend = std::make_unique<HidBackend>(std::move(simulation));
    } else {
        backend = std::make_unique<HidBackend>(std::make_unique<HidapiService>());
    }

    std::string tracePath = options.tracePath.value_or("");
    if (tracePath.empty()) {
        if (const char* fromEnvironment = std::getenv("TARVIK_TRACE"))
            tracePath = fromEnvironment;
    }
    if (!tracePath.empty()) {
        std::unique_ptr<TraceSink> sink = appendingFileSink(tracePath);
        if (!sink)
            return userError("Cannot open the trace file " + tracePath + " for appending.");
        backend->trace(std::move(*sink));
    }
    return backend;
}

} // namespace tarvik::device
