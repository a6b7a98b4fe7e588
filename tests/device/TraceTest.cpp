/*
 * Checks three things: a file trace appends one line per report after what the file already held,
 * an unopenable path gives no trace, and check reports the lines a full device cannot take.
 */
#include "SimFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvik::device {
namespace {

TEST(Trace, FileSinkAppendsOneLinePerReport)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarvik-trace-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    {
        // The temporary stream closes at the end of the statement, so the earlier line is on disk
        // before the trace opens the file to append.
        std::ofstream(path) << "earlier line\n";
        SimulatedHidService sim;
        sim.addMouse(config::StorageKind::I2C);
        auto trace = appendingFileTrace(path.string());
        ASSERT_TRUE(trace);
        TracingHidService traced(sim, trace->sink);
        DeviceLink link(traced);
        ASSERT_TRUE(FindDevice(traced, link, config::startupDefaults().ids.vendorId,
                               config::startupDefaults().ids.productId)
                        .found);
        testing::CountingPause pause;
        CommandProtocol protocol(link, pause);
        protocol.RegisterWrite(164, 0x0F);
        EXPECT_TRUE(trace->check());
    }
    // The file is read only after the scope has destroyed the trace.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    in.close(); // Windows removes no open file
    std::filesystem::remove(path);
    // The file holds the earlier line plus three report lines, the last being the register write.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(lines[1].substr(0, 5), "send ");
    EXPECT_TRUE(lines[3].ends_with(" 40 05 00 A4 0F 00 00 01")) << lines[3];
    EXPECT_FALSE(appendingFileTrace("/nonexistent-folder/trace.txt"));
}

TEST(Trace, LinesTheFileDoesNotTakeAreReported)
{
    // /dev/full opens but fails every write, so the sink accepts the line and only check reveals
    // the loss.
    auto full = appendingFileTrace("/dev/full");
    ASSERT_TRUE(full);
    full->sink("send 3 40 0D 00 00 00 00 00 00");
    const Status kept = full->check();
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().blame, Blame::File);
    EXPECT_NE(kept.error().message.find("/dev/full lost lines"), std::string::npos) << kept.error().message;
}

} // namespace
} // namespace tarvik::device
