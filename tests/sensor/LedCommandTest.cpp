// tarvikctl led ...: the reports each command sends to a simulated mouse, kept in a file between runs.
#include "app/tarvikctl/Cli.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace tarvik::cli {
namespace {

// Each test gets its own folder that holds the simulated mouse's memory image (mouse.bin), the
// trace and any backups. Every led() call in a test therefore starts from the memory that the
// previous call left behind.
class LedCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // XDG_DATA_HOME moves the backup folder into the test folder, which is why the type test
        // looks for folder/tarvik-mouse/backups. TARVIK_TRACE makes the program log its traffic to
        // folder/trace.
        folder = tarvik::testing::makeUniqueFolder("tarvikctl-led");
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ::setenv("TARVIK_TRACE", (folder / "trace").c_str(), 1);
    }
    // Clears both variables and deletes everything the test wrote, mouse.bin included, so the next
    // test starts from a fresh image.
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("TARVIK_TRACE");
        std::filesystem::remove_all(folder);
    }

    // Runs `led ARGUMENTS` on the "I2C" mouse; `sent` then holds the register writes it sent.
    Outcome led(std::vector<std::string> arguments)
    {
        // Deleting the old trace makes `sent` reflect this run only. A run that stops before
        // reaching the mouse leaves no trace file at all, and BadArgumentsTouchNoMouse checks
        // exactly that.
        std::filesystem::remove(folder / "trace");
        // Passing the same --sim-image path on every call keeps the mouse's memory in mouse.bin
        // between runs.
        arguments.insert(arguments.begin(),
                         {"--simulate=i2c", "--sim-image=" + (folder / "mouse.bin").string(), "led"});
        const Outcome outcome = runCli(arguments);
        sent.clear();
        std::ifstream in(folder / "trace");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("send ") && line.find(" 40 05 00 ") != std::string::npos)
                sent.push_back(line.substr(line.find(" 40 ") + 1));
        return outcome;
    }
    // Reads one byte of the stored image. An address past its end makes get() return EOF, which
    // the cast turns into 0xFF.
    std::uint8_t memoryByte(std::size_t address)
    {
        std::ifstream in(folder / "mouse.bin", std::ios::binary);
        in.seekg(static_cast<std::streamoff>(address));
        return static_cast<std::uint8_t>(in.get());
    }

    std::filesystem::path folder;
    std::vector<std::string> sent;
};

TEST_F(LedCommand, ChangesSendThePageWrites)
{
    Outcome outcome = led({"mode", "2"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // The report carrying "A5 02" leaves 0x02 at byte 165, and 165 is 0xA5.
    EXPECT_EQ(sent, std::vector<std::string>{"40 05 00 A5 02 00 00 01"});
    EXPECT_EQ(memoryByte(165), 0x02);

    outcome = led({"speed", "1"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // Speed level 1 is step time 5. It goes to byte 56 (0x38) twice in a row, the same double
    // write that clickSpeedLevel gives in LedTest.
    EXPECT_EQ(sent, (std::vector<std::string>{"40 05 00 38 05 00 00 01", "40 05 00 38 05 00 00 01"}));

    outcome = led({"colour", "3", "FF8000"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // Colour 3 starts at byte 63 (0x3F). Each channel is sent alone first, then all three together
    // with a last field of 03 instead of 01.
    EXPECT_EQ(sent, (std::vector<std::string>{"40 05 00 3F FF 00 00 01", "40 05 00 40 80 00 00 01",
                                              "40 05 00 41 00 00 00 01", "40 05 00 3F FF 80 00 03"}));

    outcome = led({"show", "--json"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    const auto json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["mode"], 2);
    EXPECT_EQ(json["mode_name"], "Sequence");
    // The colours array counts from zero, so index 2 is the colour 3 just set. The step_delay of 5
    // is the step time written by speed 1.
    EXPECT_EQ(json["colours"][2], "FF8000");
    EXPECT_EQ(json["breathing"]["step_delay"], 5);
    EXPECT_EQ(json["led_count"], nullptr); // RGB: no LED count
}

TEST_F(LedCommand, TypeChangeWritesTheDefaultsAfterABackup)
{
    const Outcome outcome = led({"type", "Sync"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_NE(
        outcome.out.find("Backed up the mouse's memory to " + (folder / "tarvik-mouse" / "backups").string()),
        std::string::npos)
        << outcome.out;
    ASSERT_GE(sent.size(), 2u);
    // The mask in byte 42 (0x2A) goes first, then the mode byte. More writes may follow, hence the
    // size check asks only for at least two.
    EXPECT_EQ(sent[0], "40 05 00 2A 07 00 00 01");
    EXPECT_EQ(sent[1], "40 05 00 A5 42 00 00 01");
    EXPECT_EQ(memoryByte(165), 0x42);
    // The defaults written afterwards leave 0x05 in byte 42, although 0x07 was sent first. With
    // only bits 0 and 2 set, the mode 3 request below is refused with "modes offered: 0 2".
    EXPECT_EQ(memoryByte(42), 0x05);

    // The type in effect again changes nothing.
    const Outcome again = led({"type", "Sync"});
    EXPECT_EQ(again.code, kExitOk);
    EXPECT_TRUE(sent.empty());

    // "Sync" offers no mode 3; nothing is written.
    const Outcome refused = led({"mode", "3"});
    EXPECT_EQ(refused.code, kExitUsage);
    EXPECT_NE(refused.err.find("modes offered: 0 2"), std::string::npos) << refused.err;
    EXPECT_TRUE(sent.empty());
}

TEST_F(LedCommand, EngineerListsSendTheirWrites)
{
    // The command refuses 70000 outright, whereas typeBreathingValue in LedTest clamps it. 4660 is
    // 0x1234, sent high byte first to byte 52 (0x34) with a last field of 02.
    Outcome outcome = led({"breath", "lower-delay", "70000"});
    EXPECT_EQ(outcome.code, kExitUsage);
    EXPECT_TRUE(sent.empty());
    outcome = led({"breath", "lower-delay", "4660"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ(sent, std::vector<std::string>{"40 05 00 34 12 34 00 02"});
    outcome = led({"breath", "step", "46"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ(sent, std::vector<std::string>{"40 05 00 38 2E 00 00 01"});

    // Factory image 1 is "RGB" with "Blend" in effect: unticking it also sends the first mode offered.
    outcome = led({"offer", "4", "off"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // 0x2F is the mask with bit 4 clear, where bit k stands for box k. The mode byte then moves to
    // code 0.
    EXPECT_EQ(sent, (std::vector<std::string>{"40 05 00 2A 2F 00 00 01", "40 05 00 A5 00 00 00 01"}));

    outcome = led({"profile", "2", "3"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // "profile 2 3" gives the same five writes as chooseProfileAndColour with profile item 1 and
    // colour item 2 in LedTest, so both numbers count from 1 here. The last write puts 0x21 in
    // byte 164.
    EXPECT_EQ(sent, (std::vector<std::string>{"40 05 00 A7 04 00 00 01", "40 05 00 A8 0F 00 00 01",
                                              "40 05 00 A9 00 00 00 01", "40 05 00 AA 20 00 00 01",
                                              "40 05 00 A4 21 00 00 01"}));

    // The LED count belongs to "NT" mice.
    outcome = led({"count", "8"});
    EXPECT_EQ(outcome.code, kExitUsage);
    EXPECT_NE(outcome.err.find("type is RGB"), std::string::npos) << outcome.err;
    ASSERT_EQ(led({"type", "NT"}).code, kExitOk); // its defaults: "CPI Breath"
    outcome = led({"count", "8"});
    ASSERT_EQ(outcome.code, kExitOk) << outcome.err;
    // 0xF5 is NT with 8 LEDs and the default mode code 5: 0x80 | (8 − 1) << 4 | 5.
    EXPECT_EQ(sent, std::vector<std::string>{"40 05 00 A5 F5 00 00 01"});
}

TEST_F(LedCommand, BadArgumentsTouchNoMouse)
{
    // Each list breaks one argument: colour 11, a four-digit colour, an unknown type, speed 0,
    // mode 6, profile 4, colour 11, an unknown breathing field, a step above 255, nine LEDs, box
    // 6, "yes" for on/off, and profile 0.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"colour", "11", "FF0000"},
                                               {"colour", "1", "FF00"},
                                               {"type", "RGBW"},
                                               {"speed", "0"},
                                               {"mode", "6"},
                                               {"profile-colour", "4", "1"},
                                               {"profile-colour", "1", "11"},
                                               {"breath", "middle", "5"},
                                               {"breath", "step", "256"},
                                               {"count", "9"},
                                               {"offer", "6", "on"},
                                               {"offer", "1", "yes"},
                                               {"profile", "0", "fixed"}}) {
        const Outcome outcome = led(arguments);
        EXPECT_EQ(outcome.code, kExitUsage) << arguments[0];
        // With no trace file, the run never reached the mouse.
        EXPECT_FALSE(std::filesystem::exists(folder / "trace")) << arguments[0];
    }
    // A switch to profile 2 on button 3 of profile 1 (bytes 200 to 203) takes the fixed colour.
    const Outcome set = runCli({"--simulate=i2c", "--sim-image=" + (folder / "mouse.bin").string(), "buttons", "set",
                                "1", "3", "Game Mode"});
    ASSERT_EQ(set.code, kExitOk) << set.err;
    // Every stored switch to profile 2 is rewritten. The button set above, at bytes 200 to 203,
    // goes to 07 81 F0 20, the same code that chooseProfileSwitchColour produces in LedTest.
    const Outcome outcome = led({"profile-colour", "2", "fixed"});
    EXPECT_EQ(outcome.code, kExitOk) << outcome.err;
    EXPECT_EQ((std::vector<std::uint8_t>{memoryByte(200), memoryByte(201), memoryByte(202), memoryByte(203)}),
              (std::vector<std::uint8_t>{0x07, 0x81, 0xF0, 0x20}));
}

} // namespace
} // namespace tarvik::cli
