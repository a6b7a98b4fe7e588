/*
 * Finds the mouse by walking the enumerated HID interfaces and keeping those whose ids and feature
 * report length match. Each match is opened once for the feature probes and once more for input,
 * and handles that answer go into the DeviceLink, which closes the ones they replace. The counting
 * and permission scans open and at once close each interface without touching a link.
 */
#include "device/Discovery.h"

#include "device/Reports.h"

namespace tarvik::device {

namespace {

// The system may refuse an open for a moment while it still sets a device up; one retry.
OpenResult openWithRetry(HidService& service, const std::string& path)
{
    OpenResult result = service.open(path);
    // Only an invalid handle leads to the second open, whose result and error are then returned.
    if (result.handle == kInvalidHandle)
        result = service.open(path);
    return result;
}

bool isVendorInterface(const HidInterfaceInfo& info, std::uint16_t vendorId, std::uint16_t productId)
{
    return info.featureReportByteLength == kVendorFeatureReportLength && info.vendorId == vendorId &&
           info.productId == productId;
}

} // namespace

int CountHidInterfaces(HidService& service)
{
    int count = 0;
    for (const HidInterfaceInfo& info : service.enumerate()) {
        // Closed again at once: only whether the open succeeds counts.
        const OpenResult opened = service.open(info.path);
        if (opened.handle != kInvalidHandle) {
            ++count;
            service.close(opened.handle);
        }
    }
    return count;
}

FindResult FindDevice(HidService& service, DeviceLink& link, std::uint16_t vendorId, std::uint16_t productId)
{
    FindResult result;
    for (const HidInterfaceInfo& info : service.enumerate()) {
        if (!isVendorInterface(info, vendorId, productId))
            continue;
        const OpenResult query = openWithRetry(service, info.path);
        if (query.handle == kInvalidHandle) {
            if (query.error == OpenError::PermissionDenied)
                result.permissionDenied.push_back(info.path);
            continue;
        }

        // Set once an open succeeds, even if neither probe answers; an interface that failed to
        // open leaves it unchanged.
        result.found = true;
        link.setReportLengths(info.featureReportByteLength, info.inputReportByteLength);
        const OpenResult input = service.open(info.path);
        // A failed open passes kInvalidHandle, which clears the input field and releases its
        // previous handle.
        link.replaceInputHandle(input.handle);

        bool kept = false;
        {
            // The probes are an exchange with the mouse like any other.
            ExchangeGuard guard(link.exchangeLock());
            // When this thread is already inside an exchange, owns() is false, both probes are
            // skipped and the handle is closed below.
            if (guard.owns() && service.setFeature(query.handle, deviceQueryReport())) {
                link.replaceSetFeatureHandle(query.handle);
                kept = true;
            }
            Report answer = dataRequestReport();
            // Runs even when the set probe failed, on the same handle, so the handle may end up in
            // one field, both or neither.
            if (guard.owns() && service.getFeature(query.handle, answer)) {
                link.replaceGetFeatureHandle(query.handle);
                kept = true;
            }
        }
        if (!kept)
            service.close(query.handle); // neither probe answered: nothing refers to it
    }
    return result;
}

std::vector<std::string> DeniedInterfaces(HidService& service, std::uint16_t vendorId,
                                          std::uint16_t productId)
{
    std::vector<std::string> denied;
    for (const HidInterfaceInfo& info : service.enumerate()) {
        if (!isVendorInterface(info, vendorId, productId))
            continue;
        // Any handle that opens is closed again; only PermissionDenied failures are collected,
        // other errors are ignored.
        const OpenResult opened = service.open(info.path);
        if (opened.handle != kInvalidHandle)
            service.close(opened.handle);
        else if (opened.error == OpenError::PermissionDenied)
            denied.push_back(info.path);
    }
    return denied;
}

} // namespace tarvik::device
