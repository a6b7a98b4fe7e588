/*
 * Drives CommandProtocol against the simulated mouse of MouseFixture and checks two things at
 * once: the exact trace of reports from f.reports(), where the command goes out as one "send 40"
 * report and data moves as 7-byte "send 41" or "recv 41" reports, and the resulting memory or
 * xdata of the mouse. Transfers longer than 7 bytes are split into chunks, with one pause counted
 * per successful fetch, so report and pause counts follow the ceiling of length / 7. Failure paths
 * are covered too: invalid handles, refused commands, failing data reports and a mouse that
 * vanishes mid-transfer all leave reads filled with FF and send nothing more. The busy indicator,
 * refusal of a nested exchange, exclusion between threads and lengths the wire cannot carry close
 * the set.
 */
#include "SimFixture.h"

#include "common/Hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace tarvik::device {
namespace {

using config::StorageKind;
using testing::MouseFixture;

// Bytes counting up from start, one per position; the uint8_t values wrap past FF.
std::vector<std::uint8_t> sequence(std::size_t length, std::uint8_t start = 1)
{
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

// Expected trace line for one outgoing data report carrying the given payload in hex.
std::string dataLine(std::span<const std::uint8_t> payload) { return "send 41 " + hexBytes(payload); }

TEST(Protocol, RegisterWriteSendsOneReportAndLandsInMemory)
{
    MouseFixture f;
    ASSERT_TRUE(f.found);
    EXPECT_TRUE(f.protocol.RegisterWrite(164, 0x0F));
    // A single command report: register 164 appears as 00 A4 and the value as 0F, with no data
    // reports after it.
    EXPECT_EQ(f.reports(), std::vector<std::string>{"send 40 05 00 A4 0F 00 00 01"});
    EXPECT_EQ(f.mouse().memory()[164], 0x0F);
}

TEST(Protocol, RegisterReadOfUserSectionFetchesFourReports)
{
    MouseFixture f;
    // 28 bytes starting at 0x30 are placed directly in the mouse's memory at register 164, so the
    // read can be compared with them.
    const auto user = sequence(28, 0x30);
    std::copy(user.begin(), user.end(), f.mouse().memory().begin() + 164);
    std::vector<std::uint8_t> read(28);
    EXPECT_TRUE(f.protocol.RegisterRead(164, read));
    const auto reports = f.reports();
    // One command plus four fetches: 28 bytes, written 1C in the command, are four full 7-byte
    // reports.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0], "send 40 06 00 A4 00 1C 00 00");
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.starts_with("recv 41"); }),
              4);
    EXPECT_EQ(read, user);
    // One pause before each fetch, the last of 500 microseconds.
    EXPECT_EQ(f.pause.count, 4);
    EXPECT_EQ(f.pause.lastMicroseconds, 500u);
}

TEST(Protocol, BlockReadOfIdentityOnFlashMouse)
{
    MouseFixture f(StorageKind::Flash);
    const auto identity = sequence(12, 0xA0);
    std::copy(identity.begin(), identity.end(), f.mouse().memory().begin() + 0x6000);
    std::vector<std::uint8_t> read(12);
    EXPECT_TRUE(f.protocol.BlockRead(0x6000, read));
    const auto reports = f.reports();
    ASSERT_EQ(reports.size(), 3u); // 7 + 5 bytes
    // The address 0x6000 and the length 0C (12) appear in the command report.
    EXPECT_EQ(reports[0], "send 40 09 60 00 00 0C 00 00");
    EXPECT_EQ(read, identity);
}

TEST(Protocol, BlockWriteOfProfilesSendsTwentyOneDataReports)
{
    MouseFixture f;
    // 147 bytes, written 93 in the command, are exactly 21 data reports of 7; with the command
    // that makes 22 reports, and 192 appears as 00 C0.
    const auto profiles = sequence(147);
    EXPECT_TRUE(f.protocol.BlockWrite(192, profiles));
    const auto reports = f.reports();
    ASSERT_EQ(reports.size(), 22u);
    EXPECT_EQ(reports[0], "send 40 07 00 C0 00 93 00 00");
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ(reports[1 + i], dataLine(std::span(profiles).subspan(7 * i, 7)));
    EXPECT_TRUE(std::equal(profiles.begin(), profiles.end(), f.mouse().memory().begin() + 192));
}

TEST(Protocol, XDataWriteAndRead)
{
    MouseFixture f;
    // One write command, one read command and a single received report whose first byte is the
    // value at 0x1234.
    EXPECT_TRUE(f.protocol.XDataWrite(0x7241, 1));
    f.mouse().xdata()[0x1234] = 0x5C;
    const XDataReadResult read = f.protocol.XDataRead(0x1234);
    const auto reports = f.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "send 40 01 72 41 01 00 00 00");
    EXPECT_EQ(reports[1], "send 40 02 12 34 00 01 00 00");
    EXPECT_TRUE(reports[2].starts_with("recv 41 5C"));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.value, 0x5C);
    EXPECT_EQ(f.mouse().xdata()[0x7241], 1);
}

TEST(Protocol, DeviceQueryReportsStorageKind)
{
    // The answers to the same query differ in their third byte, C0 for I2C and 80 for Flash, and
    // storageKind() must map each back.
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        MouseFixture f(kind);
        const DeviceQueryResult answer = f.protocol.DeviceQuery();
        const auto reports = f.reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0], "send 40 0D 00 00 00 00 00 00");
        EXPECT_EQ(reports[1].substr(0, 16),
                  kind == StorageKind::I2C ? "recv 41 12 3A C0" : "recv 41 12 3A 80");
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.storageKind(), kind);
    }
}

TEST(Protocol, ShortLastChunkOfBlockWriteRepeatsPreviousStagingBytes)
{
    MouseFixture f;
    // Keeps the byte just past the 12 written so the test can show the padding of the last chunk
    // is not stored.
    const std::uint8_t after = f.mouse().memory()[0x10C];
    const auto twelve = sequence(12, 0x10); // 10 .. 1B
    EXPECT_TRUE(f.protocol.BlockWrite(0x100, twelve));
    const auto reports = f.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1], "send 41 10 11 12 13 14 15 16");
    EXPECT_EQ(reports[2], "send 41 17 18 19 1A 1B 15 16"); // d5, d6 repeat bytes 5 and 6
    EXPECT_TRUE(std::equal(twelve.begin(), twelve.end(), f.mouse().memory().begin() + 0x100));
    EXPECT_EQ(f.mouse().memory()[0x10C], after); // the repeated bytes are not stored

    // A write of only 5 bytes has no earlier chunk to repeat, so its last two bytes are FF.
    f.trace.lines.clear();
    const auto five = sequence(5, 0x20);
    EXPECT_TRUE(f.protocol.BlockWrite(0x200, five));
    EXPECT_EQ(f.reports().back(), "send 41 20 21 22 23 24 FF FF");
}

TEST(Protocol, ReadsOfWholeAndPartReportCounts)
{
    MouseFixture f;
    const auto content = sequence(64);
    std::copy(content.begin(), content.end(), f.mouse().memory().begin());
    // 21 bytes need three fetches and 22 need four: (21 + 6) / 7 = 3 and (22 + 6) / 7 = 4, plus
    // the command report.
    for (std::size_t length : {std::size_t{21}, std::size_t{22}}) {
        f.trace.lines.clear();
        std::vector<std::uint8_t> read(length);
        EXPECT_TRUE(f.protocol.BlockRead(0, read));
        EXPECT_EQ(f.reports().size(), 1 + (length + 6) / 7) << length;
        EXPECT_TRUE(std::equal(read.begin(), read.end(), content.begin())) << length;
    }
}

TEST(Protocol, RegisterWriteRangeOverUserSection)
{
    MouseFixture f;
    const auto user = sequence(28, 0x40);
    // Each register report carries up to three bytes with their count, so 28 bytes take nine
    // reports of three and a tenth of one, at 164 + 27 = 191.
    EXPECT_TRUE(f.protocol.RegisterWriteRange(164, user));
    const auto reports = f.reports();
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(reports[0], "send 40 05 00 A4 40 41 42 03");
    EXPECT_EQ(reports[9], "send 40 05 00 BF 5B 00 00 01");         // address 191, n = 1
    EXPECT_FALSE(f.protocol.RegisterWriteRange(250, sequence(7))); // would pass register 255
}

TEST(Protocol, WholeImageReadsGoInBlocksOf2048)
{
    MouseFixture f(StorageKind::Flash);
    // Adding i / 2048 makes each 2048-byte block differ from the others, so a block read from the
    // wrong address would not match.
    for (std::size_t i = 0; i < f.mouse().memory().size(); ++i)
        f.mouse().memory()[i] = static_cast<std::uint8_t>(i * 7 + i / 2048);
    std::vector<std::uint8_t> image(config::kFlashMemorySize);
    // 32 blocks of 2048 bytes cover the whole flash image.
    for (std::uint32_t block = 0; block < 32; ++block) {
        const std::span<std::uint8_t> part(image.data() + block * 2048, 2048);
        ASSERT_TRUE(f.protocol.BlockReadShowingBusy(static_cast<std::uint16_t>(block * 2048), part));
    }
    EXPECT_TRUE(std::equal(image.begin(), image.end(), f.mouse().memory().begin()));
    // Each 2048-byte block takes 293 fetches, since 292 × 7 = 2044 leaves 4 bytes for one more,
    // and each fetch pauses once.
    EXPECT_EQ(f.pause.count, 32 * 293);
}

TEST(Protocol, InvalidHandlesSendNothingAndReadsGiveFF)
{
    MouseFixture f;
    // With every handle invalid, each call below must fail without sending a report or leaving a
    // handle open, and reads must fill their buffer with FF.
    f.link.invalidateAll();
    std::vector<std::uint8_t> read(12, 0x00);
    const std::uint8_t quad[4] = {};
    EXPECT_FALSE(f.protocol.BlockRead(484, read));
    EXPECT_EQ(read, std::vector<std::uint8_t>(12, 0xFF));
    EXPECT_FALSE(f.protocol.RegisterRead(164, read));
    EXPECT_FALSE(f.protocol.RegisterWrite(164, 1));
    EXPECT_FALSE(f.protocol.QuadRegisterWrite(127, quad));
    EXPECT_FALSE(f.protocol.RegisterWriteRange(0, read));
    EXPECT_FALSE(f.protocol.BlockWrite(192, read));
    EXPECT_FALSE(f.protocol.XDataWrite(0, 0));
    EXPECT_FALSE(f.protocol.XDataRead(0).ok);
    EXPECT_FALSE(f.protocol.DeviceQuery().ok);
    EXPECT_FALSE(f.protocol.DeviceReset());
    EXPECT_TRUE(f.trace.lines.empty());
    EXPECT_EQ(f.simulation.openHandleCount(), 0u);
}

TEST(Protocol, RefusedCommandEndsTheOperation)
{
    MouseFixture f;
    // The refusal is armed again before the write; the trace shows each command failing with no
    // data reports and no pauses after it.
    f.mouse().refuseCommand(1);
    std::vector<std::uint8_t> read(14, 0x00);
    EXPECT_FALSE(f.protocol.BlockRead(0, read));
    EXPECT_EQ(read, std::vector<std::uint8_t>(14, 0xFF));
    f.mouse().refuseCommand(1);
    EXPECT_FALSE(f.protocol.BlockWrite(0, sequence(14)));
    EXPECT_EQ(f.reports(), (std::vector<std::string>{"send 40 09 00 00 00 0E 00 00 failed",
                                                     "send 40 07 00 00 00 0E 00 00 failed"}));
    EXPECT_EQ(f.pause.count, 0);
}

TEST(Protocol, FailedFetchesLeaveFFAndNoPause)
{
    MouseFixture f;
    const auto content = sequence(14);
    std::copy(content.begin(), content.end(), f.mouse().memory().begin());
    // The command is accepted, so BlockRead returns true, but every fetch fails: the buffer stays
    // FF and no pause is counted.
    f.mouse().failDataReports(true);
    std::vector<std::uint8_t> read(14);
    EXPECT_TRUE(f.protocol.BlockRead(0, read)); // the command went through
    EXPECT_EQ(read, std::vector<std::uint8_t>(14, 0xFF));
    EXPECT_EQ(f.pause.count, 0);

    const XDataReadResult x = f.protocol.XDataRead(0);
    EXPECT_TRUE(x.ok);
    EXPECT_EQ(x.value, 0xFF);
}

TEST(Protocol, MouseVanishingMidTransferEndsWithoutHanging)
{
    MouseFixture f;
    const auto content = sequence(255);
    std::copy(content.begin(), content.end(), f.mouse().memory().begin());
    // Ten fetches of 7 bytes bring in the first 70 bytes; the rest of the 2048 stay FF, and the
    // read still returns true because its command went through.
    f.simulation.vanishAfterReports(11); // the command and ten data reports
    std::vector<std::uint8_t> image(2048);
    EXPECT_TRUE(f.protocol.BlockReadShowingBusy(0, image));
    EXPECT_TRUE(std::equal(content.begin(), content.begin() + 70, image.begin()));
    EXPECT_TRUE(std::all_of(image.begin() + 70, image.end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_FALSE(f.protocol.BlockWrite(0, content)); // the mouse is gone: refused
    EXPECT_EQ(f.pause.count, 10);
}

// Shows and hides the busy window; the first show tries a nested transfer, as a handler run from
// the processed window events might.
struct NestingBusy final : BusyIndicator
{
    explicit NestingBusy(CommandProtocol& p) : protocol(p) {}
    // On the first show, while a transfer is under way, a write to register 164 is attempted and
    // its result kept.
    void showBusy() override
    {
        ++shows;
        if (shows == 1)
            nestedResult = protocol.RegisterWrite(164, 1);
    }
    void hideBusy() override { ++hides; }
    CommandProtocol& protocol;
    int shows = 0;
    int hides = 0;
    // Starts true, so the test sees false only if the nested call itself returned false.
    bool nestedResult = true;
};

TEST(Protocol, BusyIndicatorBetweenChunksAndNestedExchangeRefused)
{
    MouseFixture f;
    NestingBusy busy(f.protocol);
    f.protocol.setBusyIndicator(&busy);
    // 30 bytes need five fetches, ceiling of 30 / 7, so the command plus five data reports make
    // the six expected.
    std::vector<std::uint8_t> read(30);
    EXPECT_TRUE(f.protocol.BlockReadShowingBusy(0, read));
    EXPECT_EQ(busy.shows, 5); // before each of the 5 fetches, left shown
    EXPECT_EQ(busy.hides, 0);
    EXPECT_FALSE(busy.nestedResult);
    EXPECT_EQ(f.reports().size(), 6u); // the nested write sent nothing

    busy.shows = 0;
    EXPECT_TRUE(f.protocol.BlockRead(0, read)); // the plain read shows nothing
    EXPECT_EQ(busy.shows, 0);
    // A one-report exchange still shows the indicator once and hides it afterwards, unlike the
    // chunked read, which leaves it shown.
    EXPECT_TRUE(f.protocol.RegisterWrite(164, 2));
    EXPECT_EQ(busy.shows, 1);
    EXPECT_EQ(busy.hides, 1);
}

TEST(Protocol, ExchangesFromTwoThreadsNeverInterleave)
{
    MouseFixture f;
    // The listener keeps reading register 166 and expects 166 % 251 while the main thread reads
    // 2048 bytes; an interleaved exchange would corrupt one side's bytes.
    for (std::size_t i = 0; i < 2048; ++i)
        f.mouse().memory()[i] = static_cast<std::uint8_t>(i % 251);
    std::atomic<bool> stop{false};
    std::atomic<int> listenerReads{0};
    std::thread listener([&] {
        std::uint8_t one[1];
        while (!stop) {
            ASSERT_TRUE(f.protocol.BlockRead(166, one));
            ASSERT_EQ(one[0], 166 % 251);
            ++listenerReads;
        }
    });
    for (int round = 0; round < 5; ++round) {
        std::vector<std::uint8_t> image(2048);
        ASSERT_TRUE(f.protocol.BlockRead(0, image));
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(image[i], i % 251) << "round " << round << " byte " << i;
    }
    // Waits until the listener has finished at least one read, so the two threads really
    // overlapped before it is stopped.
    while (listenerReads == 0)
        std::this_thread::yield();
    stop = true;
    listener.join();
}

TEST(Protocol, RejectsLengthsTheWireCannotCarry)
{
    MouseFixture f;
    std::vector<std::uint8_t> none;
    // Empty buffers, a 256-byte register read and a four-byte register write must all be refused
    // before any report goes out.
    std::vector<std::uint8_t> tooLongForRegister(256);
    std::vector<std::uint8_t> four(4);
    EXPECT_FALSE(f.protocol.BlockRead(0, none));
    EXPECT_FALSE(f.protocol.BlockWrite(0, none));
    EXPECT_FALSE(f.protocol.RegisterRead(0, tooLongForRegister));
    EXPECT_FALSE(f.protocol.RegisterWrite(0, four));
    EXPECT_FALSE(f.protocol.RegisterWrite(0, none));
    EXPECT_TRUE(f.trace.lines.empty());
}

} // namespace
} // namespace tarvik::device
