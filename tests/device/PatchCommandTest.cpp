// tarvikctl's patch and watch commands against the simulated mouse, as a user runs them.
#include "common/Files.h"
#include "config/FactoryImages.h"
#include "config/PatchCode.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace tarvik::cli {
namespace {

// Fixture that gives each test its own temporary folder and points XDG_DATA_HOME at it, so the
// backups the CLI writes and the simulated mouse image stay inside that folder.
class PatchCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id plus the test name keeps parallel runs and different tests from sharing,
        // or deleting, one another's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("tarvik-patch-cli-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // XDG_DATA_HOME is set to this folder next, which is why the first test expects backups
        // under m_folder/tarvik-mouse/backups.
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    // Removes everything a test left behind, including mouse.bin and any backups.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // A failed write is only recorded as a non-fatal failure; the path is returned either way, so
    // the command under test then reports the problem itself.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = m_folder / name;
        EXPECT_TRUE(writeFileAtomically(path, bytes));
        return path.string();
    }
    // Points the simulator at mouse.bin in the test folder, so several runCli calls share one
    // memory image; the short-file test reads it back afterwards.
    std::string simImage() const { return "--sim-image=" + (m_folder / "mouse.bin").string(); }

    std::filesystem::path m_folder;
};

TEST_F(PatchCommandTest, ShowsTheHeaderAndProgramsAFileWithBackupAndCheck)
{
    // This first show passes no --sim-image, so it sees the simulator's own memory, whose header
    // and code checksums agree.
    const Outcome before = runCli({"--simulate=i2c", "patch", "show"});
    EXPECT_EQ(before.code, 0) << before.err;
    EXPECT_NE(before.out.find("Header checksum: 378D\n  Checksum of the code: 378D\n  Checksums agree: yes"),
              std::string::npos)
        << before.out;

    // A 528-byte file, zero except bytes 8 to 15, which hold their own offsets; they reappear as
    // the tail "08 09 0A 0B 0C 0D 0E 0F" of the header shown afterwards.
    std::vector<std::uint8_t> patch(528, 0x00);
    for (std::size_t i = 8; i < 16; ++i)
        patch[i] = static_cast<std::uint8_t>(i);
    const Outcome programmed =
        runCli({"--simulate=i2c", simImage(), "patch", "program", file("p.bin", patch)});
    EXPECT_EQ(programmed.code, 0) << programmed.err;
    EXPECT_NE(programmed.out.find("Backed up the mouse's memory to " +
                                  (m_folder / "tarvik-mouse/backups").string()),
              std::string::npos)
        << programmed.out;
    EXPECT_NE(programmed.out.find("Patch code checksum after the restart: 015A, header and code as written."),
              std::string::npos)
        << programmed.out;

    // Same --sim-image as the program run, so this show reads the memory that run left behind.
    const Outcome after = runCli({"--simulate=i2c", simImage(), "patch", "show", "--json"});
    const auto json = nlohmann::json::parse(after.out);
    EXPECT_EQ(json["header_address"], 0x03F0);
    EXPECT_EQ(json["header"], "04 00 02 00 00 1A 01 5A 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(json["checksums_agree"], true);
    EXPECT_FALSE(json.contains("patch_present")); // an I2C mouse has no such flag
}

TEST_F(PatchCommandTest, AShortFileIsRefusedBeforeAnythingIsWritten)
{
    // 0x8000 is 32768 bytes, the length the error quotes; it is below the minimum for a flash
    // mouse, so nothing is backed up or written.
    const Outcome refused = runCli({"--simulate=flash", simImage(), "patch", "program",
                                    file("short.bin", std::vector<std::uint8_t>(0x8000, 0x00))});
    EXPECT_EQ(refused.code, kExitFileProblem);
    EXPECT_NE(refused.err.find("short.bin\" is 32768 bytes long"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out; // no backup, no write
    // The image must still equal the factory-fresh flash image, proving the refusal came before
    // any write.
    const auto kept = readWholeFile(m_folder / "mouse.bin", 65536);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, config::factoryFreshImage(config::StorageKind::Flash).bytes);
}

// A "Flash" mouse that runs patch code already takes only the header block: the code it holds after
// the restart is not the file's, and the command says so with exit code 1.
TEST_F(PatchCommandTest, CodeThatDiffersAfterTheRestartIsAnError)
{
    // The file is built from the configured minimum size and ranges, with bytes 8 to 15 placed at
    // the start of each PatchCode range, so the test follows the layout instead of fixed offsets.
    constexpr auto kind = config::StorageKind::Flash;
    std::vector<std::uint8_t> patch(config::patchFileMinimumSize(kind), 0x00);
    for (const config::PatchFileRange& range : config::patchFileRanges(kind))
        if (range.piece == config::Piece::PatchCode)
            for (std::uint32_t i = 0; i < 8; ++i)
                patch[range.fileOffset + i] = static_cast<std::uint8_t>(i + 8);
    const Outcome programmed = runCli({"--simulate=flash", simImage(), "patch", "program", file("p.bin", patch)});
    EXPECT_EQ(programmed.code, kExitDeviceProblem);
    EXPECT_NE(programmed.out.find("only the header block was written"), std::string::npos) << programmed.out;
    EXPECT_NE(programmed.err.find("The patch code the mouse holds after the restart has the checksum 358D;"),
              std::string::npos)
        << programmed.err;
    // The success line of the I2C test must not appear when the code read back differs.
    EXPECT_EQ(programmed.out.find("header and code as written"), std::string::npos) << programmed.out;
}

TEST_F(PatchCommandTest, WatchPrintsEachPressOfTheMousesOwnKeys)
{
    // Two cpi presses print levels 3 and 4 and one profile press prints profile 2; the unplug
    // event ends the watch with an error.
    const Outcome text = runCli({"--simulate=i2c", "--sim-events=cpi,cpi,profile,unplug", "watch"});
    EXPECT_EQ(text.out, "CPI level 3\nCPI level 4\nProfile 2\n");
    EXPECT_EQ(text.code, kExitDeviceProblem); // the script ends by unplugging the mouse
    EXPECT_NE(text.err.find("The mouse went away."), std::string::npos) << text.err;

    // Three profile presses on the flash simulation give profiles 2, 3 and then 1 again, as the
    // expected list below shows.
    const Outcome json =
        runCli({"--simulate=flash", "--sim-events=profile,profile,profile,unplug", "watch", "--json"});
    // One JSON document a line.
    std::vector<nlohmann::json> events;
    std::istringstream lines(json.out);
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::json::parse(line));
    // Builds the expected object for one profile event, format 1.
    const auto event = [](int profile) {
        return nlohmann::json{{"format", 1}, {"event", "profile"}, {"profile", profile}};
    };
    EXPECT_EQ(events, (std::vector<nlohmann::json>{event(2), event(3), event(1)})) << json.out;

    // An event name the simulator does not know is a usage error, and the message quotes the name.
    const Outcome wrong = runCli({"--simulate=i2c", "--sim-events=cpi,wheel", "watch"});
    EXPECT_EQ(wrong.code, kExitUsage);
    EXPECT_NE(wrong.err.find("\"wheel\""), std::string::npos);
}

} // namespace
} // namespace tarvik::cli
