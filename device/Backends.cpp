/*
 * Creates the HID backend the program talks through: a simulated mouse when asked, otherwise the
 * platform's HID service. When TARVIK_TRACE is set, the backend is wrapped in a report trace. For
 * a simulated mouse with an image file, a lock beside the file is held for the backend's lifetime.
 * The memory is written back from the close hook. `close` runs the trace check and then the hook,
 * and the destructor calls `close` once if nobody did.
 */
#include "device/Backends.h"

#include "device/sim/SimulatedHidService.h"
#ifdef _WIN32
#include "device/windows/WindowsHidService.h"
#else
#include "device/hidapi/HidapiService.h"
#endif

#include "common/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarvik::device {

HidBackend::~HidBackend()
{
    // A second close would rerun the trace check and the image save.
    if (m_closed)
        return;
    if (Status closed = close(); !closed)
        std::fprintf(stderr, "%s\n", closed.error().message.c_str());
}

Status HidBackend::close()
{
    // The flag is set first so the destructor never closes again, even when this close fails. The
    // trace wrapper is dropped before its check runs.
    m_closed = true;
    m_tracing.reset();
    Status result = Done{};
    if (m_traceCheck)
        result = m_traceCheck();
    // The hook runs even after a failed trace check, so the image is still saved. The trace error
    // is the one reported.
    if (m_onClose) {
        Status closed = m_onClose(*m_base);
        if (!closed && result)
            result = std::move(closed);
    }
    return result;
}

namespace {

// A simulated mouse of `options.simulate`'s kind: fresh from the factory, or the memory kept in the
// image file, which this backend then holds until it closes.
Result<std::unique_ptr<HidBackend>> simulatedBackend(const BackendOptions& options)
{
    const config::StorageKind kind = *options.simulate;
    std::vector<SimulatedHidService::ScriptStep> script;
    if (options.simEvents) {
        auto steps = SimulatedHidService::parseScript(*options.simEvents);
        if (!steps)
            return steps.error();
        script = std::move(steps).value();
    }
    auto simulation = std::make_unique<SimulatedHidService>();
    // Factory-fresh memory stays in use unless an existing image file replaces it.
    std::vector<std::uint8_t> memory = config::factoryFreshImage(kind).bytes;
    std::shared_ptr<FileLock> lock;
    bool imageExisted = false;
    if (const auto& imageFile = options.simImage) {
        if (imageFile->empty())
            return userError("--sim-image needs a file name.");
        std::filesystem::path lockPath = *imageFile;
        lockPath += ".lock";
        // The lock is shared with the close hook below, so it is held until the backend and its
        // hook are destroyed.
        auto held = FileLock::acquire(lockPath, options.simImageWait);
        if (!held)
            return held.error();
        lock = std::make_shared<FileLock>(std::move(held).value());
        std::error_code ignored;
        // `symlink_status` makes a dangling link count as existing, so its read then fails. A
        // status error counts as absent.
        imageExisted = std::filesystem::exists(std::filesystem::symlink_status(*imageFile, ignored));
        if (imageExisted) {
            auto kept = readWholeFile(*imageFile, config::kFlashMemorySize);
            if (!kept)
                return kept.error();
            // The read is capped at the flash size, and the length must equal this kind's memory
            // size exactly. An image of the other kind is therefore refused.
            if (kept->size() != config::memorySize(kind))
                return fileError("The simulated mouse's image \"" + imageFile->string() + "\" is " +
                                 std::to_string(kept->size()) + " bytes long; an \"" +
                                 std::string(config::storageKindName(kind)) + "\" mouse has " +
                                 std::to_string(config::memorySize(kind)) + ".");
            memory = *std::move(kept);
        }
    }
    // The raw pointer is taken before `simulation` is moved and stays valid while the backend owns
    // the service.
    SimulatedHidService* service = simulation.get();
    std::unique_ptr<HidBackend> backend;
    if (!options.simImage) {
        simulation->addMouse(kind, std::move(memory));
        backend = std::make_unique<HidBackend>(std::move(simulation));
    } else {
        // Copied rather than moved so that `started` keeps the starting bytes for comparison at
        // close.
        simulation->addMouse(kind, memory);
        backend = std::make_unique<HidBackend>(
            std::move(simulation),
            [path = *options.simImage, lock, imageExisted,
             started = std::move(memory)](HidService& base) -> Status {
                // Written back only when there is something new to keep.
                const auto now = static_cast<SimulatedHidService&>(base).mouse().memory();
                // A new image file is always written, even when unchanged, so the first run
                // creates it.
                if (imageExisted && std::ranges::equal(now, started))
                    return Done{};
                if (Status saved = writeFileAtomically(path, now); !saved)
                    return fileError("The simulated mouse's memory was not saved: " + saved.error().message);
                return Done{};
            });
    }
    // Faults are injected before the script starts, so both count from the mouse's start.
    service->injectFaults(options.simFaults);
    if (!script.empty())
        service->runScript(std::move(script));
    backend->setSimulation(service);
    return backend;
}

} // namespace

Result<std::unique_ptr<HidBackend>> openHidBackend(const BackendOptions& options)
{
    std::unique_ptr<HidBackend> backend;
    if (options.simulate) {
        auto simulated = simulatedBackend(options);
        if (!simulated)
            return simulated.error();
        backend = *std::move(simulated);
    } else {
#ifdef _WIN32
        backend = std::make_unique<HidBackend>(std::make_unique<WindowsHidService>());
#else
        backend = std::make_unique<HidBackend>(std::make_unique<HidapiService>());
#endif
    }

    const char* tracePath = std::getenv("TARVIK_TRACE");
    // An empty value counts as unset.
    if (tracePath && *tracePath) {
        auto trace = appendingFileTrace(tracePath);
        if (!trace)
            return fileError(std::string("Cannot open the trace file ") + tracePath + " for appending.");
        // From here on `service()` returns the tracing wrapper. The check reports lines the file
        // did not take when the backend closes.
        backend->trace(std::move(trace->sink), std::move(trace->check));
    }
    return backend;
}

} // namespace tarvik::device
