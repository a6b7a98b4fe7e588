#pragma once

#include "device/DeviceLink.h"
#include "device/HidService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::device {

// Feature report length of the mouse's vendor interface (report id byte included).
constexpr std::uint16_t kVendorFeatureReportLength = 8;

// Number of present HID interfaces that can be opened now. Any HID device counts; the polling
// step only compares successive counts to notice plugging and unplugging.
int CountHidInterfaces(HidService& service);

struct FindResult
{
    // At least one interface had the ids and 8-byte feature reports (whether or not it answered).
    bool found = false;
    // Interfaces with the ids and 8-byte feature reports that could not be opened for lack of
    // permission: worth telling the user about, since a udev rule fixes it.
    std::vector<std::string> permissionDenied;
};

// Looks at every interface in enumeration order and takes the mouse's vendor interface: the given
// vendor and product id with 8-byte feature reports. For each match the input handle is opened and
// the interface is probed with a device query (set feature) and a data fetch (get feature); each
// probe that succeeds makes the probed handle the set- or get-feature handle of `link`. A later match
// replaces the handles of an earlier one; replaced handles are released. A handle whose probe
// failed keeps its previous value.
FindResult FindDevice(HidService& service, DeviceLink& link, std::uint16_t vendorId, std::uint16_t productId);

// Paths of the mouse's vendor interfaces (ids and 8-byte feature reports as above) that this user
// may not open, found without touching `DeviceLink`: what the no-device state tells the user about.
std::vector<std::string> DeniedInterfaces(HidService& service, std::uint16_t vendorId,
                                          std::uint16_t productId);

} // namespace tarvik::device
