#pragma once

#include "common/Result.h"
#include "config/FactoryImages.h"
#include "device/HidService.h"
#include "device/sim/SimFaults.h"
#include "device/sim/SimulatedMouse.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvik::device {

// A HID service whose devices are simulated: mice of this family (each with its vendor interface
// and its plain mouse interface) and any other HID interfaces a test adds. It stands where the
// system's HID service stands, so everything above the seam runs unchanged against it.
//
// A device reset takes the mouse's interfaces out of the enumeration for `resetDelay`; handles
// opened before the reset stay dead, as the system's would. Thread-safe: one lock serialises all
// calls; a blocked `readInput` waits without holding it.
class SimulatedHidService final : public HidService
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SimulatedHidService(Clock clock = [] { return std::chrono::steady_clock::now(); });
    ~SimulatedHidService() override;

    // Plugs in a mouse; returns its index for the calls below. The USB ids the system reports are
    // the ones in the mouse's Vendor section when it is plugged in or restarted.
    std::size_t addMouse(config::StorageKind kind, std::vector<std::uint8_t> memory);
    // A mouse fresh from the factory: the memory of factory image 1 laid out for its kind.
    std::size_t addMouse(config::StorageKind kind)
    {
        return addMouse(kind, config::factoryFreshImage(kind).bytes);
    }
    // Plugs in a HID interface that belongs to no mouse and refuses all feature traffic.
    void addInterface(HidInterfaceInfo info);

    // Direct access to a mouse's firmware state. Not to be used while another thread transfers.
    SimulatedMouse& mouse(std::size_t index = 0);
    static std::string vendorInterfacePath(std::size_t mouseIndex);
    static std::string plainInterfacePath(std::size_t mouseIndex);

    void setResetDelay(std::chrono::milliseconds delay);
    // Unplug (all its handles die, its interfaces leave the enumeration) and plug in again.
    void unplug(std::size_t mouseIndex = 0);
    void replug(std::size_t mouseIndex = 0);
    // The mouse is unplugged right after the n-th feature report from now on (1 = the next one):
    // the report itself still goes through, everything after it fails.
    void vanishAfterReports(unsigned n, std::size_t mouseIndex = 0);
    // Each fault fires once, at the N-th report of its kind counted from now (SimFaults.h).
    void injectFaults(std::span<const SimFault> faults, std::size_t mouseIndex = 0);
    // The next `count` opens of `path` fail.
    void failOpens(const std::string& path, unsigned count);
    // Opens of `path` fail for lack of permission.
    void denyPermission(const std::string& path);

    // The mouse sends an input report 42 00 00 <event> 00 00 00 00 on its vendor interface; every
    // handle open on that interface receives it.
    void sendInputEvent(std::uint8_t event, std::size_t mouseIndex = 0);

    // A person presses and releases the mouse's own CPI or profile key: the mouse switches and
    // announces the press and the release on its vendor interface.
    enum class MouseKey { Cpi, Profile };
    void pressMouseKey(MouseKey key, std::size_t mouseIndex = 0);

    // A scripted person at the mouse (for demos and tests of programs that watch the keys). Each
    // step waits until a program reads the mouse's input reports and has taken all of them, so a
    // reader sees the steps one after the other however long it takes over each.
    enum class ScriptStep { CpiKey, ProfileKey, Unplug };
    // "cpi,profile,cpi,unplug": the steps, comma-separated.
    static Result<std::vector<ScriptStep>> parseScript(std::string_view text);
    // Runs the steps on a thread of their own (one script per service; a second call is ignored);
    // the service ends it when it is destroyed.
    void runScript(std::vector<ScriptStep> steps, std::size_t mouseIndex = 0);

    std::vector<HidInterfaceInfo> enumerate() override;
    OpenResult open(const std::string& path) override;
    bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
    bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
    int readInput(HidHandle handle, std::span<std::uint8_t> report) override;
    void close(HidHandle handle) override;

    // Number of handles currently open (for leak checks in tests).
    std::size_t openHandleCount() const;

private:
    struct MouseSlot;
    struct Interface;
    struct OpenHandle;

    void refreshLocked();
    void restartLocked(MouseSlot& slot);
    bool interfacePresentLocked(const Interface& iface) const;
    OpenHandle* liveHandleLocked(HidHandle handle);
    MouseSlot* featureTargetLocked(HidHandle handle); // the mouse behind a live vendor handle
    // Counts one feature report to the mouse; the faults it meets.
    struct MetFaults
    {
        std::optional<FaultKind> fault; // refuse, drop or garbage: what happens to this report
        bool vanish = false;            // the mouse goes right after this report
    };
    MetFaults countReportLocked(MouseSlot& slot, std::uint8_t reportId, bool fetched);
    void takeOfflineLocked(MouseSlot& slot);

    Clock m_clock;
    std::chrono::milliseconds m_resetDelay{1500};
    mutable std::mutex m_mutex;
    std::condition_variable m_inputArrived;
    std::vector<std::unique_ptr<MouseSlot>> m_mice;
    std::vector<Interface> m_interfaces;
    std::map<HidHandle, OpenHandle> m_handles;
    HidHandle m_nextHandle = 1;

    // The script: woken when a reader blocks, ended with the service.
    bool readersIdleLocked() const;
    std::condition_variable m_readerIdle;
    bool m_stopping = false;
    std::thread m_script;
};

} // namespace tarvik::device
