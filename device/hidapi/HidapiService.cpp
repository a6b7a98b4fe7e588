#include "device/hidapi/HidapiService.h"

#include "device/Backends.h"

#include <hidapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TARVIK_HAVE_ACCESS 1
#endif

#ifdef __linux__
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace tarvik::device {

namespace {

#ifdef __linux__
// Each handle opens the node twice, so reads and feature exchanges never wait for each other.
constexpr bool kSeparateInputOpen = true;
#else
// Other systems may grant a device to one open only; reads and feature exchanges share it.
constexpr bool kSeparateInputOpen = false;
#endif

// How long one wait for input lasts before the read checks whether its handle was released. A
// shared open also delays feature exchanges by up to this much, so it waits less there.
constexpr int kReadSliceMs = kSeparateInputOpen ? 100 : 10;

// Longest report passed to the system: the size field of Linux's hidraw feature ioctls has 14 bits.
constexpr std::size_t kMaxTransferBytes = 16383;

// Largest report descriptor file read; the kernel's limit is 4096 bytes.
constexpr std::size_t kMaxDescriptorFileBytes = 65536;

// hidapi's library-wide state: its last-error string, and how many services use it.
struct Library
{
    std::mutex mutex;
    int users = 0;
};

Library& library()
{
    static Library instance;
    return instance;
}

// hidapi's error texts are wide; ours are narrow. They are plain ASCII in practice.
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text)
        out += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    return out;
}

std::string systemText(int error) { return std::generic_category().message(error); }

OpenError classifyOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return OpenError::NotFound;
    case EACCES:
    case EPERM:
        return OpenError::PermissionDenied;
    default:
        return OpenError::Other;
    }
}

void* failOpen(OpenResult& failure, OpenError error, std::string message)
{
    failure.error = error;
    failure.message = std::move(message);
    return nullptr;
}

#ifdef __linux__
// Whether a node is a hidraw character device, as sysfs tells by its device number. hidapi 0.13
// crashes when asked to open any other node, so the check must come first.
bool isHidrawNode(const struct stat& status)
{
    if (!S_ISCHR(status.st_mode))
        return false;
    const std::filesystem::path subsystem = "/sys/dev/char/" + std::to_string(major(status.st_rdev)) + ":" +
                                            std::to_string(minor(status.st_rdev)) + "/subsystem";
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(subsystem, error);
    return !error && target.filename() == "hidraw";
}
#endif

void* realOpen(const std::string& path, OpenResult& failure)
{
    if (path.find('\0') != std::string::npos)
        return failOpen(failure, OpenError::Other, "the device path contains a NUL character");
#ifdef __linux__
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        return failOpen(failure, classifyOpenError(error), systemText(error));
    }
    if (!isHidrawNode(status))
        return failOpen(failure, OpenError::Other, path + " is not a hidraw device node");
#endif
#ifdef TARVIK_HAVE_ACCESS
    // Tells a missing node and a refused one apart before hidapi's open hides the reason.
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        const int error = errno;
        if (classifyOpenError(error) != OpenError::Other)
            return failOpen(failure, classifyOpenError(error), systemText(error));
    }
#endif
    std::lock_guard lock(library().mutex);
    errno = 0;
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
        const int error = errno;
        std::string text = error != 0 ? systemText(error) : narrow(hid_error(nullptr));
        return failOpen(failure, classifyOpenError(error),
                        text.empty() ? "the device could not be opened" : std::move(text));
    }
    return device;
}

void realClose(void* device)
{
    std::lock_guard lock(library().mutex); // hid_close also resets the library's error string
    hid_close(static_cast<hid_device*>(device));
}

static_assert(std::is_same_v<std::uint8_t, unsigned char>, "reports are passed to hidapi as they are");

int realReadTimeout(void* device, std::uint8_t* data, std::size_t length, int milliseconds)
{
    return hid_read_timeout(static_cast<hid_device*>(device), data, length, milliseconds);
}

int realSendFeatureReport(void* device, const std::uint8_t* data, std::size_t length)
{
    return hid_send_feature_report(static_cast<hid_device*>(device), data, length);
}

int realGetFeatureReport(void* device, std::uint8_t* data, std::size_t length)
{
    return hid_get_feature_report(static_cast<hid_device*>(device), data, length);
}

#ifdef __linux__

Result<ReportDescriptorInfo> describeInterface(const std::string& path)
{
    return reportLengthsFromSysfs("/sys", path);
}

#elif HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)

Result<ReportDescriptorInfo> describeInterface(const std::string& path)
{
    std::vector<unsigned char> buffer(HID_API_MAX_REPORT_DESCRIPTOR_SIZE);
    int length = -1;
    {
        std::lock_guard lock(library().mutex);
        hid_device* device = hid_open_path(path.c_str());
        if (device == nullptr)
            return fileError("cannot open " + path + ": " + narrow(hid_error(nullptr)));
        length = hid_get_report_descriptor(device, buffer.data(), buffer.size());
        hid_close(device);
    }
    if (length <= 0)
        return deviceError("cannot read the report descriptor of " + path);
    return parseReportDescriptor(
        std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(length)));
}

#else

Result<ReportDescriptorInfo> describeInterface(const std::string& path)
{
    return fileError("this hidapi cannot read the report descriptor of " + path);
}

#endif

} // namespace

Result<ReportDescriptorInfo> reportLengthsFromSysfs(const std::filesystem::path& sysfsRoot,
                                                    const std::string& devicePath)
{
    const std::string name = std::filesystem::path(devicePath).filename().string();
    const bool isHidraw =
        name.size() > 6 && name.compare(0, 6, "hidraw") == 0 &&
        std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!isHidraw)
        return userError(devicePath + " is not a hidraw device node");

    const std::filesystem::path file = sysfsRoot / "class" / "hidraw" / name / "device" / "report_descriptor";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!stream)
        return fileError("cannot read " + file.string() + ": " + systemText(errno));

    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    while (bytes.size() <= kMaxDescriptorFileBytes) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            break;
    }
    if (std::ferror(stream.get()))
        return fileError("cannot read " + file.string() + ": " + systemText(errno));
    if (bytes.size() > kMaxDescriptorFileBytes)
        return fileError(file.string() + " is larger than any report descriptor");

    auto parsed = parseReportDescriptor(bytes);
    if (!parsed) {
        Error error = parsed.error();
        error.message = file.string() + ": " + error.message;
        return error;
    }
    return parsed;
}

// On Linux, the udev rule that grants access for the given USB ids.
std::string permissionHint(const std::string& path, std::uint16_t vendorId, std::uint16_t productId)
{
    char ids[64];
    std::snprintf(ids, sizeof ids, "ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\"", vendorId,
                  productId);
    return "Cannot open " + path +
           ": permission denied. A udev rule grants access to the mouse, for example a file "
           "/etc/udev/rules.d/70-tarvik-mouse.rules with the line: KERNEL==\"hidraw*\", " +
           ids +
           ", TAG+=\"uaccess\". Then reload the rules (sudo udevadm control --reload-rules && sudo udevadm "
           "trigger) or replug the mouse.";
}

const HidapiCalls& hidapiCalls()
{
    static const HidapiCalls calls{&realOpen, &realClose, &realReadTimeout, &realSendFeatureReport,
                                   &realGetFeatureReport};
    return calls;
}

// One open handle. Its devices are closed when the last user lets go, so a call still inside
// hidapi never sees its device freed under it.
struct HidapiService::Device
{
    Device(const HidapiCalls& hidCalls, void* inputDevice, void* controlDevice)
        : calls(hidCalls), input(inputDevice), control(controlDevice)
    {
    }

    ~Device()
    {
        if (control != input)
            calls.close(control);
        calls.close(input);
    }

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::mutex& controlMutex() { return control == input ? inputMutex : ownControlMutex; }

    const HidapiCalls calls;
    void* const input;   // used only by readInput, under inputMutex
    void* const control; // feature reports, under controlMutex(); may be `input` itself
    std::mutex inputMutex;
    std::mutex ownControlMutex;
    std::atomic<bool> closed{false};
};

class HidapiService::CallGuard
{
public:
    explicit CallGuard(HidapiService& service) : m_service(service)
    {
        std::lock_guard lock(m_service.m_mutex);
        ++m_service.m_callsInProgress;
    }

    ~CallGuard()
    {
        std::lock_guard lock(m_service.m_mutex);
        if (--m_service.m_callsInProgress == 0)
            m_service.m_idle.notify_all(); // while locked: the service may be gone once it is released
    }

    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    HidapiService& m_service;
};

HidapiService::HidapiService() : HidapiService(hidapiCalls()) {}

HidapiService::HidapiService(const HidapiCalls& calls) : m_calls(calls)
{
    std::lock_guard lock(library().mutex);
    if (hid_init() == 0) {
        m_initialized = true;
        ++library().users;
    } else {
        m_initError = "the HID library failed to start: " + narrow(hid_error(nullptr));
    }
}

HidapiService::~HidapiService()
{
    std::map<HidHandle, std::shared_ptr<Device>> devices;
    {
        std::unique_lock lock(m_mutex);
        devices.swap(m_devices);
        for (auto& entry : devices)
            entry.second->closed = true;
        // Reads still waiting notice the release within one read slice.
        m_idle.wait(lock, [this] { return m_callsInProgress == 0; });
    }
    devices.clear();

    if (m_initialized) {
        std::lock_guard lock(library().mutex);
        if (--library().users == 0)
            hid_exit();
    }
}

std::shared_ptr<HidapiService::Device> HidapiService::find(HidHandle handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(handle);
    return it == m_devices.end() ? nullptr : it->second;
}

std::vector<HidInterfaceInfo> HidapiService::enumerate()
{
    if (!m_initialized)
        return {};
    CallGuard guard(*this);

    std::vector<HidInterfaceInfo> interfaces;
    {
        std::lock_guard lock(library().mutex);
        hid_device_info* list = hid_enumerate(0, 0);
        std::set<std::string> seen;
        for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
            // hidapi lists an interface once for each of its top-level collections.
            if (entry->path == nullptr || !seen.insert(entry->path).second)
                continue;
            HidInterfaceInfo info;
            info.path = entry->path;
            info.vendorId = entry->vendor_id;
            info.productId = entry->product_id;
            interfaces.push_back(std::move(info));
        }
        hid_free_enumeration(list);
    }

    // An interface whose descriptor is unusable stays listed with lengths 0, which no caller picks.
    for (HidInterfaceInfo& info : interfaces) {
        const auto descriptor = describeInterface(info.path);
        if (descriptor) {
            info.featureReportByteLength = descriptor->featureReportByteLength;
            info.inputReportByteLength = descriptor->inputReportByteLength;
        }
    }
    return interfaces;
}

OpenResult HidapiService::open(const std::string& path)
{
    if (!m_initialized)
        return {kInvalidHandle, OpenError::Other, m_initError};
    CallGuard guard(*this);

    OpenResult failure;
    void* const input = m_calls.open(path, failure);
    if (input == nullptr)
        return failure;
    void* control = input;
    if constexpr (kSeparateInputOpen) {
        control = m_calls.open(path, failure);
        if (control == nullptr) {
            m_calls.close(input);
            return failure;
        }
    }
    auto device = std::make_shared<Device>(m_calls, input, control);

    std::lock_guard lock(m_mutex);
    if (m_nextHandle == kInvalidHandle)
        return {kInvalidHandle, OpenError::Other, "no handle numbers left"};
    const HidHandle handle = m_nextHandle++;
    m_devices.emplace(handle, std::move(device));
    return {handle, OpenError::None, {}};
}

bool HidapiService::setFeature(HidHandle handle, std::span<const std::uint8_t> report)
{
    if (report.empty() || report.size() > kMaxTransferBytes)
        return false;
    CallGuard guard(*this);
    const auto device = find(handle);
    if (!device)
        return false;

    std::lock_guard lock(device->controlMutex());
    if (device->closed)
        return false;
    const int sent = m_calls.sendFeatureReport(device->control, report.data(), report.size());
    return sent >= 0 && static_cast<std::size_t>(sent) == report.size();
}

bool HidapiService::getFeature(HidHandle handle, std::span<std::uint8_t> report)
{
    if (report.empty() || report.size() > kMaxTransferBytes)
        return false;
    CallGuard guard(*this);
    const auto device = find(handle);
    if (!device)
        return false;

    const std::uint8_t reportId = report[0];
    int received = -1;
    {
        std::lock_guard lock(device->controlMutex());
        if (device->closed)
            return false;
        received = m_calls.getFeatureReport(device->control, report.data(), report.size());
    }
    if (received <= 0)
        return false;
    // A short answer leaves a zero tail rather than whatever the buffer held.
    std::fill(report.begin() +
                  static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(received), report.size())),
              report.end(), std::uint8_t{0});
    if (reportId == 0)
        report[0] = 0; // the answer of an interface without report ids carries none; keep byte 0 defined
    return true;
}

int HidapiService::readInput(HidHandle handle, std::span<std::uint8_t> report)
{
    if (report.empty())
        return -1;
    CallGuard guard(*this);
    const auto device = find(handle); // released before the guard, so the destructor waits for it
    if (!device)
        return -1;

    const std::size_t length = std::min(report.size(), kMaxTransferBytes);
    while (!device->closed) {
        int received = -1;
        {
            std::lock_guard lock(device->inputMutex);
            if (device->closed)
                break;
            received = m_calls.readTimeout(device->input, report.data(), length, kReadSliceMs);
        }
        if (received > 0)
            return received;
        if (received < 0)
            return -1; // the device failed or went away
    }
    return -1;
}

void HidapiService::close(HidHandle handle)
{
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_devices.find(handle);
        if (it == m_devices.end())
            return;
        device = std::move(it->second);
        m_devices.erase(it);
    }
    device->closed = true;
    // Dropping the last reference, here or in a call still using the handle, closes its devices.
}

} // namespace tarvik::device
