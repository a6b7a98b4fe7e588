#include "app/tarvikctl/Cli.h"

#include "device/sim/SimulatedHidService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvik::cli {
namespace {

struct Outcome
{
    int code;
    std::string out;
    std::string err;
};

Outcome runCli(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = run(arguments, out, err);
    return {code, out.str(), err.str()};
}

TEST(Cli, InfoOnSimulatedMice)
{
    const Outcome i2c = runCli({"--simulate=i2c", "info"});
    EXPECT_EQ(i2c.code, kExitOk) << i2c.err;
    EXPECT_EQ(i2c.out, "Storage kind: I2C\nVendor number: 255\nProduct number: 255\n");
    const Outcome flash = runCli({"info", "--simulate=flash"});
    EXPECT_EQ(flash.code, kExitOk) << flash.err;
    EXPECT_NE(flash.out.find("Storage kind: Flash\n"), std::string::npos);
}

TEST(Cli, EngineerCommandsPrintWhatTheMouseHolds)
{
    // Each run starts a fresh simulated mouse, so reads show its boot memory.
    const Outcome mem = runCli({"--simulate=i2c", "mem", "read", "0x1E4", "12"});
    EXPECT_EQ(mem.code, kExitOk) << mem.err;
    EXPECT_EQ(mem.out, "01E4: FF FF FF FF FF FF FF FF FF FF FF E0\n");
    const Outcome reg = runCli({"--simulate=flash", "reg", "read", "0", "20"});
    EXPECT_EQ(reg.out, "0000: 36 A7 06 10 FF FF FF FF FF FF FF FF FF FF FF FF\n0010: FF FF FF FF\n");
    const Outcome xdata = runCli({"--simulate=i2c", "xdata", "read", "0x1234"});
    EXPECT_EQ(xdata.out, "1234: 00\n");
    for (const std::vector<std::string>& write : {std::vector<std::string>{"reg", "write", "164", "0x0F"},
                                                  {"mem", "write", "0x600", "0A0B", "0c"},
                                                  {"xdata", "write", "0x7241", "1"},
                                                  {"reset"}}) {
        std::vector<std::string> arguments{"--simulate=i2c"};
        arguments.insert(arguments.end(), write.begin(), write.end());
        const Outcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.code, kExitOk) << write[0] << ": " << outcome.err;
    }
}

TEST(Cli, TraceShowsTheExactReports)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("tarvikctl-trace-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    ::setenv("TARVIK_TRACE", path.c_str(), 1);
    const Outcome outcome = runCli({"--simulate=i2c", "reg", "write", "164", "15"});
    ::unsetenv("TARVIK_TRACE");
    ASSERT_EQ(outcome.code, kExitOk);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(path);
    ASSERT_EQ(lines.size(), 3u); // the two probes, then the write
    EXPECT_TRUE(lines[0].ends_with(" 40 0D 00 00 00 00 00 00"));
    EXPECT_TRUE(lines[2].ends_with(" 40 05 00 A4 0F 00 00 01")) << lines[2];
}

TEST(Cli, BadCommandLinesAreUsageErrorsThatTouchNoDevice)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--simulate=usb", "info"},
        {"--verbose", "info"},
        {"info", "extra"},
        {"reg", "write", "256", "1"},
        {"reg", "write", "1"},
        {"reg", "write", "1", "2", "3", "4", "5"},
        {"reg", "write", "1", "0x100"},
        {"reg", "read", "0", "0"},
        {"reg", "read", "0", "256"},
        {"mem", "read", "0x10000", "1"},
        {"mem", "read", "0xFFFF", "2"},
        {"mem", "read", "0", "-5"},
        {"mem", "write", "0", "ZZ"},
        {"mem", "write", "0", "ABC"},
        {"mem", "write", "0xFFFF", "0102"},
        {"xdata", "write", "0x10000", "1"},
        {"xdata", "write", "0", "256"},
        {"xdata", "read"},
        {"reset", "now"},
    };
    for (std::vector<std::string> arguments : cases) {
        arguments.push_back("--simulate=i2c");
        const Outcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.code, kExitUsage) << arguments.front();
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_TRUE(outcome.out.empty());
    }
}

// A backend whose simulated system holds what `prepare` put there.
BackendOpener simulatedSystem(std::function<void(device::SimulatedHidService&)> prepare)
{
    return [prepare](const device::BackendOptions&) -> Result<std::unique_ptr<device::HidBackend>> {
        auto simulation = std::make_unique<device::SimulatedHidService>();
        prepare(*simulation);
        return std::make_unique<device::HidBackend>(std::move(simulation));
    };
}

TEST(Cli, ExplainsAMissingMouseAndAMissingPermission)
{
    std::ostringstream out;
    std::ostringstream err;
    const auto nothing = simulatedSystem([](device::SimulatedHidService& sim) {
        sim.addInterface({"/dev/hidraw0", 0x1234, 0x5678, 8, 8}); // some other device
    });
    EXPECT_EQ(run({"info"}, out, err, nothing), kExitDeviceProblem);
    EXPECT_NE(err.str().find("No mouse found"), std::string::npos) << err.str();

    err.str("");
    const auto locked = simulatedSystem([](device::SimulatedHidService& sim) {
        sim.addMouse(config::StorageKind::I2C);
        sim.denyPermission(device::SimulatedHidService::vendorInterfacePath(0));
    });
    EXPECT_EQ(run({"mem", "read", "0", "16"}, out, err, locked), kExitDeviceProblem);
    EXPECT_NE(err.str().find(device::SimulatedHidService::vendorInterfacePath(0)), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("udev rule"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}

TEST(Cli, HelpListsEveryCommand)
{
    const Outcome help = runCli({"--help"});
    EXPECT_EQ(help.code, kExitOk);
    for (const char* usage :
         {"info", "reg write ADDR", "reg read ADDR LEN", "mem read ADDR LEN", "mem write ADDR",
          "xdata read ADDR", "xdata write ADDR VALUE", "reset", "TARVIK_TRACE"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

} // namespace
} // namespace tarvik::cli
