#pragma once

#include "device/HidService.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace tarvik::device {

// HidService on Windows' own HID service: SetupAPI lists the interfaces, HID.dll tells their
// attributes and report lengths and carries feature reports, and input reports are read from the
// interface's file. A read waits in the system until a report comes or its handle is released
// (the pending read is cancelled), so closing never hangs.
class WindowsHidService final : public HidService
{
public:
    WindowsHidService() = default;
    ~WindowsHidService() override; // releases all handles; waits for reads still running

    WindowsHidService(const WindowsHidService&) = delete;
    WindowsHidService& operator=(const WindowsHidService&) = delete;

    std::vector<HidInterfaceInfo> enumerate() override;
    OpenResult open(const std::string& path) override;
    bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
    bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
    int readInput(HidHandle handle, std::span<std::uint8_t> report) override;
    void close(HidHandle handle) override;

private:
    struct Device;

    std::shared_ptr<Device> find(HidHandle handle);

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_idle;
    std::map<HidHandle, std::shared_ptr<Device>> m_devices;
    HidHandle m_nextHandle = 1;
    int m_readsInProgress = 0;
};

} // namespace tarvik::device
