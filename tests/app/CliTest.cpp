/*
 * Checks tarvikctl's run, through runCli or with an injected BackendOpener, by its exit codes, its
 * printed text and the simulated mouse's memory. Plain TEST cases start a fresh simulated mouse on
 * every run. EngineerCommands and CliImages keep the mouse in an image file given by --sim-image,
 * so state carries from one run to the next. CliImages also points XDG_DATA_HOME at a per-test
 * folder where backups are counted. simulatedSystem builds openers whose simulated devices a
 * callback prepares, for the no-mouse and no-permission cases.
 */
#include "app/tarvikctl/Cli.h"
#include "tests/app/CliRunner.h"

#include "config/FactoryImages.h"
#include "device/sim/SimulatedHidService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvik::cli {
namespace {

TEST(Cli, InfoOnSimulatedMice)
{
    const Outcome i2c = runCli({"--simulate=i2c", "info"});
    EXPECT_EQ(i2c.code, kExitOk) << i2c.err;
    EXPECT_EQ(i2c.out, "Storage kind: I2C\nVendor number: 255\nProduct number: 255\n");
    // Options may come after the command, as --simulate does here.
    const Outcome flash = runCli({"info", "--simulate=flash"});
    EXPECT_EQ(flash.code, kExitOk) << flash.err;
    EXPECT_NE(flash.out.find("Storage kind: Flash\n"), std::string::npos);
}

TEST(Cli, EngineerCommandsPrintWhatTheMouseHolds)
{
    // Each run starts a simulated mouse fresh from the factory, so reads show factory image 1.
    const Outcome mem = runCli({"--simulate=i2c", "mem", "read", "0x1E4", "12"});
    EXPECT_EQ(mem.code, kExitOk) << mem.err;
    // Twelve bytes from 0x1E4 fit on one line labelled 01E4.
    EXPECT_EQ(mem.out, "01E4: FF FF 02 00 3C 04 00 3C 07 00 3C E0\n");
    const Outcome reg = runCli({"--simulate=flash", "reg", "read", "0", "20"});
    // Twenty bytes wrap at 16 per line: 0000 holds 16 and 0010 the remaining 4. xdata read with no
    // length prints one byte.
    EXPECT_EQ(reg.out, "0000: 36 A7 06 C7 FF FF 7F 7F AF 20 35 29 10 30 1A 00\n0010: 00 45 02 EF\n");
    const Outcome xdata = runCli({"--simulate=i2c", "xdata", "read", "0x1234"});
    EXPECT_EQ(xdata.out, "1234: 00\n");
}

// The engineer's writes on a mouse kept in a file: each sends its report and lands.
using EngineerCommands = SimulatedMouseCommand;

TEST_F(EngineerCommands, WritesSendTheirReportsAndLand)
{
    // Returns an empty string when the last run sent nothing, so back() is never called on an
    // empty list.
    const auto lastSent = [this] { return sentReports().empty() ? std::string() : sentReports().back(); };
    // 164 is 0xA4, so the register write report carries A4 then the value 0F. Reading it back
    // through mem in a later run shows the write reached the stored image.
    Outcome outcome = run({"reg", "write", "164", "0x0F"});
    EXPECT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ(lastSent(), "40 05 00 A4 0F 00 00 01");
    EXPECT_EQ(run({"mem", "read", "164", "1"}).out, "00A4: 0F\n");

    // Several hex arguments are joined in order and lower case is accepted: "0A0B" and "0c" give
    // the three bytes 0A 0B 0C.
    outcome = run({"mem", "write", "0x600", "0A0B", "0c"});
    EXPECT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ(run({"mem", "read", "0x600", "3"}).out, "0600: 0A 0B 0C\n");

    outcome = run({"xdata", "write", "0x7241", "1"});
    EXPECT_EQ(outcome.code, kExitOk) << outcome.err;
    // The address 0x7241 appears in the report as 72 then 41, followed by the value 01.
    EXPECT_EQ(lastSent(), "40 01 72 41 01 00 00 00");

    outcome = run({"reset"});
    EXPECT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ(lastSent(), "40 0E 00 00 00 00 00 00");
}

TEST(Cli, TraceShowsTheExactReports)
{
    // The pid in the name keeps concurrent test processes from sharing a trace file.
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
    // Only the first probe and the write are matched exactly; the second line is just counted.
    ASSERT_EQ(lines.size(), 3u); // the two probes, then the write
    EXPECT_TRUE(lines[0].ends_with(" 40 0D 00 00 00 00 00 00"));
    EXPECT_TRUE(lines[2].ends_with(" 40 05 00 A4 0F 00 00 01")) << lines[2];
}

TEST(Cli, BadCommandLinesAreUsageErrorsThatTouchNoDevice)
{
    // Each case is wrong in one way: no or unknown command, unknown simulate kind or option, extra
    // or missing arguments, values over a byte (256, 0x100), lengths 0, 256 or negative, addresses
    // past 0xFFFF (0x10000, or 0xFFFF with 2 bytes), non-hex or odd-length hex, or restore 4
    // outside 1|2|3.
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
        {"restore", "4"},
        {"restore"},
        {"save"},
        {"load", "a", "b"},
        {"dump", "a", "b"},
    };
    for (std::vector<std::string> arguments : cases) {
        // --simulate=i2c is appended so a run that got past parsing would find a mouse. Empty
        // output shows none did.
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
    // Each call builds a new SimulatedHidService, lets `prepare` fill it and wraps it in a
    // HidBackend. The options are ignored. `prepare` is copied into the lambda so it outlives the
    // argument.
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
        // An interface with vendor and product numbers other than the mouse's, so the CLI must
        // still report no mouse.
        sim.addInterface({"/dev/hidraw0", 0x1234, 0x5678, 8, 8}); // some other device
    });
    EXPECT_EQ(run({"info"}, out, err, nothing), kExitDeviceProblem);
    EXPECT_NE(err.str().find("No mouse found"), std::string::npos) << err.str();

    // err is cleared so the checks below see only the second message. out is shared by both runs
    // and must stay empty.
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
    // Each usage fragment, plus the sim-image option and the TARVIK_TRACE variable, must appear
    // somewhere in the help text.
    for (const char* usage :
         {"info", "reg write ADDR", "reg read ADDR LEN", "mem read ADDR LEN", "mem write ADDR",
          "xdata read ADDR", "xdata write ADDR VALUE", "reset", "dump [FILE]", "save FILE", "load FILE",
          "restore 1|2|3", "undo", "diff [FILE] FILE2 [--json]", "--sim-image=FILE", "TARVIK_TRACE"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

// Whole-image commands on a simulated mouse kept in a file between runs, with the backups in a
// data folder of their own.
class CliImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pid and test name make the folder unique. Removing it first keeps a folder left by
        // an earlier crashed run from leaking in.
        folder = std::filesystem::temp_directory_path() /
                 ("tarvikctl-images-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder);
    }

    Outcome onMouse(const std::string& kind, std::vector<std::string> arguments)
    {
        // Options follow the command. Each kind gets its own image file, so the i2c and flash mice
        // never share memory.
        arguments.push_back("--simulate=" + kind);
        arguments.push_back("--sim-image=" + (folder / ("mouse-" + kind + ".bin")).string());
        return runCli(arguments);
    }
    std::vector<std::uint8_t> mouseMemory(const std::string& kind)
    {
        return bytesOf(folder / ("mouse-" + kind + ".bin"));
    }
    static std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t backupCount() const
    {
        const auto backups = folder / "tarvik-mouse" / "backups";
        if (!std::filesystem::exists(backups))
            return 0;
        // Counts entries in the backups folder, or returns 0 when no backup was ever taken.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(backups), {}));
    }

    std::filesystem::path folder;
};

TEST_F(CliImages, RestoreSaveAndLoadKeepOneMouseAcrossRuns)
{
    // restore backs up the memory before writing, so one backup exists afterwards.
    const Outcome restore = onMouse("i2c", {"restore", "2"});
    ASSERT_EQ(restore.code, kExitOk) << restore.err;
    EXPECT_NE(
        restore.out.find("Backed up the mouse's memory to " + (folder / "tarvik-mouse" / "backups").string()),
        std::string::npos)
        << restore.out;
    EXPECT_NE(restore.out.find("read them back unchanged"), std::string::npos);
    const auto image2 = config::LoadDefaultImages(config::StorageKind::I2C)[1].bytes;
    EXPECT_EQ(mouseMemory("i2c"), image2);
    EXPECT_EQ(backupCount(), 1u);

    const Outcome save = onMouse("i2c", {"save", (folder / "profile").string()});
    ASSERT_EQ(save.code, kExitOk) << save.err;
    EXPECT_EQ(bytesOf(folder / "profile.bin"), image2);

    ASSERT_EQ(onMouse("i2c", {"restore", "1"}).code, kExitOk);
    EXPECT_NE(mouseMemory("i2c"), image2);
    const Outcome load = onMouse("i2c", {"load", (folder / "profile.bin").string()});
    ASSERT_EQ(load.code, kExitOk) << load.err;
    EXPECT_EQ(mouseMemory("i2c"), image2);
    // Three backups: the restore 2, the restore 1, and the load, which also backed up before
    // writing.
    EXPECT_EQ(backupCount(), 3u);

    const Outcome dump = onMouse("i2c", {"dump"});
    ASSERT_EQ(dump.code, kExitOk) << dump.err;
    // Loading factory image 2 leaves Game Mode as the current profile.
    EXPECT_NE(dump.out.find("  Current profile: Game Mode\n"), std::string::npos) << dump.out;
}

TEST_F(CliImages, UndoWritesBackTheNewestBackupAndCanItselfBeUndone)
{
    const Outcome none = onMouse("i2c", {"undo"});
    EXPECT_EQ(none.code, kExitUsage) << none.err;
    EXPECT_NE(none.err.find("There is no backup of a mouse with I2C memory in "), std::string::npos) << none.err;
    // Read after the failed undo, so it holds the memory the simulated mouse started with.
    const auto factory1 = mouseMemory("i2c");
    const auto image2 = config::LoadDefaultImages(config::StorageKind::I2C)[1].bytes;
    // A backup of the other kind is never taken for this mouse.
    ASSERT_EQ(onMouse("flash", {"restore", "2"}).code, kExitOk);

    ASSERT_EQ(onMouse("i2c", {"restore", "2"}).code, kExitOk);
    const Outcome undo = onMouse("i2c", {"undo"});
    ASSERT_EQ(undo.code, kExitOk) << undo.err;
    EXPECT_TRUE(undo.out.starts_with("Writing back the newest backup, " +
                                     (folder / "tarvik-mouse" / "backups" / "tarvik-I2C-").string()))
        << undo.out;
    EXPECT_EQ(mouseMemory("i2c"), factory1);
    // Undo kept the memory it replaced: a second undo brings factory image 2 back.
    ASSERT_EQ(onMouse("i2c", {"undo"}).code, kExitOk);
    EXPECT_EQ(mouseMemory("i2c"), image2);
    // Four backups: the flash restore, the i2c restore and one for each undo.
    EXPECT_EQ(backupCount(), 4u);
}

TEST_F(CliImages, DiffNamesTheFieldsThatDifferAndExitsOneLikeDiff)
{
    const std::string before = (folder / "before.bin").string();
    ASSERT_EQ(onMouse("i2c", {"save", before}).code, kExitOk);
    // Changing Profile 1's Button 2 also changes that section's check byte, so diff reports two
    // changes.
    ASSERT_EQ(onMouse("i2c", {"buttons", "set", "1", "2", "key:A+Ctrl"}).code, kExitOk);

    const Outcome changed = onMouse("i2c", {"diff", before});
    // Differences give exit code 1, like diff, which is neither kExitOk nor an error code.
    EXPECT_EQ(changed.code, 1) << changed.err;
    EXPECT_EQ(changed.out, "Sections, Profile 1 section at 00C0: valid (check byte 19) \u2192 valid (check byte 65)\n"
                           "Profile 1 (Office Mode), Button 2: 01080002 Backward \u2192 02010400 Ctrl+A\n");
    // Two files need no mouse; identical ones print nothing.
    const Outcome same = runCli({"diff", before, before});
    EXPECT_EQ(same.code, kExitOk) << same.err;
    EXPECT_EQ(same.out, "");
    const Outcome json = runCli({"diff", before, (folder / "mouse-i2c.bin").string(), "--json"});
    EXPECT_EQ(json.code, 1);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["format"], 1);
    // changes[1] is the button; changes[0] is the section's check byte.
    EXPECT_EQ(parsed["changes"][1], nlohmann::json::parse(R"json({"group": "Profile 1 (Office Mode)",
        "field": "Button 2", "before": "01080002 Backward", "after": "02010400 Ctrl+A"})json"))
        << json.out;
    EXPECT_EQ(runCli({"diff", before, (folder / "missing.bin").string()}).code, kExitFileProblem);
    EXPECT_EQ(runCli({"diff"}).code, kExitUsage);
}

TEST_F(CliImages, RefusedFilesChangeNothing)
{
    ASSERT_EQ(onMouse("i2c", {"info"}).code, kExitOk);
    const auto before = mouseMemory("i2c");

    auto marked = before;
    // Byte 495 set to 0xF0 (240), which the error names as the marker of a Flash mouse. The I2C
    // mouse must refuse the load.
    marked[495] = 0xF0;
    const auto wrongMarker = folder / "marker.bin";
    std::ofstream(wrongMarker, std::ios::binary).write(reinterpret_cast<const char*>(marked.data()), 2048);
    const Outcome refused = onMouse("i2c", {"load", wrongMarker.string()});
    EXPECT_EQ(refused.code, kExitFileProblem);
    EXPECT_NE(refused.err.find("\"" + wrongMarker.string() +
                               "\": Not a profile for this \"I2C\" mouse: its "
                               "storage marker (byte 495) is 240, the marker of an \"Flash\" mouse"),
              std::string::npos)
        << refused.err;

    const auto shortFile = folder / "short.bin";
    // A 1000-byte file loaded into a Flash mouse is refused, and the message names the 65536 bytes
    // it needs.
    std::ofstream(shortFile, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), 1000);
    const Outcome tooShort = onMouse("flash", {"load", shortFile.string()});
    EXPECT_EQ(tooShort.code, kExitFileProblem);
    EXPECT_NE(tooShort.err.find("65536"), std::string::npos) << tooShort.err;

    EXPECT_EQ(onMouse("i2c", {"load", (folder / "missing.bin").string()}).code, kExitFileProblem);
    // None of the three refusals touched memory or took a backup, so each check comes before any
    // backup or write.
    EXPECT_EQ(mouseMemory("i2c"), before);
    EXPECT_EQ(backupCount(), 0u);
}

TEST_F(CliImages, DumpOfAFileShowsDamagedSectionsAndJson)
{
    auto bytes = config::LoadDefaultImages(config::StorageKind::I2C)[0].bytes;
    // Profile 2's section begins at 00F1 (241), so byte 250 lies inside it, while Profile 1 at
    // 00C0 stays valid.
    bytes[250] ^= 0x01; // inside Profile 2
    const auto path = folder / "damaged.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 2048);

    const Outcome text = runCli({"dump", path.string()});
    ASSERT_EQ(text.code, kExitOk) << text.err;
    EXPECT_NE(text.out.find("  Profile 2 section at 00F1: damaged"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  Profile 1 section at 00C0: valid (check byte 19)"), std::string::npos);
    EXPECT_NE(text.out.find("  USB product string: \"GameMouse\""), std::string::npos);
    EXPECT_NE(text.out.find("  CPI level 2: 1600 CPI (index 6)"), std::string::npos);

    const Outcome json = runCli({"dump", path.string(), "--json"});
    ASSERT_EQ(json.code, kExitOk);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["format"], 1);
    EXPECT_EQ(parsed["storage"], "I2C");
    // The text shows hex and the JSON decimal: check byte 19 is 25, and address 00C0 is 192.
    EXPECT_EQ(parsed["sections"][2], nlohmann::json::parse(R"({"section": "profile_1", "address": 192,
        "checked": true, "valid": true, "check_byte": 25, "expected_check_byte": 25})"));
    EXPECT_EQ(parsed["sections"][3]["valid"], false);
    EXPECT_EQ(parsed["usb_product_string"], "GameMouse");
    EXPECT_EQ(parsed["cpi_levels"][1], nlohmann::json::parse(R"({"level": 2, "cpi": 1600, "index": 6,
        "colour": "FF00FF"})"));

    // A one-byte file is the size of no mouse memory and is refused as a file problem.
    std::ofstream(folder / "odd.bin", std::ios::binary).write("x", 1);
    EXPECT_EQ(runCli({"dump", (folder / "odd.bin").string()}).code, kExitFileProblem);
}

TEST_F(CliImages, FlashMouseSavesItsWholeMemory)
{
    const Outcome save = onMouse("flash", {"save", (folder / "flash.bin").string()});
    ASSERT_EQ(save.code, kExitOk) << save.err;
    const auto saved = bytesOf(folder / "flash.bin");
    // A Flash save is the whole 65536 bytes with 0xF0 at 0x600B, identical to a factory-fresh
    // Flash image.
    ASSERT_EQ(saved.size(), 65536u);
    EXPECT_EQ(saved[0x600B], 0xF0);
    EXPECT_EQ(saved, config::factoryFreshImage(config::StorageKind::Flash).bytes);
}

} // namespace
} // namespace tarvik::cli
