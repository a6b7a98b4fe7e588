#include "device/Backends.h"

#include "device/hidapi/HidapiService.h"
#include "device/sim/SimulatedHidService.h"

#include <cstdlib>

namespace tarvik::device {

Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options)
{
    std::unique_ptr<HidBackend> backend;
    if (options.simulate) {
        auto simulation = std::make_unique<SimulatedHidService>();
        simulation->addMouse(*options.simulate);
        backend = std::make_unique<HidBackend>(std::move(simulation));
    } else {
        backend = std::make_unique<HidBackend>(std::make_unique<HidapiService>());
    }

    const char* tracePath = std::getenv("TARVIK_TRACE");
    if (tracePath && *tracePath) {
        std::unique_ptr<TraceSink> sink = appendingFileSink(tracePath);
        if (!sink)
            return userError(std::string("Cannot open the trace file ") + tracePath + " for appending.");
        backend->trace(std::move(*sink));
    }
    return backend;
}

} // namespace tarvik::device
