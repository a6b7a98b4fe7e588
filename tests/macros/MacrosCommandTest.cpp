// tarvikctl's library and mouse macro commands, run one after another against one simulated mouse
// (kept in a file between runs) and a library in a temporary data folder.
#include "app/tarvikctl/Cli.h"
#include "tests/app/CliRunner.h"

#include "common/Files.h"
#include "macros/FireMacros.h"
#include "macros/MacroLibrary.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tarvik::cli {
namespace {

// Runs tarvikctl's library, mouse-macro, button and memory commands through runCli, one call after
// another, and checks each call's exit code and a piece of its printed text. The fixture gives
// every test a fresh folder and points XDG_DATA_HOME at it, so the macro library is created inside
// that folder and removed with it. Simulated mice live in image files in the same folder, so each
// command sees what the earlier ones wrote, and the order of calls matters. One test forks
// processes that import into the same library at the same time.
class MacrosCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep the folders of concurrent test processes, and of
        // the tests in one run, apart.
        m_folder = std::filesystem::temp_directory_path() /
                   ("tarvik-macros-cli-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder must exist before any command writes the library or a mouse image into it.
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    // Removes the library, the mouse images and the exported files, so no test starts with
    // another's state.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

struct Step
{
    std::vector<std::string> arguments; // "@" stands for the test's folder
    // Besides the expected exit code, this decides the stream: output is searched in stdout when
    // it is kExitOk and in stderr otherwise.
    int code;
    std::string output; // a part of what the command prints on stdout (or stderr on failure)
};

TEST_F(MacrosCommand, LibraryAndMouseCommandsInTurn)
{
    // Each image file keeps one simulated mouse between the separate runs, one of each storage
    // kind.
    const std::string i2c = "--sim-image=" + (m_folder / "i2c.bin").string();
    const std::string flash = "--sim-image=" + (m_folder / "flash.bin").string();
    // The steps depend on one another: "first" exists only after the rename, and importing one.bin
    // brings back "macro1" as library number 2. On the "i2c" mouse the first macro takes 22 bytes
    // from 512, so the second one starts at 534.
    const std::vector<Step> steps = {
        // The library is created from the default on first use.
        {{"library", "list"},
         kExitOk,
         "Macro 1: \"macro1\", 6 bytes: press RightKey, 94 ms, release RightKey"},
        {{"library", "show", "nothing"}, kExitUsage, "no macro named \"nothing\""},
        {{"library", "export", "macro1", "@/one"}, kExitOk, "one.bin"},
        {{"library", "export", "macro1", ""}, kExitUsage, "give the name of a file, not an empty name"},
        {{"library", "rename", "macro1", "first"}, kExitOk, "Renamed \"macro1\" to \"first\""},
        {{"library", "import", "@/one.bin"}, kExitOk, "Imported \"macro1\""},
        {{"library", "import", "@/one.bin"}, kExitUsage, "This macro already exists"},
        {{"library", "rename", "first", "macro1"}, kExitUsage, "This macro already exists"},
        {{"library", "show", "macro1", "--json"}, kExitOk, "\"number\": 2,\n  \"name\": \"macro1\",\n  \"bytes\": 6"},
        {{"--simulate=i2c", i2c, "macros", "add", "first"},
         kExitOk,
         "Added \"first\" to the mouse as macro 1 at address 512"},
        {{"--simulate=i2c", i2c, "macros", "add", "macro1"}, kExitOk, "as macro 2 at address 534"},
        {{"--simulate=i2c", i2c, "macros"},
         kExitOk,
         "Macro 2: \"macro1\" at 534 (0x0216), 22 bytes: press RightKey"},
        {{"--simulate=i2c", i2c, "macros", "export", "macro1", "@/back"}, kExitOk, "back.bin"},
        {{"--simulate=i2c", i2c, "macros", "delete", "first"},
         kExitOk,
         "Deleted \"first\" from the mouse; 1 macros"},
        {{"--simulate=i2c", i2c, "macros", "delete", "first"}, kExitUsage, "no macro named \"first\""},
        {{"--simulate=i2c", i2c, "macros", "add", "none"}, kExitUsage, "no macro named \"none\""},
        // A factory "Flash" mouse holds 32 macros: one must go before another comes.
        {{"--simulate=flash", flash, "macros", "add", "first"}, kExitUsage, "holds 32 macros"},
        {{"--simulate=flash", flash, "macros", "delete", "Macro32"}, kExitOk, "31 macros remain"},
        {{"--simulate=flash", flash, "macros", "add", "first"}, kExitOk, "as macro 32 at address 24320"},
        {{"library", "delete", "first"}, kExitOk, "Deleted \"first\""},
        {{"library", "list", "--json"}, kExitOk, "\"capacity\": 100"},
        {{"library", "rename", "macro1"}, kExitUsage, "Usage: tarvikctl library rename OLD NEW"},
    };
    for (const Step& step : steps) {
        std::vector<std::string> arguments;
        for (const std::string& argument : step.arguments)
            arguments.push_back(argument.starts_with('@') ? m_folder.string() + argument.substr(1)
                                                          : argument);
        const Outcome outcome = runCli(arguments);
        // The last argument is enough to tell which step failed.
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(outcome.code, step.code) << outcome.out << outcome.err;
        const std::string& text = step.code == kExitOk ? outcome.out : outcome.err;
        EXPECT_NE(text.find(step.output), std::string::npos) << text;
    }
    // A mouse macro exported and the library macro it came from are the same record.
    const auto back = readWholeFile(m_folder / "back.bin", 1000);
    // 1000 is a size limit for the read, well above one record.
    const auto one = readWholeFile(m_folder / "one.bin", 1000);
    ASSERT_TRUE(back && one);
    EXPECT_EQ(*back, *one);
    // The mouse export and the library export are each exactly one library record.
    EXPECT_EQ(back->size(), macros::MacroLibrary::kRecordSize);
}

TEST_F(MacrosCommand, DeletingAMouseMacroRebindsItsButtons)
{
    const std::string mouse = "--sim-image=" + (m_folder / "mouse.bin").string();
    // Export, rename and import leave two library macros with the same bytes, "two" and "macro1",
    // so their mouse addresses depend only on the order they are added.
    ASSERT_EQ(runCli({"library", "export", "macro1", m_folder.string() + "/one"}).code, kExitOk);
    ASSERT_EQ(runCli({"library", "rename", "macro1", "two"}).code, kExitOk);
    ASSERT_EQ(runCli({"library", "import", m_folder.string() + "/one.bin"}).code, kExitOk);
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "macros", "add", "macro1"}).code, kExitOk);
    // "macro1" now sits at 512 and "two" at 534 (0x0216).
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "macros", "add", "two"}).code, kExitOk);
    // Profile 1 button 2 plays "two" (the second macro, at 512 + 22), button 4 plays "macro1".
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "reg", "write", "196", "0x10", "0x02", "0x16"}).code, kExitOk);
    // Buttons are 4 bytes apart from 192, so 196 is button 2 and 204 is button 4; the code bytes
    // 10 02 16 and 10 02 00 point at 0x0216 and 0x0200.
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "reg", "write", "204", "0x10", "0x02", "0x00"}).code, kExitOk);

    const Outcome deleted = runCli({"--simulate=i2c", mouse, "macros", "delete", "macro1"});
    EXPECT_EQ(deleted.code, kExitOk) << deleted.err;
    // Once the macro at 512 is gone, "two" moves down to 512, so button 2's code is rewritten to
    // 10 02 00 00.
    EXPECT_NE(deleted.out.find("Profile 1 button 2: \"two\" now \"two\" (10 02 00 00)"), std::string::npos)
        << deleted.out;
    // A button whose macro was deleted falls back to the left key, 01 01 00 00.
    EXPECT_NE(deleted.out.find("Profile 1 button 4: \"macro1\" now \"Left Key\" (01 01 00 00)"),
              std::string::npos)
        << deleted.out;
    const Outcome memory = runCli({"--simulate=i2c", mouse, "mem", "read", "196", "12"});
    // The 12 bytes cover buttons 2 to 4; button 3 keeps its code 09 02 00 00 untouched.
    EXPECT_EQ(memory.out, "00C4: 10 02 00 00 09 02 00 00 01 01 00 00\n");
}

// Imports started at once, each a process of its own: every one is in the library afterwards.
TEST_F(MacrosCommand, ImportsAtOnceAreAllKept)
{
    // Running list first makes the library file exist, so the children only add to it and never
    // race to create it.
    ASSERT_EQ(runCli({"library", "list"}).code, kExitOk); // the library file exists before they start
    constexpr int kImports = 6;
    std::vector<std::string> files;
    for (int i = 0; i < kImports; ++i) {
        // A record is all zeros except the encoded name at its start, so each file differs only by
        // its name.
        std::vector<std::uint8_t> record(macros::MacroLibrary::kRecordSize, 0);
        std::ranges::copy(config::encodeName("at" + std::to_string(i)).value(), record.begin());
        files.push_back((m_folder / ("at" + std::to_string(i) + ".bin")).string());
        ASSERT_TRUE(writeFileAtomically(files.back(), record));
    }
    std::vector<pid_t> children;
    for (const std::string& file : files) {
        // Each child runs one import and leaves through _exit with the command's exit code,
        // skipping the test framework's teardown in the copy of the process.
        const pid_t child = ::fork();
        // fork returns -1 on failure, which stops the test before any wait.
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(runCli({"library", "import", file}).code);
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal, or one whose import failed, fails this check.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitOk) << status;
    }
    const Outcome listed = runCli({"library", "list"});
    for (int i = 0; i < kImports; ++i)
        EXPECT_NE(listed.out.find("\"at" + std::to_string(i) + "\""), std::string::npos) << listed.out;
}

TEST_F(MacrosCommand, AMacroNamedLikeAFunctionTakesNoButton)
{
    const std::string mouse = "--sim-image=" + (m_folder / "mouse.bin").string();
    ASSERT_EQ(runCli({"library", "rename", "macro1", "Left Key"}).code, kExitOk);
    const Outcome added = runCli({"--simulate=i2c", mouse, "macros", "add", "Left Key"});
    ASSERT_EQ(added.code, kExitOk) << added.err;
    // Adding a macro prints a " now " line only for buttons it changes; none must take the name
    // "Left Key" as its function.
    EXPECT_EQ(added.out.find(" now "), std::string::npos) << added.out; // no button changed
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "buttons", "set", "1", "3", "macro:Left Key"}).code, kExitOk);
    // Button 1 keeps the left key; button 3 plays the macro at 512.
    const Outcome memory = runCli({"--simulate=i2c", mouse, "mem", "read", "192", "12"});
    // From 192: button 1 keeps 01 01 00 00, button 2 has 01 08 00 02, and button 3 holds 10 02 00
    // 00, the macro at 0x0200 = 512.
    EXPECT_EQ(memory.out, "00C0: 01 01 00 00 01 08 00 02 10 02 00 00\n");
}

// `buttons` and `diff` name a button that plays a mouse macro by the macro's name, and a gun
// button by the user's gun-key list when "Fire Macro.bin" holds its code, as the window does.
TEST_F(MacrosCommand, ButtonsAndDiffNameMacroAndGunButtonsAsTheWindowShowsThem)
{
    const std::string mouse = "--sim-image=" + (m_folder / "mouse.bin").string();
    const std::string before = (m_folder / "before.bin").string();
    // The saved image is the state the later diff compares against.
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "save", before}).code, kExitOk);
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "macros", "add", "macro1"}).code, kExitOk);
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "buttons", "set", "1", "3", "macro:macro1"}).code, kExitOk);
    ASSERT_EQ(runCli({"--simulate=i2c", mouse, "fire", "bind", "2", "5", "6"}).code, kExitOk);
    // Entry 2 of the gun-key list holds the code gun 6 gave profile 2's button 5.
    std::array<std::uint8_t, macros::GunKeyList::kFileSize> gunKeys{};
    // Bytes 4 to 7 are entry 2's code, the same bytes that bind wrote for profile 2's button 5.
    std::ranges::copy(std::array<std::uint8_t, 4>{0x0B, 0x05, 0x02, 0x00}, gunKeys.begin() + 4);
    ASSERT_TRUE(macros::saveGunKeys(macros::GunKeyList::fromBytes(gunKeys), macros::gunKeyPath()));

    const Outcome buttons = runCli({"--simulate=i2c", mouse, "buttons"});
    ASSERT_EQ(buttons.code, kExitOk) << buttons.err;
    EXPECT_NE(buttons.out.find("Button 3: 10020000 macro1\n"), std::string::npos) << buttons.out;
    // The gun button is named after its entry number in the gun-key list, here 2.
    EXPECT_NE(buttons.out.find("Button 5: 0B050200 Fire Macro2\n"), std::string::npos) << buttons.out;
    const Outcome json = runCli({"--simulate=i2c", mouse, "buttons", "--json"});
    EXPECT_NE(json.out.find("\"macro1\""), std::string::npos) << json.out;

    const Outcome diff = runCli({"--simulate=i2c", mouse, "diff", before});
    // diff reports differences with kExitDeviceProblem; the arrow separates each button's old code
    // and name from its new ones.
    EXPECT_EQ(diff.code, kExitDeviceProblem);
    EXPECT_NE(diff.out.find("Profile 1 (Office Mode), Button 3: 09020000 CPI - \u2192 10020000 macro1\n"),
              std::string::npos)
        << diff.out;
    EXPECT_NE(
        diff.out.find("Profile 2 (Game Mode), Button 5: 05020000 AIM Key \u2192 0B050200 Fire Macro2\n"),
        std::string::npos)
        << diff.out;
}

} // namespace
} // namespace tarvik::cli
