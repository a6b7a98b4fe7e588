/*
 * Drives the simulated mouse through the command protocol and the HID service. It checks where
 * register and block writes land in its memory and that section check bytes follow each register
 * write. It also covers which reports the mouse refuses, how a reset hides and then restores its
 * interfaces, and how input events and unplugging reach readers.
 */
#include "SimFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvik::device {
namespace {

using config::StorageKind;
using testing::MouseFixture;

// On I2C the register number is the memory address. On Flash, register 5 stays at 5, but registers
// from 166 on move into other regions, such as 166 to 0x2002 and 192 to 0x1018. Reading the
// register back must give the same byte.
TEST(SimulatedMouse, RegisterWritesLandAtTheFieldsPlaceForEachStorageKind)
{
    struct Case
    {
        StorageKind kind;
        std::uint8_t reg;
        std::uint16_t address;
    };
    const Case cases[] = {
        {StorageKind::I2C, 5, 5},          // Vendor section
        {StorageKind::Flash, 5, 5},        //
        {StorageKind::I2C, 166, 166},      // current CPI level
        {StorageKind::Flash, 166, 0x2002}, //
        {StorageKind::I2C, 192, 192},      // profile 1, button 1
        {StorageKind::Flash, 192, 0x1018}, //
        {StorageKind::Flash, 241, 0x1049}, // profile 2
    };
    for (const Case& c : cases) {
        MouseFixture f(c.kind);
        EXPECT_TRUE(f.protocol.RegisterWrite(c.reg, 0x5A));
        EXPECT_EQ(f.mouse().memory()[c.address], 0x5A) << int(c.reg);
        std::uint8_t back[1];
        EXPECT_TRUE(f.protocol.RegisterRead(c.reg, back));
        EXPECT_EQ(back[0], 0x5A) << int(c.reg);
    }
}

TEST(SimulatedMouse, RegisterWriteKeepsTheSectionCheckByteValid)
{
    MouseFixture f(StorageKind::Flash);
    // The 28-byte User section at 0x2000 is zeroed first, so its contents are known before the
    // write.
    auto user = f.mouse().memory().subspan(0x2000, 28);
    std::fill(user.begin(), user.end(), 0);
    const std::uint8_t cpi[] = {3, 0x04, 0x0F}; // current level, game-mode word
    EXPECT_TRUE(f.protocol.RegisterWrite(166, cpi));
    // Register 166 lies two bytes into the User section, so the first written byte lands at
    // user[2].
    EXPECT_EQ(user[2], 3);
    EXPECT_EQ(user[27], config::ComputeCheckByte(user));

    const std::uint8_t code[4] = {0x07, 0xD1, 0xF0, 0x20};
    EXPECT_TRUE(f.protocol.QuadRegisterWrite(127, code)); // combo key 1
    // The Vendor section is the first 164 bytes, with its check byte at 163.
    auto vendor = f.mouse().memory().subspan(0, 164);
    EXPECT_TRUE(std::equal(std::begin(code), std::end(code), vendor.begin() + 127));
    EXPECT_EQ(vendor[163], config::ComputeCheckByte(vendor));
}

TEST(SimulatedMouse, BlockWriteStoresOnlyTheAnnouncedLength)
{
    MouseFixture f;
    const std::uint8_t before = f.mouse().memory()[0x703];
    std::uint8_t three[] = {1, 2, 3};
    EXPECT_TRUE(f.protocol.BlockWrite(0x700, three));
    // A stray data report after the transfer changes nothing.
    const std::uint8_t stray[7] = {9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(f.traced.setFeature(f.link.getFeatureHandle(), dataReport(stray)));
    EXPECT_EQ(f.mouse().memory()[0x700], 1);
    EXPECT_EQ(f.mouse().memory()[0x702], 3);
    // 0x703 keeps its earlier byte even though the stray report carried seven bytes.
    EXPECT_EQ(f.mouse().memory()[0x703], before);
}

TEST(SimulatedMouse, RefusesUnknownCommandsAndTheChosenCommand)
{
    MouseFixture f;
    const HidHandle handle = f.link.setFeatureHandle();
    EXPECT_FALSE(f.traced.setFeature(handle, commandReport(static_cast<Command>(0x33))));
    EXPECT_FALSE(
        f.traced.setFeature(handle, commandReport(Command::RegisterWrite, 0, 10, 1, 2, 3, 4))); // n = 4
    // Of the three writes that follow, only the second is refused, and its byte never reaches
    // xdata.
    f.mouse().refuseCommand(2);
    EXPECT_TRUE(f.protocol.XDataWrite(1, 1));
    EXPECT_FALSE(f.protocol.XDataWrite(2, 2));
    EXPECT_TRUE(f.protocol.XDataWrite(3, 3));
    EXPECT_EQ(f.mouse().xdata()[2], 0);
}

TEST(SimulatedMouse, ResetTakesTheInterfacesAwayForTheRestartDelay)
{
    // The simulation reads time from now, so the test moves the clock by hand instead of sleeping.
    auto now = std::chrono::steady_clock::time_point{};
    SimulatedHidService sim([&] { return now; });
    sim.setResetDelay(std::chrono::milliseconds(2000));
    sim.addMouse(StorageKind::I2C, SimulatedMouse::blankMemory(StorageKind::I2C, 0x1111, 0x2222));
    sim.addInterface({"sim:keyboard", 0x1234, 0x5678, 8, 9});
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, 0x1111, 0x2222).found);
    testing::CountingPause pause;
    CommandProtocol protocol(link, pause);

    // A new product id written before the reset is what the restarted mouse enumerates with.
    const std::uint8_t pid[] = {0x33, 0x33};
    ASSERT_TRUE(protocol.BlockWrite(2, pid));
    EXPECT_TRUE(protocol.DeviceReset());
    EXPECT_EQ(sim.enumerate().size(), 1u);   // only the keyboard
    EXPECT_FALSE(protocol.DeviceQuery().ok); // the old handles are dead

    // One millisecond short of the 2000 ms delay the mouse is still gone. At the full delay the
    // keyboard and two mouse interfaces are listed.
    now += std::chrono::milliseconds(1999);
    EXPECT_EQ(sim.enumerate().size(), 1u);
    now += std::chrono::milliseconds(1);
    const auto back = sim.enumerate();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_FALSE(protocol.DeviceQuery().ok); // still dead after the mouse came back
    // Handles from before the reset stay dead until the link is cleared and the mouse is found
    // again, now under the product id 0x3333 written before the reset.
    link.invalidateAll();
    EXPECT_FALSE(FindDevice(sim, link, 0x1111, 0x2222).found);
    EXPECT_TRUE(FindDevice(sim, link, 0x1111, 0x3333).found);
    EXPECT_TRUE(protocol.DeviceQuery().ok);
}

TEST(SimulatedMouse, InputEventsReachEveryOpenVendorHandle)
{
    MouseFixture f;
    // A second handle on the same vendor interface gets its own copy of each input report.
    const OpenResult second = f.traced.open(SimulatedHidService::vendorInterfacePath(0));
    f.simulation.sendInputEvent(8);
    f.simulation.sendInputEvent(0);
    for (HidHandle handle : {f.link.inputHandle(), second.handle}) {
        std::uint8_t report[8] = {};
        ASSERT_EQ(f.traced.readInput(handle, report), 8);
        EXPECT_EQ(report[0], 0x42);
        EXPECT_EQ(report[3], 8);
        ASSERT_EQ(f.traced.readInput(handle, report), 8);
        EXPECT_EQ(report[3], 0);
    }
    // The traced service logs each read as input, then the handle, then the bytes. The last read
    // was the release on the second handle.
    EXPECT_EQ(f.trace.lines.back(), "input " + std::to_string(second.handle) + " 42 00 00 00 00 00 00 00");
    f.traced.close(second.handle);
}

TEST(SimulatedMouse, ReadBlockedOnTheMouseReturnsWhenItIsUnplugged)
{
    MouseFixture f;
    // readInput blocks on the untraced simulation until unplug makes it return -1.
    std::atomic<int> result{0};
    std::thread reader([&] {
        std::uint8_t report[8];
        result = f.simulation.readInput(f.link.inputHandle(), report);
    });
    f.simulation.unplug();
    reader.join();
    EXPECT_EQ(result, -1);
}

} // namespace
} // namespace tarvik::device
