/*
 * Checks the buttons report in process and through the `tarvikctl` command line. `describeButtons`
 * is run on the first factory I2C image and gives three profile groups followed by the combo
 * slots. The `buttons` command is run on a flash image written to a file, in text and JSON form.
 * The command also runs on a simulated I2C mouse, and it refuses a short file and extra arguments.
 */
#include "app/tarvikctl/Cli.h"
#include "buttons/ButtonReport.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvik::buttons {
namespace {

using cli::Outcome;
using cli::runCli;
using config::StorageKind;

TEST(ButtonReport, FactoryImageOne)
{
    // The first default I2C image is the factory image whose profile 1 buttons are checked below.
    const config::DeviceImage image = config::LoadDefaultImages(StorageKind::I2C)[0];
    const config::DataBuf dataBuf = config::dataBufOf(image);
    // Fire key settings come from the image's own data, so the fire key codes in profiles 2 and 3
    // resolve to names. The stored fire-macro codes (nullopt) and the device macros (empty) are
    // absent.
    const DisplayContext context{
        skin::LanguageTable::shipped()[0], fireKeySettings(dataBuf), std::nullopt, {}, StorageKind::I2C};
    const auto groups = describeButtons(dataBuf, context);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "Profile 1 (Office Mode)");
    EXPECT_EQ(groups[3].title, "Combo slots");
    ASSERT_EQ(groups[0].items.size(), 12u);
    ASSERT_EQ(groups[3].items.size(), 9u);
    // Each button is looked up by name, so the check does not depend on where the button sits in
    // the group's list.
    const std::pair<std::string, std::string> expected[] = {
        {"Button 1", "01010000 Left Key"},   {"Button 2", "01080002 Backward"},
        {"Button 3", "09020000 CPI -"},      {"Button 4", "01020000 Right Key"},
        {"Button 7", "01040008 Middle Key"}, {"Button 8", "09010000 CPI +"},
        {"Button 6", "00000000 Key Off"},
    };
    for (const auto& [name, value] : expected) {
        // This searches with a projection on `ReportItem::name`, comparing each item's name rather
        // than the whole item.
        const auto item = std::ranges::find(groups[0].items, name, &config::ReportItem::name);
        ASSERT_NE(item, groups[0].items.end()) << name;
        EXPECT_EQ(item->value, value);
    }
    // Groups 1 and 2 are profiles 2 and 3. Items are indexed from 0, so `items[2]` is the third
    // entry.
    EXPECT_EQ(groups[1].items[2].value, "0692003C Fire Key1"); // 3 shots at 60 ms, continuous
    EXPECT_EQ(groups[2].items[2].value, "0617003C Fire Key3");
    EXPECT_EQ(groups[3].items[1].value, "0E000000 LED Mode");
    EXPECT_EQ(groups[3].items[3].value, "07D1F020 Game Mode");
}

TEST(ButtonsCommand, ProfileFileAndFaults)
{
    const tarvik::testing::UniqueFolder unique("tarvik-buttons-command");
    const auto& folder = unique.path();
    const auto image = config::factoryFreshImage(StorageKind::Flash);
    const auto path = folder / "flash.bin";
    // The raw bytes of a factory-fresh flash image are written so that the command reads a
    // complete, valid file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()),
               static_cast<std::streamsize>(image.bytes.size()));

    const Outcome text = runCli({"buttons", path.string()});
    EXPECT_EQ(text.code, cli::kExitOk) << text.err;
    // The text form is a "Profile N (Name):" heading, then one indented "Button k: code name" line
    // per button.
    EXPECT_NE(text.out.find("Profile 2 (Game Mode):\n  Button 1: 1006A0FF Fire Macro Key\n"),
              std::string::npos)
        << text.out;

    const Outcome json = runCli({"buttons", "--json", path.string()});
    EXPECT_EQ(json.code, cli::kExitOk) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed["profiles"].size(), 3u);
    EXPECT_EQ(parsed["profiles"][1]["name"], "Game Mode");
    // "class" is the code's first byte (0x10 = 16), and "bytes" holds the other three (06 A0 FF =
    // 6, 160, 255).
    EXPECT_EQ(parsed["profiles"][1]["buttons"][0],
              nlohmann::json::parse(R"({"button": 1, "code": "1006A0FF", "class": 16, "bytes": [6, 160, 255],
                                        "name": "Fire Macro Key", "macro": true})"));
    EXPECT_EQ(parsed["combo_slots"].size(), 9u);

    const auto shortFile = folder / "short.bin";
    // A 3-byte file is refused as a file problem, and the error message states the file's length.
    std::ofstream(shortFile, std::ios::binary).write("abc", 3);
    const Outcome refused = runCli({"buttons", shortFile.string()});
    EXPECT_EQ(refused.code, cli::kExitFileProblem);
    EXPECT_NE(refused.err.find("3 bytes long"), std::string::npos) << refused.err;
    // Two paths instead of one is a usage error.
    EXPECT_EQ(runCli({"buttons", "a", "b"}).code, cli::kExitUsage);
}

TEST(ButtonsCommand, SimulatedMouse)
{
    // With `--simulate=i2c` and no file, the command reads a simulated mouse whose buttons match
    // factory image one.
    const Outcome i2c = runCli({"--simulate=i2c", "buttons"});
    EXPECT_EQ(i2c.code, cli::kExitOk) << i2c.err;
    EXPECT_NE(i2c.out.find(
                  "Profile 1 (Office Mode):\n  Button 1: 01010000 Left Key\n  Button 2: 01080002 Backward\n"),
              std::string::npos)
        << i2c.out;
    EXPECT_NE(i2c.out.find("  Button 1: 1006A0FF Fire Macro Key\n"), std::string::npos) << i2c.out;
}

} // namespace
} // namespace tarvik::buttons
