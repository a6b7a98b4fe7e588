// `tarvikctl fire show|set|bind` on a simulated mouse kept in a file between runs; the memory file
// and `fire show` are the oracle.
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "config/ImageLayout.h"
#include "macros/FireMacros.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvik::cli {
namespace {

using config::StorageKind;

// Each test gets its own folder with a fresh I2C factory image saved as mouse.bin. Every CLI run
// in the test reads and writes that one file, so state carries from one command to the next within
// the test.
class FireCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = tarvik::testing::makeUniqueFolder("tarvik-fire");
        const auto memory = config::factoryFreshImage(StorageKind::I2C).bytes;
        // The ofstream here is a temporary, so it is flushed and closed at the end of this
        // statement, before any run opens the file.
        std::ofstream(image(), std::ios::binary)
            .write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    }
    // Removing the whole folder takes the image with it, so no test sees another test's memory.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path image() const { return m_folder / "mouse.bin"; }
    Outcome run(std::vector<std::string> words)
    {
        // Both options go in front of the caller's words, so every command runs against the
        // simulated I2C mouse backed by this test's file.
        words.insert(words.begin(), {"--simulate=i2c", "--sim-image=" + image().string()});
        return runCli(words);
    }
    std::vector<std::uint8_t> memory() const
    {
        std::ifstream in(image(), std::ios::binary);
        // The file is read again on every call, so the bytes always reflect the last run.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Byte `offset` of fire macro s in the mouse's memory.
    std::uint8_t fireByte(int s, std::size_t offset) const
    {
        // Fire macro s occupies 32 bytes after kFireCodesOffset in the fire block, which starts at
        // 1536. For example, s = 3 and offset 8 give 1536 + kFireCodesOffset + 64 + 8.
        return memory()[1536 + macros::kFireCodesOffset + static_cast<std::size_t>(s - 1) * 32 + offset];
    }

    std::filesystem::path m_folder;
};

TEST_F(FireCommand, SetCorrectsAsThePageDoesAndShowReadsItBack)
{
    const Outcome set =
        run({"fire", "set", "3", "shots=300", "y=9", "interval=70", "offset-x=4", "colour=0A141E"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(fireByte(3, 5), 255); // the count takes its bound
    EXPECT_EQ(fireByte(3, 8), 9);
    // The interval is stored big-endian in bytes 10 and 11, so 70 is stored as 00 46.
    EXPECT_EQ(fireByte(3, 10) << 8 | fireByte(3, 11), 70);
    // The X offset of fire macro s lives outside the fire block, at byte 170 + s.
    EXPECT_EQ(memory()[170 + 3], 4);
    // Only the first byte of colour 0A141E, the 0x0A, is checked at ledColourOffset(3).
    EXPECT_EQ(memory()[config::ledColourOffset(3)], 0x0A);

    const Outcome shown = run({"fire", "show"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("fire macro 3 shots=255 x=0 y=9 interval=70 offset-x=4"), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("colour=0A141E"), std::string::npos);
    const Outcome json = run({"--json", "fire", "show"});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto guns = nlohmann::json::parse(json.out)["guns"];
    ASSERT_EQ(guns.size(), 7u);
    // Fire macro 3 as the text above shows it.
    bool found = false;
    // Fire macro 3 may sit under any gun, so every group of every gun is searched.
    for (const auto& gun : guns)
        for (const auto& group : gun["groups"])
            if (group["fire_macro"] == 3) {
                found = true;
                EXPECT_EQ(group["shots"], 255);
                EXPECT_EQ(group["y"], 9);
                EXPECT_EQ(group["interval"], 70);
                EXPECT_EQ(group["offset_x"], 4);
                EXPECT_EQ(group["colour"], "0A141E");
            }
    EXPECT_TRUE(found) << json.out;

    // Gun 7's third group is fire macro 10.
    ASSERT_EQ(run({"fire", "set", "7", "group=3", "y=20"}).code, 0);
    // A y of 20 is stored as 0x14 in byte 8 of fire macro 10.
    EXPECT_EQ(fireByte(10, 8), 0x14);
}

TEST_F(FireCommand, RefusedValuesSendNothing)
{
    const auto before = memory();
    // The cases include a negative offset and interval, gun 8 past the seven guns, group 2 of gun
    // 2, an unknown key z, a colour that is not hex, button 13, and a trailing word on bind.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"fire", "set", "3", "offset-y=-3"},
                                                  {"fire", "set", "3", "interval=-1"},
                                                  {"fire", "set", "8", "y=1"},
                                                  {"fire", "set", "2", "group=2", "y=1"},
                                                  {"fire", "set", "3", "z=1"},
                                                  {"fire", "set", "3", "colour=red"},
                                                  {"fire", "bind", "2", "13", "1"},
                                                  {"fire", "bind", "2", "5", "3", "x"}}) {
        const Outcome outcome = run(words);
        // The third and fourth words are enough to tell the failing case apart.
        EXPECT_NE(outcome.code, 0) << words[2] << ' ' << words[3];
        EXPECT_FALSE(outcome.err.empty());
    }
    // The memory file is compared once after all runs, so none of the refused commands may have
    // written anything.
    EXPECT_EQ(memory(), before);
}

TEST_F(FireCommand, BindGivesProfile2sButtonTheGunsCodeOnly)
{
    const Outcome bound = run({"fire", "bind", "2", "5", "6", "keep-left"});
    ASSERT_EQ(bound.code, 0) << bound.err;
    EXPECT_NE(bound.out.find("5.56mm Fire"), std::string::npos) << bound.out;
    // Each button code takes 4 bytes from the Profile2 section's address, so button 5 starts 16
    // bytes in.
    const auto codeOf = [this](int button) {
        const auto at =
            config::sectionAddress(config::Section::Profile2, StorageKind::I2C) + (button - 1) * 4;
        const auto bytes = memory();
        return config::buttonCodeText({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
    };
    // Gun 6 alone gives 05 in the second byte (see the next bind); keep-left adds 0x10, giving 15.
    EXPECT_EQ(codeOf(5), "0B150200");
    // Over fire key 1 (0692003C) the gun ends in the other gun's 00, not in the fire key's 3C.
    ASSERT_EQ(run({"fire", "bind", "2", "3", "6"}).code, 0);
    EXPECT_EQ(codeOf(3), "0B050200");

    const auto before = memory();
    const Outcome refused = run({"fire", "bind", "1", "5", "3"});
    // Binding on profile 1 exits with code 2, names profile 2 in its message and leaves the file
    // as it was.
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("profile 2"), std::string::npos);
    EXPECT_EQ(memory(), before);
}

TEST_F(FireCommand, InsertPutsAStepIntoAFireMacroAndRefusesWhatWouldNotFit)
{
    // Fire macro 3, after its second step (the 40 ms delay at bytes 1 to 3): a move of -3, -4.
    const Outcome moved = run({"fire", "insert", "3", "2", "move-back=-3,-4"});
    ASSERT_EQ(moved.code, 0) << moved.err;
    EXPECT_NE(moved.out.find("step 3: X: -3  Y: -4"), std::string::npos) << moved.out;
    // 04 is the move step; -3 and -4 are stored in two's complement as FD and FC.
    EXPECT_EQ(fireByte(3, 4), 0x04);
    EXPECT_EQ(fireByte(3, 5), 0xFD);
    EXPECT_EQ(fireByte(3, 6), 0xFC);
    EXPECT_EQ(fireByte(3, 7), 0xFD); // the repeat start that followed the delay
    // Values are corrected as the panel's boxes correct them.
    ASSERT_EQ(run({"fire", "insert", "3", "1", "delay-front=70000"}).code, 0);
    // FE is the delay step; 70000 is clamped to 65535, stored big-endian in bytes 1 and 2.
    EXPECT_EQ(fireByte(3, 0), 0xFE);
    EXPECT_EQ(fireByte(3, 1) << 8 | fireByte(3, 2), 65535);
    ASSERT_EQ(run({"fire", "insert", "3", "1", "repeat-start=300"}).code, 0);
    // A repeat count of 300 is clamped to 255 (0xFF) in the byte after the repeat-start step.
    EXPECT_EQ(fireByte(3, 1), 0xFF);
    // 18 + 3 + 3 + 2 = 26 bytes; two 3-byte delays would make 32, a third does not fit.
    ASSERT_EQ(run({"fire", "insert", "3", "1", "delay-back=5"}).code, 0);
    ASSERT_EQ(run({"fire", "insert", "3", "1", "delay-back=5"}).code, 0);
    // Byte 31 stays 00 even when the steps fill up to byte 30.
    EXPECT_EQ(fireByte(3, 31), 0x00);

    const auto before = memory();
    const Outcome full = run({"fire", "insert", "3", "1", "repeat-stop"});
    // Refusals from insert exit with code 2, here because one more byte would exceed the 32-byte
    // slot.
    EXPECT_EQ(full.code, 2);
    EXPECT_NE(full.err.find("Macro bin length out of range"), std::string::npos) << full.err;
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"fire", "insert", "4", "9", "repeat-stop"}, // 8 steps only
          {"fire", "insert", "11", "1", "repeat-stop"},
          {"fire", "insert", "4", "1", "repeat-stop=2"},
          {"fire", "insert", "4", "1", "move-front=3"},
          {"fire", "insert", "4", "1", "delay-front=x"},
          {"fire", "insert", "4", "1", "delay-front=-5"},
          {"fire", "insert", "4", "1", "repeat-start=-2"},
          {"fire", "insert", "4", "1", "key-front=A"}}) {
        const Outcome outcome = run(words);
        EXPECT_EQ(outcome.code, 2) << words[4];
        EXPECT_FALSE(outcome.err.empty());
    }
    EXPECT_EQ(memory(), before);
}

} // namespace
} // namespace tarvik::cli
