#include "app/tarvikctl/CliDoctor.h"

#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliJson.h"

#include <cstring>

namespace tarvik::cli {

namespace {

// openError holds an errno value from opening the node: 0 prints "ok", anything else prints
// strerror's message.
std::string openText(const device::HidrawNode& node)
{
    return node.openError == 0 ? "ok" : std::strerror(node.openError);
}

// A three-way value: an empty optional prints "unknown (no mouse node)", true prints "yes" and
// false prints "no".
std::string yesNo(std::optional<bool> value)
{
    return !value ? "unknown (no mouse node)" : *value ? "yes" : "no";
}

void printText(const device::DoctorReport& report, std::ostream& out)
{
    out << "The program looks for USB ids:";
    for (const config::UsbIds& ids : report.programIds)
        out << ' ' << device::usbIdText(ids);
    out << "\n\nhidraw nodes:\n";
    if (report.nodes.empty())
        out << "  none\n";
    for (const device::HidrawNode& node : report.nodes) {
        out << "  /dev/" << node.name << "  " << (node.ids ? device::usbIdText(*node.ids) : "????:????")
            << "  " << (node.product.empty() ? "(no name)" : node.product);
        // Only nodes marked as mouse get the interface kind, open result and seat-tag note; other
        // nodes show just ids and name.
        if (node.mouse)
            out << (node.vendorInterface ? "  [mouse, vendor interface" : "  [mouse, other interface")
                << ", open: " << openText(node) << (node.seatTag ? ", seat tag" : "") << ']';
        out << '\n';
    }
    out << "\nudev rules for the mouse:\n";
    if (report.rules.empty())
        out << "  none\n";
    for (const device::RuleFile& rule : report.rules) {
        out << "  " << rule.path << " ";
        for (const config::UsbIds& ids : rule.ids)
            out << ' ' << device::usbIdText(ids);
        out << '\n';
    }
    out << "\nUSB devices with these ids:";
    for (const std::string& device : report.usbDevices)
        out << ' ' << device;
    // " none" is appended only for an empty list, so that line reads "USB devices with these ids:
    // none".
    out << (report.usbDevices.empty() ? " none" : "") << "\nudev running: " << yesNo(report.udevRunning)
        << "\nRule installed: " << yesNo(report.ruleInstalled)
        << "\nRule applied by udev: " << yesNo(report.ruleLoaded)
        << "\nRule and program agree on the ids: " << yesNo(report.idsAgree)
        << "\nMouse usable by this user: " << yesNo(report.mouseUsable) << '\n';
    // The "Fix:" header is printed only when a finding has fixes; a finding without fixes shows
    // just its Problem line.
    for (const device::Finding& finding : report.findings) {
        out << "\nProblem: " << finding.problem << '\n';
        if (!finding.fixes.empty())
            out << "Fix:\n";
        for (const std::string& fix : finding.fixes)
            out << "  " << fix << '\n';
    }
}

// Uses the same id text as the text output, so both formats name ids identically.
Json idsJson(const std::vector<config::UsbIds>& ids)
{
    Json list = Json::array();
    for (const config::UsbIds& pair : ids)
        list.push_back(device::usbIdText(pair));
    return list;
}

void printDoctorJson(const device::DoctorReport& report, Session& session)
{
    Json nodes = Json::array();
    for (const device::HidrawNode& node : report.nodes)
        nodes.push_back({{"node", "/dev/" + node.name},
                         {"ids", node.ids ? Json(device::usbIdText(*node.ids)) : Json()},
                         {"product", node.product},
                         {"feature_report_length", node.featureReportLength},
                         {"mouse", node.mouse},
                         {"vendor_interface", node.vendorInterface},
                         {"seat_tag", node.seatTag},
                         {"open", node.mouse ? Json(openText(node)) : Json()}});
    Json rules = Json::array();
    for (const device::RuleFile& rule : report.rules)
        rules.push_back({{"path", rule.path}, {"ids", idsJson(rule.ids)}});
    Json findings = Json::array();
    for (const device::Finding& finding : report.findings)
        findings.push_back({{"problem", finding.problem}, {"fixes", finding.fixes}});
    // rule_loaded is converted explicitly: null when unknown, otherwise its boolean.
    printJson(session, {{"program_ids", idsJson(report.programIds)},
                        {"nodes", std::move(nodes)},
                        {"usb_devices", report.usbDevices},
                        {"udev_running", report.udevRunning},
                        {"rules", std::move(rules)},
                        {"rule_installed", report.ruleInstalled},
                        {"rule_loaded", report.ruleLoaded ? Json(*report.ruleLoaded) : Json()},
                        {"ids_agree", report.idsAgree},
                        {"mouse_usable", report.mouseUsable},
                        {"findings", std::move(findings)}});
}

Result<Action> parseDoctor(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("doctor [--json]");
    // needsMouse is false, so doctor runs even when the mouse cannot be found or opened.
    // parseDoctor accepts no argument at all, even though the usage line shows [--json].
    return Action{[](Session& session) { return runDoctor(device::DoctorSystem{}, session); }, false};
}

} // namespace

// The exit code comes from report.mouseUsable: kExitOk or kExitDeviceProblem. Output goes to
// session.out in either format.
int runDoctor(const device::DoctorSystem& system, Session& session)
{
    const std::vector<config::UsbIds> ids = device::mouseUsbIds();
    const device::DoctorReport report = device::diagnose(system, ids);
    if (session.json)
        printDoctorJson(report, session);
    else
        printText(report, session.out);
    return report.mouseUsable ? kExitOk : kExitDeviceProblem;
}

std::vector<CommandSpec> doctorCommands()
{
    return {{{"doctor"},
             "doctor [--json]",
             "why the mouse cannot be used here (hidraw nodes, access, udev rule) and how to fix it",
             parseDoctor}};
}

} // namespace tarvik::cli
