/*
 * Tests the Linux access doctor against a fake system tree. FakeSystem writes sysfs entries for
 * hidraw nodes and USB devices, udev database records and rule files under a temporary root, and
 * answers opens of device nodes from a table of error numbers. diagnose reads that tree and
 * returns a report of nodes, rules, whether udev applied them and whether the mouse is usable. The
 * report also holds findings that pair a problem text with shell commands to fix it. The
 * parameterised cases each build one broken state and check the flags and the words of problem and
 * fix. The last test runs the command-line doctor for its exit code, text and JSON.
 */
#include "device/doctor/Doctor.h"

#include "app/tarvikctl/CliDoctor.h"
#include "config/FactoryImages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace tarvik::device {
namespace {

namespace fs = std::filesystem;

// The ids the doctor looks for. kOther is another pair that must never count as the mouse.
const config::UsbIds kMouse = config::startupDefaults().ids;
const config::UsbIds kOther{0x046D, 0xC52B};

// An 8-byte feature report (7 data bytes, no report ids) in a vendor collection.
const std::vector<std::uint8_t> kVendorDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75,
                                                     0x08, 0x95, 0x07, 0x09, 0x01, 0xB1, 0x02, 0xC0};
// A plain mouse interface: input reports only.
const std::vector<std::uint8_t> kMouseDescriptor = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75,
                                                    0x08, 0x95, 0x04, 0x81, 0x02, 0xC0};

// A system tree in a temporary folder: sysfs entries of hidraw nodes, the udev database, rule
// folders; opens answer from a table.
class FakeSystem
{
public:
    // Each instance gets its own root, named from the process id, a running count and the test
    // name, so no other process or fixture shares it.
    FakeSystem()
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which would otherwise add folder levels to the
        // root's name.
        std::ranges::replace(name, '/', '-');
        m_root = fs::temp_directory_path() / ("tarvik-doctor-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(++s_count) + "-" + name);
        // Clears anything left under the same name from an earlier run before creating the tree.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "sys/class/hidraw");
        fs::create_directories(m_root / "dev");
        fs::create_directories(m_root / "run/udev");
    }
    ~FakeSystem() { fs::remove_all(m_root); }

    // openError 0 lets opening the node succeed; any other errno is what the open reports.
    void addNode(int number, config::UsbIds ids, const std::vector<std::uint8_t>& descriptor, bool seatTag,
                 int openError = 0)
    {
        const std::string name = "hidraw" + std::to_string(number);
        const fs::path device = m_root / "sys/class/hidraw" / name / "device";
        fs::create_directories(device);
        char hidId[64];
        // HID_ID holds bus 0003 and both ids as eight uppercase hex digits each.
        std::snprintf(hidId, sizeof hidId, "HID_ID=0003:%08X:%08X", ids.vendorId, ids.productId);
        write(device / "uevent",
              "DRIVER=hid-generic\n" + std::string(hidId) + "\nHID_NAME=Device " + name + "\n");
        write(device / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
        // Major number 244 is used for every node, and the udev record name c244:n below is built
        // from the same numbers.
        write(m_root / "sys/class/hidraw" / name / "dev", "244:" + std::to_string(number) + "\n");
        write(m_root / "dev" / name, "");
        // The seat record gives the node udev's ID_SEAT value and its uaccess and seat tags.
        if (seatTag)
            write(m_root / "run/udev/data" / ("c244:" + std::to_string(number)),
                  "E:ID_SEAT=seat0\nG:uaccess\nG:seat\n");
        m_openErrors[m_root / "dev" / name] = openError;
    }

    // A USB device in sysfs, as the kernel lists it whether or not a driver has taken it.
    void addUsbDevice(const std::string& name, config::UsbIds ids)
    {
        char text[8];
        // The ids are written as four lowercase hex digits and a newline; the buffer has room for
        // those and the terminator.
        std::snprintf(text, sizeof text, "%04x\n", ids.vendorId);
        write(m_root / "sys/bus/usb/devices" / name / "idVendor", text);
        std::snprintf(text, sizeof text, "%04x\n", ids.productId);
        write(m_root / "sys/bus/usb/devices" / name / "idProduct", text);
    }

    // Without run/udev the doctor reports that udev is not running.
    void stopUdev() { fs::remove_all(m_root / "run/udev"); }

    void addRule(const std::string& folder, const std::string& text,
                 const std::string& name = "70-tarvik-mouse.rules")
    {
        write(m_root / folder / name, text);
    }

    DoctorReport diagnose() const
    {
        const std::vector<config::UsbIds> ids{kMouse};
        return device::diagnose(system(), ids);
    }

    DoctorSystem system() const
    {
        // Nodes absent from the table answer ENOENT, as if the file did not exist.
        return {m_root, [this](const fs::path& node) {
                    const auto found = m_openErrors.find(node);
                    return found == m_openErrors.end() ? ENOENT : found->second;
                }};
    }

private:
    // Creates any missing parent folders first, so tests can write deep paths in any order.
    static void write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    static inline int s_count = 0;
    fs::path m_root;
    std::map<fs::path, int> m_openErrors;
};

// Joins every finding's problem and its indented fixes into one text, which the tests search and
// print on failure.
std::string allProblems(const DoctorReport& report)
{
    std::string text;
    for (const Finding& finding : report.findings) {
        text += finding.problem + "\n";
        for (const std::string& fix : finding.fixes)
            text += "  " + fix + "\n";
    }
    return text;
}

TEST(UdevRule, NamesEveryIdPairAndReadsBack)
{
    const std::vector<config::UsbIds> ids{kMouse, {0x1234, 0xABCD}};
    const std::string rule = udevRule(ids);
    // udevRule writes one hidraw line per id pair, with lowercase hex ids and the uaccess tag.
    // ruleIds must read the same pairs back in order.
    EXPECT_NE(rule.find("KERNEL==\"hidraw*\", ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"abcd\", "
                        "TAG+=\"uaccess\""),
              std::string::npos);
    EXPECT_EQ(ruleIds(rule), ids);
    // Comments and lines with only one of the two ids name no pair.
    EXPECT_TRUE(
        ruleIds(
            "# ATTRS{idVendor}==\"36a7\", ATTRS{idProduct}==\"06c7\"\n"
            "ATTRS{idVendor}==\"36a7\", TAG+=\"uaccess\"\nATTRS{idVendor}==\"zz\", ATTRS{idProduct}==\"1\"\n")
            .empty());
}

TEST(Doctor, ReadableNodeWithAppliedRuleIsUsable)
{
    FakeSystem system;
    system.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
    // Node 0 has other ids and is no mouse. Nodes 1 and 2 carry the mouse's ids, and only node 2's
    // descriptor has the vendor collection with 8-byte feature reports.
    system.addNode(0, kOther, kMouseDescriptor, false);
    system.addNode(1, kMouse, kMouseDescriptor, true);
    system.addNode(2, kMouse, kVendorDescriptor, true);
    const DoctorReport report = system.diagnose();

    ASSERT_EQ(report.nodes.size(), 3u);
    EXPECT_FALSE(report.nodes[0].mouse);
    EXPECT_TRUE(report.nodes[1].mouse);
    EXPECT_FALSE(report.nodes[1].vendorInterface);
    EXPECT_TRUE(report.nodes[2].vendorInterface);
    EXPECT_EQ(report.nodes[2].featureReportLength, 8);
    EXPECT_TRUE(report.ruleInstalled);
    EXPECT_EQ(report.ruleLoaded, true);
    EXPECT_TRUE(report.idsAgree);
    EXPECT_TRUE(report.mouseUsable);
    // With everything in place, the report has no findings at all.
    EXPECT_TRUE(report.findings.empty()) << allProblems(report);
}

// Each case: the system's state, what the report says, and words of the problem and of its fix.
struct ProblemCase
{
    const char* name;
    void (*prepare)(FakeSystem&);
    bool ruleInstalled;
    // nullopt where there is no mouse node to check the rule against.
    std::optional<bool> ruleLoaded;
    bool idsAgree;
    const char* problem;
    const char* fix;
};

const ProblemCase kProblems[] = {
    {"NoRule", [](FakeSystem& s) { s.addNode(3, kMouse, kVendorDescriptor, false, EACCES); }, false, false,
     true, "No udev rule gives this user access", "sudo tee /etc/udev/rules.d/70-tarvik-mouse.rules"},
    {"RuleNotApplied",
     [](FakeSystem& s) {
         // A rule on disk but a node without udev's seat record reads as installed but not
         // applied.
         s.addRule("etc/udev/rules.d", udevRule(std::vector{kMouse}));
         s.addNode(3, kMouse, kVendorDescriptor, false, EACCES);
     },
     true, false, true, "udev has not applied the rule",
     "sudo udevadm control --reload-rules && sudo udevadm trigger"},
    {"NoSeatAcl",
     [](FakeSystem& s) {
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
         // The rule is applied and the node tagged, yet the open is refused, which the doctor puts
         // down to the seat.
         s.addNode(3, kMouse, kVendorDescriptor, true, EACCES);
     },
     true, true, true, "active local seat", "sudo setfacl -m u:$USER:rw /dev/hidraw3"},
    {"HeldByAnotherProgram",
     [](FakeSystem& s) {
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
         // EBUSY points to another program holding the node.
         s.addNode(3, kMouse, kVendorDescriptor, true, EBUSY);
     },
     true, true, true, "another program holds it", "sudo fuser -v /dev/hidraw3"},
    {"IdsDisagree",
     [](FakeSystem& s) {
         // A rule for other ids is not the mouse's rule, so it counts as not installed and the ids
         // disagree.
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{config::UsbIds{0x1234, 0x5678}}));
         s.addNode(3, kMouse, kVendorDescriptor, false, EACCES);
     },
     false, false, false, "names 1234:5678, the program looks for",
     "sudo tee /etc/udev/rules.d/70-tarvik-mouse.rules"},
    {"UdevNotRunning",
     [](FakeSystem& s) {
         // Removing run/udev takes away udev's database, so ruleLoaded can't be true.
         s.stopUdev();
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
         s.addNode(3, kMouse, kVendorDescriptor, false, EACCES);
     },
     true, false, true, "udev is not running", "sudo systemctl start systemd-udevd"},
    {"MouseNotConnected",
     [](FakeSystem& s) {
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
         s.addNode(0, kOther, kVendorDescriptor, false);
         // Only another device is plugged in, so there is nothing to check the rule against and
         // the fix text is empty.
         s.addUsbDevice("1-1", kOther);
     },
     true, std::nullopt, true, "No USB device with the mouse's ids is connected", ""},
    {"MouseWithoutHidrawNode",
     [](FakeSystem& s) {
         s.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
         s.addUsbDevice("1-1", kOther);
         // USB device 3-2 carries the mouse's ids, but no hidraw node does.
         s.addUsbDevice("3-2", kMouse);
     },
     true, std::nullopt, true, "The mouse is connected (USB device 3-2) but has no hidraw node", ""},
};

class DoctorProblem : public ::testing::TestWithParam<ProblemCase>
{
};

TEST_P(DoctorProblem, ReportsTheCauseAndItsFix)
{
    const ProblemCase& c = GetParam();
    FakeSystem system;
    // Each case starts from an empty tree and adds only what its prepare function writes.
    c.prepare(system);
    const DoctorReport report = system.diagnose();
    EXPECT_FALSE(report.mouseUsable);
    EXPECT_EQ(report.ruleInstalled, c.ruleInstalled);
    EXPECT_EQ(report.ruleLoaded, c.ruleLoaded);
    EXPECT_EQ(report.idsAgree, c.idsAgree);
    const std::string problems = allProblems(report);
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    EXPECT_NE(problems.find(c.fix), std::string::npos) << problems;
}

// Names each instance after its case, so a failure shows which state broke.
INSTANTIATE_TEST_SUITE_P(Cases, DoctorProblem, ::testing::ValuesIn(kProblems),
                         [](const auto& param) { return std::string(param.param.name); });

// udev reads /usr/local/lib/udev/rules.d, where `cmake --install` puts the rule by default.
TEST(Doctor, RuleUnderUsrLocalCounts)
{
    FakeSystem system;
    system.addRule("usr/local/lib/udev/rules.d", udevRule(std::vector{kMouse}));
    system.addNode(3, kMouse, kVendorDescriptor, true);
    const DoctorReport report = system.diagnose();
    ASSERT_EQ(report.rules.size(), 1u);
    // The path is shown as on the real system, without the fake root.
    EXPECT_EQ(report.rules[0].path, "/usr/local/lib/udev/rules.d/70-tarvik-mouse.rules");
    EXPECT_TRUE(report.ruleInstalled);
    EXPECT_TRUE(report.mouseUsable);
    EXPECT_TRUE(report.findings.empty()) << allProblems(report);
}

TEST(Doctor, NoRuleFixWritesTheRuleThatIsInstalled)
{
    FakeSystem system;
    system.addNode(3, kMouse, kVendorDescriptor, false, EACCES);
    const DoctorReport report = system.diagnose();
    ASSERT_FALSE(report.findings.empty());
    // The printf command writes exactly the rule the package installs.
    const std::string& write = report.findings.front().fixes.front();
    std::string expected;
    std::istringstream lines(udevRule(std::vector{kMouse}));
    // Each rule line is followed by a literal backslash-n, which printf turns back into a newline.
    for (std::string line; std::getline(lines, line);)
        expected += line + "\\n";
    EXPECT_EQ(write, "printf '" + expected + "' | sudo tee /etc/udev/rules.d/70-tarvik-mouse.rules");
}

TEST(Doctor, EmptyOrMissingTreeGivesAReportNotAFailure)
{
    // A root that does not exist and no open function: diagnose must still return a report.
    const DoctorReport report =
        diagnose({fs::temp_directory_path() / "tarvik-doctor-no-such-root", nullptr}, std::vector{kMouse});
    EXPECT_TRUE(report.nodes.empty());
    EXPECT_FALSE(report.ruleInstalled);
    EXPECT_FALSE(report.mouseUsable);
    // udev not running, no rule, no mouse.
    EXPECT_EQ(report.findings.size(), 3u);
}

TEST(DoctorCommand, ExitCodeTextAndJson)
{
    FakeSystem system;
    system.addRule("usr/lib/udev/rules.d", udevRule(std::vector{kMouse}));
    system.addNode(2, kMouse, kVendorDescriptor, true);
    std::ostringstream out;
    std::ostringstream err;
    cli::Session session{nullptr, out, err, false};
    // Exit code 0 when the mouse is usable.
    EXPECT_EQ(cli::runDoctor(system.system(), session), 0);
    EXPECT_NE(out.str().find("Mouse usable by this user: yes"), std::string::npos) << out.str();

    FakeSystem broken;
    broken.addNode(2, kMouse, kVendorDescriptor, false, EACCES);
    std::ostringstream json;
    // The last Session field selects JSON output; this broken setup exits with 1.
    cli::Session jsonSession{nullptr, json, err, true};
    EXPECT_EQ(cli::runDoctor(broken.system(), jsonSession), 1);
    const auto parsed = nlohmann::json::parse(json.str());
    EXPECT_EQ(parsed["format"], 1);
    EXPECT_EQ(parsed["mouse_usable"], false);
    EXPECT_EQ(parsed["udev_running"], true);
    EXPECT_EQ(parsed["rule_loaded"], false);
    // The node entry gives the open failure as the strerror text of EACCES.
    EXPECT_EQ(parsed["nodes"][0], nlohmann::json::parse(R"({"node": "/dev/hidraw2", "ids": "36a7:06c7",
        "product": "Device hidraw2", "feature_report_length": 8, "mouse": true, "vendor_interface": true,
        "seat_tag": false, "open": "Permission denied"})"));
    EXPECT_TRUE(parsed["findings"][0]["fixes"][0].get<std::string>().starts_with("printf '# Tarvik Mouse"));
    // Nothing goes to the error stream, even when the mouse is unusable.
    EXPECT_TRUE(err.str().empty());
}

} // namespace
} // namespace tarvik::device
