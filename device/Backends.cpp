#include "device/Backends.h"

#include "device/hidapi/HidapiService.h"
#include "device/sim/SimulatedHidService.h"

#include "common/Files.h"

#include <cstdio>
#include <cstdlib>

namespace tarvik::device {

HidBackend::~HidBackend()
{
    m_tracing.reset();
    if (m_onClose)
        m_onClose(*m_base);
}

namespace {

// A simulated mouse of `kind`: fresh from the factory, or the memory kept in `imageFile`.
Result<std::unique_ptr<HidBackend>> simulatedBackend(config::StorageKind kind,
                                                     const std::optional<std::filesystem::path>& imageFile,
                                                     const std::optional<std::string>& events)
{
    std::vector<SimulatedHidService::ScriptStep> script;
    if (events) {
        auto steps = SimulatedHidService::parseScript(*events);
        if (!steps)
            return steps.error();
        script = std::move(steps).value();
    }
    auto simulation = std::make_unique<SimulatedHidService>();
    std::vector<std::uint8_t> memory = config::factoryFreshImage(kind).bytes;
    std::error_code ignored;
    if (imageFile && std::filesystem::exists(*imageFile, ignored)) {
        auto kept = readWholeFile(*imageFile, config::kFlashMemorySize);
        if (!kept)
            return kept.error();
        if (kept->size() != config::memorySize(kind))
            return fileError("The simulated mouse's image \"" + imageFile->string() + "\" is " +
                             std::to_string(kept->size()) + " bytes long; an \"" +
                             std::string(config::storageKindName(kind)) + "\" mouse has " +
                             std::to_string(config::memorySize(kind)) + ".");
        memory = std::move(*kept);
    }
    simulation->addMouse(kind, std::move(memory));
    if (!script.empty())
        simulation->runScript(std::move(script));
    SimulatedHidService* service = simulation.get();
    std::unique_ptr<HidBackend> backend;
    if (!imageFile) {
        backend = std::make_unique<HidBackend>(std::move(simulation));
    } else {
        backend = std::make_unique<HidBackend>(std::move(simulation), [path = *imageFile](HidService& base) {
            const auto kept = static_cast<SimulatedHidService&>(base).mouse().memory();
            if (Status saved = writeFileAtomically(path, kept); !saved)
                std::fprintf(stderr, "%s\n", saved.error().message.c_str());
        });
    }
    backend->setSimulation(service);
    return backend;
}

} // namespace

Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options)
{
    std::unique_ptr<HidBackend> backend;
    if (options.simulate) {
        auto simulated = simulatedBackend(*options.simulate, options.simImage, options.simEvents);
        if (!simulated)
            return simulated.error();
        backend = std::move(simulated).value();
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
