// tarvikctl's engineer commands against a simulated mouse kept in a file between runs, with the
// reports it receives and its memory as the oracle.
#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "device/Reports.h"
#include "tests/app/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvik::cli {
namespace {

// Adds to the simulated-mouse fixture a way to inspect the mouse's stored memory after a run, so
// tests can check the bytes that actually landed as well as the reports sent.
class EngineerCommand : public SimulatedMouseCommand
{
protected:
    // The simulated mouse's memory as it was left.
    std::vector<std::uint8_t> memory() const
    {
        std::ifstream in(m_folder / "mouse.bin", std::ios::binary);
        // Reads the whole file unformatted; if the file cannot be opened, the stream yields
        // nothing and the result is empty.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(EngineerCommand, UsbIdentityGoesAsThePageSendsIt)
{
    ASSERT_EQ(run({"usb-string", "GameMouse"}).code, 0);
    // The 9-character name goes out in register writes of three bytes from 111. It is then
    // zero-padded through 126, filling 16 bytes, the limit the refusals below enforce.
    EXPECT_EQ(registerWrites(), (std::vector<std::string>{
                                    registerWrite(111, {'G', 'a', 'm'}), registerWrite(114, {'e', 'M', 'o'}),
                                    registerWrite(117, {'u', 's', 'e'}), registerWrite(120, {0, 0, 0}),
                                    registerWrite(123, {0, 0, 0}), registerWrite(126, {0})}));
    const std::vector<std::uint8_t> mouse = memory();
    EXPECT_EQ(std::string(mouse.begin() + 111, mouse.begin() + 120), "GameMouse");

    struct Refused
    {
        std::vector<std::string> words;
        const char* says;
    };
    // Each case pairs a command line with a fragment its error message must contain.
    const Refused refused[] = {
        {{"usb-id", "ABC", "1234"}, "exactly 4 hexadecimal digits"},
        {{"usb-id", "12345", "1234"}, "exactly 4 hexadecimal digits"},
        {{"usb-id", "ABCD", "12G4"}, "exactly 4 hexadecimal digits"},
        {{"usb-string", "seventeen chars!!"}, "at most 16"},
        {{"usb-string", "Maus\xC3\xBC"}, "single-byte"},
        {{"numbers", "1000", "1"}, "from 0 to 999"},
        {{"sensor-reg", "Avg_lb_lq", "12345"}, "1 to 4 hexadecimal digits"},
        {{"sensor-reg", "Avg_lb_lq", "0x12"}, "1 to 4 hexadecimal digits"},
        {{"sensor-reg", "NoSuchRegister", "12"}, "Unknown register"},
        {{"option", "cb_RepRate", "1"}, "Unknown option list"},
        {{"option", "cb_CPIIndication", "Blink"}, "\"Fade \""},
        {{"option", "cb_ICType"}, "Usage"},
    };
    // Every refusal must exit with code 2 and send no register write, so checking happens before
    // anything reaches the mouse.
    for (const Refused& r : refused) {
        const Outcome outcome = run(r.words);
        EXPECT_EQ(outcome.code, 2) << r.words[0];
        EXPECT_NE(outcome.err.find(r.says), std::string::npos) << outcome.err;
        EXPECT_TRUE(registerWrites().empty()) << r.words[0];
    }

    // The new ids take effect when the mouse is plugged in again: then it is no longer found under
    // the program's ids.
    ASSERT_EQ(run({"usb-id", "ABCD", "00fe"}).code, 0);
    // Vendor id at 0–1 and product id at 2–3, high byte first; lowercase hex such as "00fe" is
    // accepted.
    EXPECT_EQ(registerWrites(),
              (std::vector<std::string>{registerWrite(0, {0xAB, 0xCD}), registerWrite(2, {0x00, 0xFE})}));
    // The changed ids no longer match the program's, so "info" fails with code 1.
    EXPECT_EQ(run({"info"}).code, 1);
}

TEST_F(EngineerCommand, SensorRegisterAboveFFIsSentAsFF)
{
    // 0x1234 does not fit a register byte and is sent as FF. The name is accepted without the
    // "edt_" prefix the output shows.
    const Outcome big = run({"sensor-reg", "LEDInit0", "1234"});
    ASSERT_EQ(big.code, 0) << big.err;
    EXPECT_NE(big.out.find("edt_LEDInit0 := FF"), std::string::npos) << big.out;
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(40, {0xFF})});
    // The prefixed name is accepted too. Register writes are counted per run, so only this one
    // write is expected.
    ASSERT_EQ(run({"sensor-reg", "edt_MaxShut", "3c"}).code, 0);
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(31, {0x3C})});
    const std::vector<std::uint8_t> mouse = memory();
    EXPECT_EQ(mouse[40], 0xFF);
    EXPECT_EQ(mouse[31], 0x3C);
}

TEST_F(EngineerCommand, OptionSendsTheByteWithTheItemsBits)
{
    const config::DataBuf factory = config::dataBufOf(config::factoryFreshImage(config::StorageKind::I2C));
    const Outcome chosen = run({"option", "cpiset", "600,1200,2400,4800"});
    ASSERT_EQ(chosen.code, 0) << chosen.err;
    // The item's bits replace only bits 2–3 of byte 5; the others keep their factory values. For
    // example, 0x85 would become (0x85 & 0xF3) | 0x08 = 0x89.
    const auto byte5 = static_cast<std::uint8_t>((factory[5] & ~0x0C) | 0x08);
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(5, {byte5})});
    ASSERT_EQ(run({"option", "cb_SensorRotation", "0 °"}).code, 0);
    EXPECT_EQ(registerWrites(),
              std::vector<std::string>{registerWrite(6, {static_cast<std::uint8_t>(factory[6] | 0xC0)})});

    // With no arguments, every option list is printed with its numbered items. The trailing space
    // in "Fade " is the same text the refusal above quotes.
    const Outcome listed = run({"option"});
    ASSERT_EQ(listed.code, 0);
    EXPECT_NE(listed.out.find("cb_CPIIndication: 0 \"No Indication\", 1 \"Fade \", 2 \"Flash\""),
              std::string::npos)
        << listed.out;
}

TEST_F(EngineerCommand, ChangedXDataWritesThePagesThreeBytes)
{
    ASSERT_EQ(run({"xdata", "changed"}).code, 0);
    // Keeps the trace lines holding an xdata write report and cuts each one to start at the report
    // itself.
    std::ifstream in(m_folder / "trace");
    std::vector<std::string> writes;
    for (std::string line; std::getline(in, line);)
        if (line.find(" 40 01 ") != std::string::npos)
            writes.push_back(line.substr(line.find("40 01")));
    const std::vector<std::string> expected = {hexBytes(device::xDataWriteReport(0x7241, 1)),
                                               hexBytes(device::xDataWriteReport(0x7242, 6)),
                                               hexBytes(device::xDataWriteReport(0x7243, 1))};
    EXPECT_EQ(writes, expected);
}

TEST_F(EngineerCommand, NumbersAboveTwoFiftyFiveGoAsTwoFiftyFiveInTheExtendedBlock)
{
    // An ordinary run first, so `before` is the stored memory as an earlier command left it.
    ASSERT_EQ(run({"info"}).code, 0);
    const std::vector<std::uint8_t> before = memory();
    const Outcome written = run({"numbers", "300", "7"});
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_NE(written.out.find("Vendor number 255, product number 7."), std::string::npos) << written.out;
    const std::vector<std::uint8_t> after = memory();
    EXPECT_EQ(after[484], 255);
    EXPECT_EQ(after[485], 7);
    // Only the two number bytes change, and the Extended block is written without register writes.
    EXPECT_TRUE(std::equal(before.begin() + 486, before.begin() + 496, after.begin() + 486));
    EXPECT_TRUE(registerWrites().empty());
}

} // namespace
} // namespace tarvik::cli
