/*
 * Examines a Linux system, under a given root folder, for what keeps the program from opening the
 * mouse. It reads each hidraw node's ids, report descriptor, udev database entry and open result,
 * the udev rule files that concern the mouse, and the USB devices with its ids. diagnose gathers
 * these into a DoctorReport and derives summary flags from them. addFindings then turns the report
 * into findings, most with shell commands for the user. All paths are read relative to the root,
 * and nodes are opened through the DoctorSystem's open function.
 */
#include "device/doctor/Doctor.h"

#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "device/Discovery.h"
#include "device/ReportDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvik::device {

namespace fs = std::filesystem;

namespace {

// The folders udev reads rules from, in its order of precedence (udev(7)); a `cmake --install`
// with the default prefix puts the rule into /usr/local/lib/udev/rules.d.
constexpr std::string_view kRuleFolders[] = {
    "etc/udev/rules.d", "run/udev/rules.d", "usr/local/lib/udev/rules.d", "usr/lib/udev/rules.d",
    "lib/udev/rules.d",
};

// Where every rule that gives access is written by the fixes: the administrator's own folder.
constexpr std::string_view kOwnRuleFolder = "/etc/udev/rules.d/";
// addFindings chains these two with &&, so the trigger runs only after a successful reload.
constexpr std::string_view kReloadRules = "sudo udevadm control --reload-rules";
constexpr std::string_view kTriggerHidraw = "sudo udevadm trigger --action=change --subsystem-match=hidraw";
// Largest system text read (uevent, rule file, udev database entry).
constexpr std::size_t kMaxTextBytes = 1 << 20;
constexpr std::size_t kMaxDescriptorBytes = 4096;

// Returns at most maxBytes bytes; a missing or unreadable file gives an empty string, because
// gcount is then 0.
std::string readText(const fs::path& file, std::size_t maxBytes = kMaxTextBytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(maxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(maxBytes));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// The system's own name for a path under the root.
std::string systemPath(const fs::path& relative) { return "/" + relative.generic_string(); }

// Lowercases hexNumber's text, the form that udevRule and usbIdText print.
std::string lowerHex(std::uint16_t value)
{
    std::string text = hexNumber(value, 4);
    std::ranges::transform(text, text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts only non-empty text of hex digits, so "0x36a7", signs and spaces are refused. The text
// is parsed with a 0x prefix and a limit of 0xFFFF, and "000036A7" from a uevent gives 0x36A7.
std::optional<std::uint16_t> hexField(std::string_view text)
{
    if (text.empty() ||
        !std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const auto value = parseNumber("0x" + std::string(text), 0xFFFF);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// "HID_ID=0003:000036A7:000006C7": bus, vendor, product.
std::optional<config::UsbIds> idsFromUevent(std::string_view uevent, std::string& product)
{
    // The last well-formed HID_ID line wins, and HID_NAME is copied into product whether or not
    // any ids are found.
    std::optional<config::UsbIds> ids;
    std::istringstream lines{std::string(uevent)};
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("HID_NAME="))
            product = line.substr(9);
        if (!line.starts_with("HID_ID="))
            continue;
        const std::string_view value = std::string_view(line).substr(7);
        // For "0003:000036A7:000006C7" the colons are at 4 and 13, so vendor is the 8 characters
        // starting at 5 and product is everything after 13; the bus field is ignored.
        const auto first = value.find(':');
        const auto second = value.find(':', first == std::string_view::npos ? 0 : first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos)
            continue;
        const auto vendor = hexField(value.substr(first + 1, second - first - 1));
        const auto productId = hexField(value.substr(second + 1));
        if (vendor && productId)
            ids = config::UsbIds{*vendor, *productId};
    }
    return ids;
}

// The text between the quotes after `key` (`key=="value"`), or nothing.
std::optional<std::string_view> quotedAfter(std::string_view line, std::string_view key)
{
    // Uses the first occurrence of key: ATTRS{idVendor}=="36a7" gives 36a7, and a missing or
    // unclosed quote gives nothing.
    const auto at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto open = line.find('"', at + key.size());
    const auto close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(open + 1, close - open - 1);
}

bool hasSeatTag(const fs::path& root, std::string_view deviceNumber)
{
    // The database entry is "c" plus the node's dev text, for example c240:3. A missing entry
    // reads as empty and gives false.
    const std::string entry = readText(root / "run/udev/data" / ("c" + std::string(deviceNumber)));
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line == "G:uaccess" || line == "Q:uaccess")
            return true;
    return false;
}

// Strips only trailing newlines and spaces, enough for one-line sysfs files.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::vector<HidrawNode> hidrawNodes(const DoctorSystem& system, std::span<const config::UsbIds> programIds)
{
    std::vector<HidrawNode> nodes;
    const fs::path classFolder = system.root / "sys/class/hidraw";
    std::error_code error;
    // The error_code overload makes a missing class folder yield no nodes instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(classFolder, error)) {
        HidrawNode node;
        node.name = entry.path().filename().string();
        if (!node.name.starts_with("hidraw"))
            continue;
        node.ids = idsFromUevent(readText(entry.path() / "device/uevent"), node.product);
        // A node belongs to the mouse only when its uevent gives ids found in programIds.
        node.mouse = node.ids && std::ranges::find(programIds, *node.ids) != programIds.end();
        const std::string descriptor =
            readText(entry.path() / "device/report_descriptor", kMaxDescriptorBytes);
        const auto parsed = parseReportDescriptor(
            std::span(reinterpret_cast<const std::uint8_t*>(descriptor.data()), descriptor.size()));
        // An empty or unparsable descriptor leaves featureReportLength at its default.
        const bool known = !descriptor.empty() && parsed;
        if (known)
            node.featureReportLength = parsed->featureReportByteLength;
        // A node whose descriptor cannot be read may still be the vendor interface.
        node.vendorInterface =
            node.mouse && (!known || node.featureReportLength == kVendorFeatureReportLength);
        // Seat tag and open result are gathered only for mouse nodes; other nodes keep the
        // defaults.
        if (node.mouse) {
            node.seatTag = hasSeatTag(system.root, trimmed(readText(entry.path() / "dev", 32)));
            node.openError = system.open(system.root / "dev" / node.name);
        }
        nodes.push_back(std::move(node));
    }
    // Sorted by name length first, so hidraw2 comes before hidraw10.
    std::ranges::sort(nodes, [](const HidrawNode& a, const HidrawNode& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    return nodes;
}

// The USB devices (sysfs names such as "1-2") whose ids are the program's.
std::vector<std::string> usbDevices(const fs::path& root, std::span<const config::UsbIds> programIds)
{
    std::vector<std::string> found;
    std::error_code error;
    // Entries whose idVendor or idProduct cannot be read or parsed are skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "sys/bus/usb/devices", error)) {
        const auto vendor = hexField(trimmed(readText(entry.path() / "idVendor", 16)));
        const auto product = hexField(trimmed(readText(entry.path() / "idProduct", 16)));
        if (vendor && product && std::ranges::find(programIds, config::UsbIds{*vendor, *product}) != programIds.end())
            found.push_back(entry.path().filename().string());
    }
    std::ranges::sort(found);
    return found;
}

std::vector<RuleFile> ruleFiles(const fs::path& root, std::span<const config::UsbIds> programIds)
{
    std::vector<RuleFile> rules;
    std::vector<fs::path> seenFolders; // /lib is often /usr/lib under another name
    for (const std::string_view folder : kRuleFolders) {
        std::error_code error;
        const fs::path path = root / folder;
        // Folders are compared after resolving links, so a folder reached by two names is read
        // once, under the first of its names in kRuleFolders. A folder that is missing makes
        // canonical fail and is skipped.
        const fs::path real = fs::canonical(path, error);
        if (error || std::ranges::find(seenFolders, real) != seenFolders.end())
            continue;
        seenFolders.push_back(real);
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
            if (entry.path().extension() == ".rules")
                files.push_back(entry.path());
        // Within a folder, files are taken in sorted path order.
        std::ranges::sort(files);
        for (const fs::path& file : files) {
            // The path is the system's name for the file, without the root, and the ids are
            // whatever its rule lines name.
            RuleFile rule{systemPath(fs::path(folder) / file.filename()), ruleIds(readText(file))};
            const bool ours = file.filename().string().find("tarvik") != std::string::npos;
            const bool grants = std::ranges::any_of(rule.ids, [&](const config::UsbIds& ids) {
                return std::ranges::find(programIds, ids) != programIds.end();
            });
            // Kept when its name contains tarvik, whatever ids it names, or when any of its ids is
            // one of the program's.
            if (ours || grants)
                rules.push_back(std::move(rule));
        }
    }
    return rules;
}

// Joins the rule's lines with a literal backslash-n for printf inside single quotes, so the
// command writes the rule text through sudo tee into the administrator's folder.
std::string writeRuleCommand(std::span<const config::UsbIds> programIds)
{
    std::string lines;
    std::istringstream rule(udevRule(programIds));
    for (std::string line; std::getline(rule, line);)
        lines += (lines.empty() ? "" : "\\n") + line;
    return "printf '" + lines + "\\n' | sudo tee " + std::string(kOwnRuleFolder) + std::string(kRuleFileName);
}

std::string errnoText(int error) { return std::strerror(error); }

void addFindings(DoctorReport& report)
{
    const std::string reload = std::string(kReloadRules) + " && " + std::string(kTriggerHidraw);
    const std::string ruleCommand = writeRuleCommand(report.programIds);

    if (!report.udevRunning)
        report.findings.push_back({"udev is not running (/run/udev is missing): no rule gives access to the "
                                   "mouse's hidraw nodes until it runs.",
                                   {"sudo systemctl start systemd-udevd"}});
    if (!report.ruleInstalled)
        report.findings.push_back(
            {"No udev rule gives this user access to the mouse's hidraw nodes.", {ruleCommand, reload}});
    // A tarvik rule file that names other ids, or the same ids in another order or number, gets
    // its own finding, with the same commands as for a missing rule.
    for (const RuleFile& rule : report.rules) {
        if (rule.path.find("tarvik") == std::string::npos || std::ranges::equal(rule.ids, report.programIds))
            continue;
        std::string named;
        for (const config::UsbIds& ids : rule.ids)
            named += (named.empty() ? "" : ", ") + usbIdText(ids);
        report.findings.push_back({"The rule " + rule.path + " names " + (named.empty() ? "no ids" : named) +
                                       ", the program looks for " + usbIdText(report.programIds.front()) +
                                       ".",
                                   {ruleCommand, reload}});
    }

    // With no mouse node, no per-node finding can apply, so only the connection state is reported.
    const bool anyMouseNode = std::ranges::any_of(report.nodes, &HidrawNode::mouse);
    if (!anyMouseNode) {
        if (report.usbDevices.empty())
            report.findings.push_back({"No USB device with the mouse's ids is connected: is it plugged in "
                                       "(directly, not through a KVM switch)?",
                                       {}});
        else
            report.findings.push_back({"The mouse is connected (USB device " + report.usbDevices.front() +
                                           ") but has no hidraw node: the kernel's HID driver has not "
                                           "taken it.",
                                       {}});
        return;
    }
    for (const HidrawNode& node : report.nodes) {
        // Only vendor interfaces that failed to open give findings.
        if (!node.vendorInterface || node.openError == 0)
            continue;
        const std::string path = "/dev/" + node.name;
        // A permission error with the rule installed and udev running is explained by the node's
        // seat tag.
        if (node.openError == EACCES || node.openError == EPERM) {
            if (!report.ruleInstalled)
                continue; // the missing rule is the reason, and its fix is listed above
            if (!report.udevRunning)
                continue; // udev not running is the reason, and it is listed above
            if (!node.seatTag)
                report.findings.push_back(
                    {path + " cannot be opened: udev has not applied the rule to it yet.", {reload}});
            else
                report.findings.push_back(
                    {path + " cannot be opened: udev gives access to the user of the active local seat, and "
                            "this user is not it (a remote or second session).",
                     {"loginctl list-sessions",
                      "sudo setfacl -m u:$USER:rw " + path + "   # until the next replug"}});
        } else if (node.openError == EBUSY) {
            report.findings.push_back(
                {path + " cannot be opened: another program holds it.", {"sudo fuser -v " + path}});
        } else if (node.openError == ENOENT) {
            report.findings.push_back(
                {path + " is missing although the kernel lists it.", {kTriggerHidraw.data()}});
        } else {
            report.findings.push_back({path + " cannot be opened: " + errnoText(node.openError) + ".", {}});
        }
    }
}

} // namespace

std::string usbIdText(const config::UsbIds& ids)
{
    return lowerHex(ids.vendorId) + ":" + lowerHex(ids.productId);
}

// A single pair: the ids of the startup defaults.
std::vector<config::UsbIds> mouseUsbIds() { return {config::startupDefaults().ids}; }

// One rule line per id pair, each tagging matching hidraw nodes with uaccess; the ids are written
// in lowercase hex, a form ruleIds reads back.
std::string udevRule(std::span<const config::UsbIds> ids)
{
    std::string text =
        "# Tarvik Mouse: the user of the active seat may open the hidraw nodes of the mouse.\n";
    for (const config::UsbIds& pair : ids)
        text += "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"" + lowerHex(pair.vendorId) +
                "\", ATTRS{idProduct}==\"" + lowerHex(pair.productId) + "\", TAG+=\"uaccess\"\n";
    return text;
}

// Skips comment lines and keeps a pair only from a line that names both a valid vendor id and a
// valid product id; a pair repeated on several lines is kept each time.
std::vector<config::UsbIds> ruleIds(std::string_view ruleText)
{
    std::vector<config::UsbIds> ids;
    std::istringstream lines{std::string(ruleText)};
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#"))
            continue;
        const auto vendor = quotedAfter(line, "ATTRS{idVendor}==");
        const auto product = quotedAfter(line, "ATTRS{idProduct}==");
        const auto vendorId = vendor ? hexField(*vendor) : std::nullopt;
        const auto productId = product ? hexField(*product) : std::nullopt;
        if (vendorId && productId)
            ids.push_back({*vendorId, *productId});
    }
    return ids;
}

// Opens non-blocking with close-on-exec and closes at once, only to learn the error. The result is
// 0 when the node opens read-write, and always ENOSYS on Windows.
int openForReadWrite(const fs::path& node)
{
#ifdef _WIN32
    (void)node;
    return ENOSYS;
#else
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
#endif
}

// The collectors run first because the flags and addFindings read their results; addFindings must
// come last.
DoctorReport diagnose(const DoctorSystem& system, std::span<const config::UsbIds> programIds)
{
    DoctorReport report;
    report.programIds.assign(programIds.begin(), programIds.end());
    report.nodes = hidrawNodes(system, programIds);
    report.rules = ruleFiles(system.root, programIds);
    report.usbDevices = usbDevices(system.root, programIds);
    std::error_code error;
    // udev counts as running when run/udev exists under the root.
    report.udevRunning = fs::is_directory(system.root / "run/udev", error);

    // True when each program id appears in at least one kept rule file; with no program ids it is
    // true.
    report.ruleInstalled = std::ranges::all_of(programIds, [&](const config::UsbIds& ids) {
        return std::ranges::any_of(report.rules, [&](const RuleFile& rule) {
            return std::ranges::find(rule.ids, ids) != rule.ids.end();
        });
    });
    // Every rule file named tarvik must list exactly the program ids, in the same order; other
    // files do not matter.
    report.idsAgree = std::ranges::all_of(report.rules, [&](const RuleFile& rule) {
        return rule.path.find("tarvik") == std::string::npos || std::ranges::equal(rule.ids, programIds);
    });
    // Set only when some mouse node exists, and then true when every mouse node carries the seat
    // tag; otherwise it keeps its default.
    if (std::ranges::any_of(report.nodes, &HidrawNode::mouse))
        report.ruleLoaded =
            std::ranges::all_of(report.nodes, [](const HidrawNode& n) { return !n.mouse || n.seatTag; });
    // Usable when at least one vendor interface opened without error.
    report.mouseUsable = std::ranges::any_of(
        report.nodes, [](const HidrawNode& n) { return n.vendorInterface && n.openError == 0; });
    addFindings(report);
    return report;
}

} // namespace tarvik::device
