// `tarvikctl combo` on a simulated mouse kept in a file between runs: the slot's code goes out as
// one quad register write before the Profile sections, and `buttons` reads it back.
#include "macros/FireMacros.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <unistd.h>

namespace tarvik::cli {
namespace {

class ComboCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("combo-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        ::setenv("TARVIK_TRACE", trace().c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TARVIK_TRACE");
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path trace() const { return m_folder / "trace.txt"; }

    Outcome run(std::vector<std::string> words)
    {
        words.insert(words.begin(), {"--simulate=i2c", "--sim-image=" + (m_folder / "mouse.bin").string()});
        return runCli(words);
    }
    // The register, quad and block writes sent to the mouse since the trace was last removed.
    std::vector<std::string> writes() const
    {
        std::ifstream in(trace());
        std::vector<std::string> reports;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("send ", 0) == 0) {
                std::string report = line.substr(line.find(' ', 5) + 1);
                if (std::regex_search(report, std::regex("^40 0[57] ")))
                    reports.push_back(std::move(report));
            }
        return reports;
    }

    std::filesystem::path m_folder;
};

TEST_F(ComboCommand, SlotCodeGoesOutBeforeTheProfilesAndReadsBack)
{
    macros::GunKeyList gunKeys;
    ASSERT_TRUE(gunKeys.add({0x0B, 0x12, 0x03, 0x00}).ok());
    ASSERT_TRUE(macros::saveGunKeys(gunKeys, macros::gunKeyPath()).ok());
    struct Case
    {
        std::vector<std::string> words;
        std::string quadWrite; // 40 05 01, the slot's address, the code
        std::string shown;     // the line `buttons` prints afterwards
    };
    const Case cases[] = {
        {{"combo", "5", "Fire Macro1"}, "40 05 01 8F 0B 12 03 00", "Slot 5: 0B120300"},
        {{"combo", "1", "middle key"}, "40 05 01 7F 01 04 00 08", "Slot 1: 01040008 Middle Key"},
        // A profile switch for a combo slot carries the switch settings (offset 0x20) and the colour
        // that the image's switches to profile 2 carry (slot 4: the fixed colour, 0xF0).
        {{"combo", "9", "Game Mode"}, "40 05 01 9F 07 81 F0 20", "Slot 9: 0781F020 Game Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[2]);
        std::filesystem::remove(trace());
        const Outcome set = run(c.words);
        ASSERT_EQ(set.code, 0) << set.err;
        const std::vector<std::string> reports = writes();
        ASSERT_GT(reports.size(), 1U);
        EXPECT_EQ(reports[0], c.quadWrite);
        // Then the Profile sections: 147 bytes at 192.
        EXPECT_EQ(reports[1].substr(0, 17), "40 07 00 C0 00 93");
        const Outcome shown = run({"buttons"});
        EXPECT_NE(shown.out.find(c.shown), std::string::npos) << shown.out;
    }
}

TEST_F(ComboCommand, RefusalsSendNothing)
{
    const std::pair<std::vector<std::string>, int> refused[] = {
        {{"combo", "0", "CPI +"}, 2},          {{"combo", "10", "CPI +"}, 2},
        {{"combo", "2", "Fire Macro1"}, 2},    // no gun-key list file
        {{"combo", "2", "User-defined"}, 2},   // opens a dialog
        {{"combo", "2"}, 2},
    };
    for (const auto& [words, code] : refused) {
        SCOPED_TRACE(words.size() > 2 ? words[2] : "one argument");
        std::filesystem::remove(trace());
        const Outcome set = run(words);
        EXPECT_EQ(set.code, code) << set.err;
        EXPECT_FALSE(set.err.empty());
        EXPECT_TRUE(writes().empty());
    }
}

} // namespace
} // namespace tarvik::cli
