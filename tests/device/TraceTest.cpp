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
        std::ofstream(path) << "earlier line\n";
        SimulatedHidService sim;
        sim.addMouse(config::StorageKind::I2C);
        auto sink = appendingFileSink(path.string());
        ASSERT_TRUE(sink);
        TracingHidService traced(sim, std::move(*sink));
        DeviceLink link(traced);
        ASSERT_TRUE(FindDevice(traced, link, config::startupDefaults().ids.vendorId,
                               config::startupDefaults().ids.productId)
                        .found);
        testing::CountingPause pause;
        CommandProtocol protocol(link, pause);
        protocol.RegisterWrite(164, 0x0F);
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(lines[1].substr(0, 5), "send ");
    EXPECT_TRUE(lines[3].ends_with(" 40 05 00 A4 0F 00 00 01")) << lines[3];
    EXPECT_FALSE(appendingFileSink("/nonexistent-folder/trace.txt"));
}

} // namespace
} // namespace tarvik::device
