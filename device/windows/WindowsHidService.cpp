/*
 * Implements the HID service on Windows. Enumerate walks SetupAPI's present HID interfaces and
 * keeps those whose attributes can be read through an open that asks for no access. Open creates
 * two handles per interface, a synchronous one for feature reports and an overlapped one for
 * input, and files them under a new handle number in a map guarded by m_mutex. Feature calls and
 * reads look the device up by number and hold a shared_ptr to it, so close or the destructor can
 * drop it from the map while a read still runs: release cancels that read, and the handles close
 * when the last holder lets go.
 */
#include "device/windows/WindowsHidService.h"

#include "common/WindowsText.h"
#include "device/Backends.h"

#include <windows.h>

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <cstring>

namespace tarvik::device {

namespace {

// Closes a handle when it goes out of scope.
struct OwnedHandle
{
    // INVALID_HANDLE_VALUE means nothing is owned; open empties these with std::exchange once a
    // Device owns the handles, so the destructor then skips them.
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OwnedHandle()
    {
        // CreateFileW reports failure as INVALID_HANDLE_VALUE, while other handle APIs use null,
        // so both count as empty.
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            CloseHandle(handle);
    }
};

// The share modes let this open succeed while other handles to the same interface are open for
// reading or writing.
HANDLE openInterface(const std::string& path, DWORD access, DWORD flags)
{
    return CreateFileW(toWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

// Any code not listed here counts as Other.
OpenError classifyOpenError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
        return OpenError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return OpenError::PermissionDenied;
    default:
        return OpenError::Other;
    }
}

std::vector<std::string> interfacePaths()
{
    GUID hidClass;
    HidD_GetHidGuid(&hidClass);
    HDEVINFO set = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::string> paths;
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    // The loop ends when SetupDiEnumDeviceInterfaces fails, which it does once index passes the
    // last interface.
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &entry); ++index) {
        DWORD size = 0;
        // Called without a buffer, this call only reports the size the detail needs; it fails by
        // design, so only `size` is checked.
        SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        // Rounded up to whole DWORDs so the cast structure starts aligned; for example, a size of
        // 100 bytes gives 26 DWORDs, which is 104 bytes.
        std::vector<DWORD> buffer(size / sizeof(DWORD) + 1); // aligned as the structure needs
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // cbSize must be the fixed size of the structure, not the size of the buffer.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr))
            paths.push_back(fromWide(detail->DevicePath));
    }
    SetupDiDestroyDeviceInfoList(set);
    return paths;
}

// Vendor and product ids and report lengths, through an open that asks for no access (which
// Windows grants even for the interfaces it holds itself, such as the mouse's pointer).
bool describe(HidInterfaceInfo& info)
{
    OwnedHandle file{openInterface(info.path, 0, 0)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(file.handle, &attributes))
        return false;
    info.vendorId = attributes.VendorID;
    info.productId = attributes.ProductID;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    // When the preparsed data or capabilities cannot be read, the report lengths keep their
    // previous values and the interface is still listed.
    if (HidD_GetPreparsedData(file.handle, &preparsed)) {
        HIDP_CAPS caps{};
        if (HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
            info.featureReportByteLength = caps.FeatureReportByteLength;
            info.inputReportByteLength = caps.InputReportByteLength;
        }
        HidD_FreePreparsedData(preparsed);
    }
    return true;
}

// Longest report passed to HID.dll, whose lengths are ULONGs; far above any real report.
constexpr std::size_t kMaxTransferBytes = 65535;

} // namespace

std::string permissionHint(const std::string& path, std::uint16_t, std::uint16_t)
{
    return "Cannot open " + path +
           ": access denied. Another program may hold the mouse; close other mouse software and try again.";
}

// One open interface: a handle for feature reports and an overlapped one whose reads can be
// cancelled. Both are closed when the last user lets go.
struct WindowsHidService::Device
{
    Device(HANDLE controlHandle, HANDLE inputHandle, std::size_t inputBytes)
        : control(controlHandle), input(inputHandle), inputLength(inputBytes)
    {
    }
    ~Device()
    {
        CloseHandle(input);
        CloseHandle(control);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Marks the device released and cancels its pending read.
    void release()
    {
        std::lock_guard lock(readMutex);
        closed = true;
        CancelIoEx(input, nullptr);
    }

    // `control` serves the synchronous HidD feature calls; `input` is opened with
    // FILE_FLAG_OVERLAPPED so that its reads can wait and be cancelled.
    const HANDLE control;
    const HANDLE input;
    const std::size_t inputLength; // the interface's input report length, report id included
    std::mutex readMutex; // a read starts under it, so a release cancels every read started before it
    // Set only under readMutex; a read that takes the lock after this is set never starts.
    bool closed = false;
};

WindowsHidService::~WindowsHidService()
{
    // The devices are moved out and released while the lock is held. This local map keeps them
    // alive until the destructor ends, which comes after the wait.
    std::map<HidHandle, std::shared_ptr<Device>> devices;
    std::unique_lock lock(m_mutex);
    devices.swap(m_devices);
    for (auto& entry : devices)
        entry.second->release();
    // The wait gives up m_mutex while it sleeps, so each finishing read can take the lock to lower
    // the count.
    m_idle.wait(lock, [this] { return m_readsInProgress == 0; });
}

std::shared_ptr<WindowsHidService::Device> WindowsHidService::find(HidHandle handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(handle);
    // Returns a shared copy, so the device outlives a concurrent close for as long as the caller
    // holds it.
    return it == m_devices.end() ? nullptr : it->second;
}

std::vector<HidInterfaceInfo> WindowsHidService::enumerate()
{
    std::vector<HidInterfaceInfo> interfaces;
    for (std::string& path : interfacePaths()) {
        HidInterfaceInfo info;
        info.path = std::move(path);
        // Interfaces whose attributes cannot be read are left out of the list.
        if (describe(info))
            interfaces.push_back(std::move(info));
    }
    return interfaces;
}

OpenResult WindowsHidService::open(const std::string& path)
{
    // CreateFileW takes a NUL-terminated string, so an embedded NUL would cut the path short.
    if (path.find('\0') != std::string::npos)
        return {kInvalidHandle, OpenError::Other, "the device path contains a NUL character"};
    // GetLastError is read first, right after the failing CreateFileW, before any other call can
    // overwrite it.
    const auto failed = [] {
        const DWORD error = GetLastError();
        return OpenResult{kInvalidHandle, classifyOpenError(error), systemErrorText(error)};
    };
    // Both handles are opened before a handle number is taken; if the second open fails,
    // OwnedHandle closes the first.
    OwnedHandle control{openInterface(path, GENERIC_READ | GENERIC_WRITE, 0)};
    if (control.handle == INVALID_HANDLE_VALUE)
        return failed();
    OwnedHandle input{openInterface(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED)};
    if (input.handle == INVALID_HANDLE_VALUE)
        return failed();
    std::size_t inputLength = 0;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    // inputLength stays 0 when the capabilities cannot be read; readInput then sizes its buffer
    // from the caller's span alone.
    if (HidD_GetPreparsedData(control.handle, &preparsed)) {
        HIDP_CAPS caps{};
        if (HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS)
            inputLength = caps.InputReportByteLength;
        HidD_FreePreparsedData(preparsed);
    }

    std::lock_guard lock(m_mutex);
    // Handle numbers are never reused; once the counter reaches kInvalidHandle, no more devices
    // can be opened.
    if (m_nextHandle == kInvalidHandle)
        return {kInvalidHandle, OpenError::Other, "no handle numbers left"};
    const HidHandle handle = m_nextHandle++;
    // std::exchange empties the OwnedHandles so their destructors do not close the handles the
    // Device now owns.
    m_devices.emplace(handle, std::make_shared<Device>(std::exchange(control.handle, INVALID_HANDLE_VALUE),
                                                       std::exchange(input.handle, INVALID_HANDLE_VALUE),
                                                       inputLength));
    return {handle, OpenError::None, {}};
}

bool WindowsHidService::setFeature(HidHandle handle, std::span<const std::uint8_t> report)
{
    // The upper bound keeps the ULONG cast in range; an empty report is refused before any lookup.
    if (report.empty() || report.size() > kMaxTransferBytes)
        return false;
    const auto device = find(handle);
    if (!device)
        return false;
    // HidD_SetFeature takes a writable buffer though it only reads it.
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    return HidD_SetFeature(device->control, buffer.data(), static_cast<ULONG>(buffer.size()));
}

bool WindowsHidService::getFeature(HidHandle handle, std::span<std::uint8_t> report)
{
    if (report.empty() || report.size() > kMaxTransferBytes)
        return false;
    const auto device = find(handle);
    return device && HidD_GetFeature(device->control, report.data(), static_cast<ULONG>(report.size()));
}

int WindowsHidService::readInput(HidHandle handle, std::span<std::uint8_t> report)
{
    if (report.empty())
        return -1;
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_devices.find(handle);
        if (it == m_devices.end())
            return -1;
        device = it->second;
        // The count rises under m_mutex in the same step as the lookup, so the destructor cannot
        // finish between the lookup and the read.
        ++m_readsInProgress;
    }
    int result = -1;
    // The system fills whole reports: the buffer holds at least the interface's longest.
    std::vector<std::uint8_t> buffer(
        std::min(std::max(report.size(), device->inputLength), kMaxTransferBytes));
    OVERLAPPED overlapped{};
    // A manual-reset event that starts unsignalled, which GetOverlappedResult waits on.
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (overlapped.hEvent != nullptr) {
        bool pending = false;
        {
            std::lock_guard lock(device->readMutex);
            // The check of `closed` and the start of ReadFile both happen under readMutex, so
            // release either sees the read and cancels it, or the read sees `closed` and never
            // starts. TRUE means the read finished at once; ERROR_IO_PENDING means it was queued.
            pending = !device->closed && (ReadFile(device->input, buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), nullptr, &overlapped) ||
                                          GetLastError() == ERROR_IO_PENDING);
        }
        DWORD received = 0;
        // A release cancels the read: it then ends with ERROR_OPERATION_ABORTED.
        if (pending && GetOverlappedResult(device->input, &overlapped, &received, TRUE) && received > 0) {
            // The result is cut to the caller's span; for example, 65 bytes received into a
            // 64-byte span return 64.
            result = static_cast<int>(std::min<std::size_t>(received, report.size()));
            std::memcpy(report.data(), buffer.data(), static_cast<std::size_t>(result));
        }
        CloseHandle(overlapped.hEvent);
    }
    device.reset(); // the handles close here when the device was released meanwhile
    std::lock_guard lock(m_mutex);
    // The count falls under m_mutex, the same lock the destructor's wait checks it under.
    if (--m_readsInProgress == 0)
        m_idle.notify_all(); // while locked: the service may be gone once it is released
    return result;
}

void WindowsHidService::close(HidHandle handle)
{
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_devices.find(handle);
        if (it == m_devices.end())
            return;
        // Once it is erased under the lock, new lookups fail. release runs outside m_mutex, and
        // the handles close when this copy and any copies held by readInput are dropped.
        device = std::move(it->second);
        m_devices.erase(it);
    }
    device->release();
}

} // namespace tarvik::device
