// `tarvikctl buttons set` on a simulated mouse kept in a file between runs, each change read back
// with `buttons`.
#include "config/FactoryImages.h"
#include "config/ImageLayout.h"
#include "macros/DeviceMacros.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace tarvik::cli {
namespace {

using config::StorageKind;

// Each test gets its own folder holding a simulated I2C mouse image and a trace file. The CLI logs
// its traffic to that trace file, which `TARVIK_TRACE` names.
class ButtonsSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = tarvik::testing::makeUniqueFolder("tarvik-buttons-set");
        // An "I2C" mouse fresh from the factory that holds the device macro "Reload".
        macros::DeviceMacros stored(StorageKind::I2C);
        // The step buffer is one whole macro slot of zeros, with four repeat-stop opcodes at its
        // start.
        std::vector<std::uint8_t> steps(macros::kMacroSlotSize, 0);
        std::fill_n(steps.begin(), 4, macros::kRepeatStopOpcode);
        ASSERT_TRUE(stored.add(config::encodeName("Reload").value(), steps).ok());
        // The start address the macro list assigned is kept, because the expected macro button
        // code contains it.
        m_reloadStart = stored.macros()[0].start;
        auto memory = config::factoryFreshImage(StorageKind::I2C).bytes;
        const auto area = config::pieceLocation(config::Piece::MacroArea, StorageKind::I2C).value();
        // The macro area is copied into the image at the area's I2C address, so the simulated
        // mouse starts out holding "Reload".
        std::ranges::copy(stored.i2cArea(), memory.begin() + area.address);
        std::ofstream(image(), std::ios::binary)
            .write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
        ::setenv("TARVIK_TRACE", trace().c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TARVIK_TRACE");
        // Everything the test wrote is removed, including the image and the trace.
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path image() const { return m_folder / "mouse.bin"; }
    std::filesystem::path trace() const { return m_folder / "trace.txt"; }

    Outcome run(std::vector<std::string> words)
    {
        // Every run names the same image file, so a later run sees what an earlier `buttons set`
        // stored.
        words.insert(words.begin(), {"--simulate=i2c", "--sim-image=" + image().string()});
        return runCli(words);
    }
    // The lines `buttons` prints for profile `profile` ("1" to "3").
    static std::string profileLines(const std::string& shown, const std::string& profile)
    {
        // The profile's section starts at its heading, for example "Profile 3 (".
        const std::size_t start = shown.find("Profile " + profile + " (");
        if (start == std::string::npos)
            return {};
        // For the last profile, `find` returns npos. `substr` then clamps the length, and the
        // section runs to the end of the output.
        return shown.substr(start, shown.find("\nProfile ", start) - start);
    }
    std::string traceText() const
    {
        std::ifstream in(trace());
        // If the trace file is missing, the stream fails and the result is an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path m_folder;
    std::uint16_t m_reloadStart = 0;
};

TEST_F(ButtonsSet, ChangesReadBackWithButtons)
{
    char reload[16];
    // The expected macro code is "10", then the start address as four hex digits, then "00". A
    // start of 0x0200 gives "10020000".
    std::snprintf(reload, sizeof reload, "10%04X00", m_reloadStart);
    struct Case
    {
        std::vector<std::string> set;
        std::string shown; // the line `buttons` prints afterwards
    };
    // Action names are matched without regard to case ("game mode"). Modifiers in a key are shown
    // in a fixed order, so "A+Ctrl+Shift" reads back as "Ctrl+Shift+A".
    const Case cases[] = {
        {{"1", "2", "Middle Key"}, "Button 2: 01040008 Middle Key"},
        {{"1", "5", "key:A+Ctrl+Shift"}, "Button 5: 02030400 Ctrl+Shift+A"},
        {{"2", "6", "macro:Reload"}, "Button 6: " + std::string(reload) + " Reload"},
        {{"3", "9", "game mode"}, "Button 9: 07810000 Game Mode"},
        {{"2", "9", "Fire Macro Off"}, "Button 9: 0B8F0000 Fire Macro Off"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"buttons", "set"};
        words.insert(words.end(), c.set.begin(), c.set.end());
        const Outcome set = run(words);
        ASSERT_EQ(set.code, 0) << c.set[2] << ": " << set.err;
        const Outcome shown = run({"buttons"});
        ASSERT_EQ(shown.code, 0);
        // The expected line is searched for only within the changed profile's section, so the same
        // button in another profile cannot satisfy it.
        EXPECT_NE(profileLines(shown.out, c.set[0]).find(c.shown + "\n"), std::string::npos)
            << c.shown << "\n" << shown.out;
    }
    const Outcome shown = run({"buttons"});
    // Each change kept the others: the first is still there at the end.
    EXPECT_NE(profileLines(shown.out, "1").find("Button 2: 01040008 Middle Key\n"), std::string::npos);
}

TEST_F(ButtonsSet, RefusalsSendNothing)
{
    // The expected exit code is 1 for the two requests that would remove profile 1's only left
    // key, and 2 for every other refused input.
    const std::pair<std::vector<std::string>, int> refused[] = {
        {{"1", "1", "Right Key"}, 1},          // the only left key of profile 1
        {{"1", "1", "key:A"}, 1},              // the same through a key
        {{"1", "3", "Fire Macro Key"}, 2},     // not offered for profile 1
        {{"1", "3", "Standard Mouse Key"}, 2}, // opens a panel
        {{"1", "3", "macro:Jump"}, 2},         // no such macro
        {{"1", "3", "key:A+B+C"}, 2},
        {{"4", "3", "CPI +"}, 2},
        {{"1", "13", "CPI +"}, 2},
        {{"1", "3"}, 2},
    };
    for (const auto& [arguments, code] : refused) {
        std::vector<std::string> words{"buttons", "set"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // The trace is deleted before each case, so the check below sees only that case's traffic.
        std::filesystem::remove(trace());
        const Outcome set = run(words);
        // The two-argument case has no action word to label the failure with.
        SCOPED_TRACE(arguments.size() > 2 ? arguments[2] : "two arguments");
        EXPECT_EQ(set.code, code) << set.err;
        EXPECT_FALSE(set.err.empty());
        // Nothing is written: no block or register write reached the mouse.
        EXPECT_FALSE(std::regex_search(traceText(), std::regex("send [0-9]+ 40 0[57] ")));
    }
    // After all the refusals, profile 1 still has its factory buttons 1 and 3.
    const Outcome shown = run({"buttons"});
    EXPECT_NE(shown.out.find("Button 1: 01010000 Left Key"), std::string::npos);
    EXPECT_NE(shown.out.find("Button 3: 09020000 CPI -"), std::string::npos);
}

} // namespace
} // namespace tarvik::cli
