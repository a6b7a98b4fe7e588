#include "app/tarvikctl/CliDoctor.h"

#include "app/tarvikctl/Cli.h"

#include <cstring>

namespace tarvik::cli {

namespace {

std::string openText(const device::HidrawNode& node)
{
    return node.openError == 0 ? "ok" : std::strerror(node.openError);
}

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
    out << (report.usbDevices.empty() ? " none" : "") << "\nudev running: " << yesNo(report.udevRunning)
        << "\nRule installed: " << yesNo(report.ruleInstalled)
        << "\nRule applied by udev: " << yesNo(report.ruleLoaded)
        << "\nRule and program agree on the ids: " << yesNo(report.idsAgree)
        << "\nMouse usable by this user: " << yesNo(report.mouseUsable) << '\n';
    for (const device::Finding& finding : report.findings) {
        out << "\nProblem: " << finding.problem << '\n';
        if (!finding.fixes.empty())
            out << "Fix:\n";
        for (const std::string& fix : finding.fixes)
            out << "  " << fix << '\n';
    }
}

std::string jsonList(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (const std::string& item : items)
        text += (text.size() > 1 ? "," : "") + item;
    return text + "]";
}

std::string jsonIds(const std::vector<config::UsbIds>& ids)
{
    std::vector<std::string> items;
    for (const config::UsbIds& pair : ids)
        items.push_back(jsonString(device::usbIdText(pair)));
    return jsonList(items);
}

void printJson(const device::DoctorReport& report, std::ostream& out)
{
    std::vector<std::string> nodes;
    for (const device::HidrawNode& node : report.nodes)
        nodes.push_back("{\"node\":" + jsonString("/dev/" + node.name) +
                        ",\"ids\":" + (node.ids ? jsonString(device::usbIdText(*node.ids)) : "null") +
                        ",\"product\":" + jsonString(node.product) +
                        ",\"featureReportLength\":" + std::to_string(node.featureReportLength) +
                        ",\"mouse\":" + (node.mouse ? "true" : "false") +
                        ",\"vendorInterface\":" + (node.vendorInterface ? "true" : "false") +
                        ",\"seatTag\":" + (node.seatTag ? "true" : "false") +
                        ",\"open\":" + (node.mouse ? jsonString(openText(node)) : "null") + "}");
    std::vector<std::string> rules;
    for (const device::RuleFile& rule : report.rules)
        rules.push_back("{\"path\":" + jsonString(rule.path) + ",\"ids\":" + jsonIds(rule.ids) + "}");
    std::vector<std::string> usbDevices;
    for (const std::string& device : report.usbDevices)
        usbDevices.push_back(jsonString(device));
    std::vector<std::string> findings;
    for (const device::Finding& finding : report.findings) {
        std::vector<std::string> fixes;
        for (const std::string& fix : finding.fixes)
            fixes.push_back(jsonString(fix));
        findings.push_back("{\"problem\":" + jsonString(finding.problem) + ",\"fixes\":" + jsonList(fixes) +
                           "}");
    }
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    out << "{\"programIds\":" << jsonIds(report.programIds) << ",\"nodes\":" << jsonList(nodes)
        << ",\"usbDevices\":" << jsonList(usbDevices) << ",\"udevRunning\":" << flag(report.udevRunning)
        << ",\"rules\":" << jsonList(rules) << ",\"ruleInstalled\":" << flag(report.ruleInstalled)
        << ",\"ruleLoaded\":" << (report.ruleLoaded ? flag(*report.ruleLoaded) : "null")
        << ",\"idsAgree\":" << flag(report.idsAgree) << ",\"mouseUsable\":" << flag(report.mouseUsable)
        << ",\"findings\":" << jsonList(findings) << "}\n";
}

Result<Action> parseDoctor(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("doctor [--json]");
    return Action{[](Session& session) { return runDoctor(device::DoctorSystem{}, session); }, false};
}

} // namespace

int runDoctor(const device::DoctorSystem& system, Session& session)
{
    const std::vector<config::UsbIds> ids = device::mouseUsbIds();
    const device::DoctorReport report = device::diagnose(system, ids);
    if (session.json)
        printJson(report, session.out);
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
