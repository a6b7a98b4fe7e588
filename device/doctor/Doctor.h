#pragma once
// Why the mouse cannot be used on Linux: which hidraw nodes are there and with which USB ids,
// whether this user may open the mouse's nodes, which udev rules grant access and whether udev
// has applied them, and the commands that fix what is wrong. Reads a system tree under a root
// folder (the real one, or a fake tree in tests) and opens nodes through an injectable probe.
#include "config/SectionDefaults.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::device {

// The USB ids the program looks for (those of default image 1). The udev rule and the AppStream
// modalias list are generated from this list at build time.
std::vector<config::UsbIds> mouseUsbIds();

// "36a7:06c7", as udev rules and USB tools write them.
std::string usbIdText(const config::UsbIds& ids);

// The text of the udev rule file that gives the active seat's user access to the hidraw nodes of
// `ids`: a comment line, then one rule line per pair.
std::string udevRule(std::span<const config::UsbIds> ids);
// The id pairs the rule lines of `ruleText` match (`ATTRS{idVendor}=="…"` with
// `ATTRS{idProduct}=="…"` on one line), in order. Lines without both are skipped.
std::vector<config::UsbIds> ruleIds(std::string_view ruleText);

// Where the rule is installed and read from.
constexpr std::string_view kRuleFileName = "70-tarvik-mouse.rules";

// Opens a device node for reading and writing and closes it again; 0 or the errno of the failure.
using OpenProbe = std::function<int(const std::filesystem::path& node)>;
int openForReadWrite(const std::filesystem::path& node);

struct DoctorSystem
{
    std::filesystem::path root = "/"; // /sys, /dev, /run/udev, /etc/udev ... lie under it
    OpenProbe open = openForReadWrite;
};

struct HidrawNode
{
    std::string name;                      // "hidraw3"
    std::optional<config::UsbIds> ids;     // from the HID device's uevent; nothing when unreadable
    std::string product;                   // the HID device's name as the kernel reports it
    std::uint16_t featureReportLength = 0; // report id byte included; 0 for none or an unreadable descriptor
    bool mouse = false;                    // the ids are the mouse's
    bool vendorInterface = false;          // the mouse's interface with 8-byte feature reports (or unknown)
    bool seatTag = false;                  // udev's database gives it the "uaccess" tag
    int openError = 0;                     // 0: this user can open it; else the errno (mouse nodes only)
};

struct RuleFile
{
    std::string path;                // as the system names it (root folder left out)
    std::vector<config::UsbIds> ids; // the pairs its rule lines match
};

struct Finding
{
    std::string problem;
    std::vector<std::string> fixes; // shell commands, in order
};

struct DoctorReport
{
    std::vector<config::UsbIds> programIds;
    std::vector<HidrawNode> nodes;
    std::vector<RuleFile> rules;    // files named like ours or granting the program's ids
    std::vector<std::string> usbDevices; // USB devices with the program's ids ("1-2"), from sysfs
    bool udevRunning = true;        // /run/udev exists
    bool ruleInstalled = false;     // a rule udev reads grants every id pair of the program
    std::optional<bool> ruleLoaded; // every mouse node carries the tag; nothing without a mouse node
    bool idsAgree = true;           // every rule file of ours names exactly the program's ids
    bool mouseUsable = false;       // a vendor interface node of the mouse opens
    std::vector<Finding> findings;
};

// Looks at the system under `system.root`. Never fails: what cannot be read is reported as such.
DoctorReport diagnose(const DoctorSystem& system, std::span<const config::UsbIds> programIds);

} // namespace tarvik::device
