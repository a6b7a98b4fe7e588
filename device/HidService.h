#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvik::device {

// A handle issued by a HidService. Numbers are never reused within one service, so a handle that
// was released stays unknown to the service instead of naming another device.
using HidHandle = std::uint32_t;
constexpr HidHandle kInvalidHandle = 0;

// One HID interface as the system presents it. Report lengths include the report id byte (one byte
// even when the interface uses no report ids); 0 means the interface has no report of that kind.
struct HidInterfaceInfo
{
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t featureReportByteLength = 0;
    std::uint16_t inputReportByteLength = 0;
};

enum class OpenError { None, NotFound, PermissionDenied, Other };

struct OpenResult
{
    HidHandle handle = kInvalidHandle;
    OpenError error = OpenError::None;
    std::string message; // the system's reason when the open failed
};

// The operations this program needs from the system's HID service. One implementation talks to
// real devices, another to the simulated mouse; everything above this seam is the same for both.
// All operations are safe to call from several threads.
class HidService
{
public:
    virtual ~HidService() = default;

    // The present interfaces, in the system's order.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    virtual OpenResult open(const std::string& path) = 0;

    // Sends one feature report; `report[0]` is the report id. True if the device accepted it.
    virtual bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) = 0;

    // Fetches one feature report into `report`, whose byte 0 names the report id on entry.
    // True on success; `report` then holds the id and the device's bytes.
    virtual bool getFeature(HidHandle handle, std::span<std::uint8_t> report) = 0;

    // Blocks until the device sends an input report (returns its length, report id included) or
    // the read fails (returns -1): the device went away or the handle was released meanwhile.
    virtual int readInput(HidHandle handle, std::span<std::uint8_t> report) = 0;

    // Releases a handle; unknown handles are ignored. A read blocked on the handle returns.
    virtual void close(HidHandle handle) = 0;
};

} // namespace tarvik::device
