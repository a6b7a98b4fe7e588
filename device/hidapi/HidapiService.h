#pragma once

#include "common/Result.h"
#include "device/HidService.h"
#include "device/ReportDescriptor.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tarvik::device {

// The report descriptor of a hidraw node (`/dev/hidrawN`), read from
// `<sysfsRoot>/class/hidraw/hidrawN/device/report_descriptor`, which needs no access to the node
// itself. A file error when it cannot be read, a device error when it does not parse.
Result<ReportDescriptorInfo> reportLengthsFromSysfs(const std::filesystem::path& sysfsRoot,
                                                    const std::string& devicePath);

// The calls HidapiService makes on single devices, with hidapi's meaning; a device is hidapi's
// opaque hid_device. hidapiCalls() are the real ones; tests put scripted devices behind others.
struct HidapiCalls
{
    // Opens a node. On failure returns nullptr and fills `failure.error` and `failure.message`.
    void* (*open)(const std::string& path, OpenResult& failure);
    void (*close)(void* device);
    int (*readTimeout)(void* device, std::uint8_t* data, std::size_t length, int milliseconds);
    int (*sendFeatureReport)(void* device, const std::uint8_t* data, std::size_t length);
    int (*getFeatureReport)(void* device, std::uint8_t* data, std::size_t length);
};

const HidapiCalls& hidapiCalls();

// HidService on the system's HID devices through hidapi.
//
// hidapi keeps one error string per device and one for the library, and every call replaces
// them without locking, so no two calls may use one device (or the library string) at once.
// Library-level calls are therefore serialized process-wide and device calls per device. On
// Linux each handle opens its node twice, one device for input reads and one for feature reports,
// so a waiting read never delays a feature exchange.
class HidapiService final : public HidService
{
public:
    HidapiService();
    explicit HidapiService(const HidapiCalls& calls);
    ~HidapiService() override; // releases all handles; waits for calls still running on other threads

    HidapiService(const HidapiService&) = delete;
    HidapiService& operator=(const HidapiService&) = delete;

    std::vector<HidInterfaceInfo> enumerate() override;
    OpenResult open(const std::string& path) override;
    bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
    bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
    int readInput(HidHandle handle, std::span<std::uint8_t> report) override;
    void close(HidHandle handle) override;

private:
    struct Device;
    class CallGuard; // counts a call in progress, for the destructor to wait on

    std::shared_ptr<Device> find(HidHandle handle);

    const HidapiCalls m_calls;
    bool m_initialized = false;
    std::string m_initError;

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_idle;
    std::map<HidHandle, std::shared_ptr<Device>> m_devices;
    HidHandle m_nextHandle = 1;
    int m_callsInProgress = 0;
};

} // namespace tarvik::device
