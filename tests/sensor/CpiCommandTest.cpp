// tarvikctl's CPI, rate, fire-key and AIM commands against a simulated mouse kept in a file
// between runs, with the reports it receives as the oracle.
#include "common/Hex.h"
#include "device/Reports.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvik::cli {
namespace {

using CpiCommand = SimulatedMouseCommand;

TEST_F(CpiCommand, LevelCommandsSendThePagesWritesAndShowTheResult)
{
    // The expected writes below belong to the second set alone: level 3 shares register 45 with
    // level 4, so 1600 goes out as a pair, followed by the poke of byte 166.
    ASSERT_EQ(run({"cpi", "set", "4", "3200"}).code, 0);
    ASSERT_EQ(run({"cpi", "set", "3", "1600"}).code, 0);
    // Level 4 holds index 9; the factory's current level is 2.
    EXPECT_EQ(registerWrites(), (std::vector<std::string>{registerWrite(45, {0x96}), registerWrite(166, {0}),
                                                          registerWrite(166, {1})}));
    // Six levels go out as byte 43 = 5, the count minus one.
    ASSERT_EQ(run({"cpi", "count", "6"}).code, 0);
    EXPECT_EQ(registerWrites(), (std::vector<std::string>{registerWrite(43, {5})}));
    // Level 5 is written to byte 166 zero-based, as 4.
    ASSERT_EQ(run({"cpi", "current", "5"}).code, 0);
    EXPECT_EQ(registerWrites(), (std::vector<std::string>{registerWrite(166, {4})}));
    // Level 6 can take a colour only because six levels are now in use; its three bytes start at
    // 102.
    ASSERT_EQ(run({"cpi", "colour", "6", "0A0B0C"}).code, 0);
    EXPECT_EQ(registerWrites().back(), registerWrite(102, {0x0A, 0x0B, 0x0C}));

    // The JSON numbers levels from 1 and lists all eight, marking those past the count as not in
    // use.
    const Outcome shown = run({"cpi", "show", "--json"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["format"], 1);
    EXPECT_EQ(json["levels_in_use"], 6);
    EXPECT_EQ(json["current_level"], 5);
    EXPECT_EQ(json["report_rate_hz"], 1000);
    ASSERT_EQ(json["levels"].size(), 8u);
    EXPECT_EQ(json["levels"][5], nlohmann::json::parse(R"({"level": 6, "cpi": 3200, "colour": "0A0B0C",
                                                           "in_use": true})"));
    EXPECT_EQ(json["levels"][6]["in_use"], false);
}

TEST_F(CpiCommand, WrongArgumentsAreUsageErrorsBeforeAnythingIsSent)
{
    // Each command breaks one range: a level past 8, a CPI missing from the table, a count of 0, a
    // colour without six hex digits, an unlisted rate, a fire key argument out of range, or an AIM
    // step past the bar.
    const std::vector<std::vector<std::string>> wrong = {{"cpi", "set", "9", "800"},
                                                         {"cpi", "set", "1", "900"},
                                                         {"cpi", "count", "0"},
                                                         {"cpi", "colour", "1", "12"},
                                                         {"rate", "300"},
                                                         {"firekey", "4", "3", "60"},
                                                         {"firekey", "1", "1", "60"},
                                                         {"firekey", "1", "3", "5000"},
                                                         {"aim", "13"}};
    for (const auto& words : wrong) {
        const Outcome outcome = run(words);
        EXPECT_EQ(outcome.code, kExitUsage) << words[0] << " " << words[1];
        EXPECT_FALSE(outcome.err.empty());
    }
    // A level not in use is refused after the read.
    EXPECT_EQ(run({"cpi", "current", "7"}).code, kExitUsage);
    // Across every refused command, including the one refused after the read, no register was
    // written.
    EXPECT_TRUE(registerWrites().empty());
}

TEST_F(CpiCommand, ColoursTheWindowDoesNotOfferAreRefusedWithTheReason)
{
    // The factory image uses four levels, so level 6 has no colour to set, and the message gives
    // that reason.
    const Outcome unused = run({"cpi", "colour", "6", "0A0B0C"});
    EXPECT_EQ(unused.code, kExitUsage);
    EXPECT_NE(unused.err.find("not in use"), std::string::npos) << unused.err;
    EXPECT_TRUE(registerWrites().empty());
    // Once the LED type is Sync, the CPI and LED colour commands are both refused with a message
    // naming Sync.
    ASSERT_EQ(run({"led", "type", "Sync"}).code, 0);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"cpi", "colour", "1", "0A0B0C"}, {"led", "colour", "1", "FF0000"}}) {
        const Outcome refused = run(words);
        EXPECT_EQ(refused.code, kExitUsage) << words[0];
        EXPECT_NE(refused.err.find("Sync"), std::string::npos) << refused.err;
        EXPECT_TRUE(registerWrites().empty());
    }
}

TEST_F(CpiCommand, RateRestartsOnlyForANewRate)
{
    // Counts the reset reports among those sent; 1000 Hz is the factory rate, so only the change
    // to 250 Hz sends one.
    const std::string reset = hexBytes(device::deviceResetReport());
    const auto resets = [&] { return std::ranges::count(sentReports(), reset); };
    const Outcome same = run({"rate", "1000"});
    ASSERT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(resets(), 0);
    const Outcome changed = run({"rate", "250"});
    ASSERT_EQ(changed.code, 0) << changed.err;
    EXPECT_EQ(resets(), 1);
    // A later show reports the new rate.
    EXPECT_NE(run({"cpi", "show"}).out.find("Report rate: 250 Hz"), std::string::npos);
}

TEST_F(CpiCommand, FireKeyAndAimRewriteTheButtons)
{
    // Five shots 100 ms apart; the interval appears as 0064 at the end of button 3's code.
    ASSERT_EQ(run({"firekey", "1", "5", "100"}).code, 0);
    ASSERT_EQ(run({"aim", "4"}).code, 0);
    const Outcome buttons = run({"buttons"});
    // Fire key 1 keeps its continue switch; the AIM key of profile 2 drops to step 4.
    EXPECT_NE(buttons.out.find("Button 3: 06940064 Fire Key1"), std::string::npos) << buttons.out;
    // AIM step 4 appears as 03 in the button code.
    EXPECT_NE(buttons.out.find("Button 5: 05030000 AIM Key"), std::string::npos);
    EXPECT_NE(run({"dump"}).out.find("Rapid-fire key 1: 5 shots, 100 ms"), std::string::npos);
}

} // namespace
} // namespace tarvik::cli
