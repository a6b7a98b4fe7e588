/*
 * Tests how FindDevice picks the mouse's vendor interface from the HID interfaces of a
 * SimulatedHidService and fills a DeviceLink with its set-feature, get-feature and input handles.
 * An interface is kept only when it has the startup ids and 8-byte feature reports and answers the
 * query and data-fetch probes. Handles of rejected or earlier interfaces are closed, which the
 * tests check through openHandleCount. A handle shared by two link fields closes only when both
 * let go, and dropping handles must unblock a thread reading input.
 */
#include "SimFixture.h"

#include <gtest/gtest.h>

namespace tarvik::device {
namespace {

using config::StorageKind;

// The ids searched for are the startup defaults' vendor and product id.
const std::uint16_t kVid = config::startupDefaults().ids.vendorId;
const std::uint16_t kPid = config::startupDefaults().ids.productId;

// An interface with ids other than the mouse's, with 8-byte feature reports by default.
HidInterfaceInfo keyboard(std::uint16_t featureLength = 8)
{
    return {"sim:keyboard", 0x1234, 0x5678, featureLength, 9};
}

TEST(Discovery, ChoosesTheVendorInterfaceNotThePlainMouseInterface)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    const FindResult result = FindDevice(sim, link, kVid, kPid);
    EXPECT_TRUE(result.found);
    EXPECT_TRUE(link.usable());
    // Set-feature and get-feature share one handle, and the input handle is the second open
    // handle.
    EXPECT_EQ(link.setFeatureHandle(), link.getFeatureHandle()); // one handle, both probes
    EXPECT_NE(link.inputHandle(), link.setFeatureHandle());
    EXPECT_EQ(link.featureReportByteLength(), 8);
    EXPECT_EQ(link.inputReportByteLength(), 8);
    EXPECT_EQ(sim.openHandleCount(), 2u); // nothing was opened on the plain interface and kept
}

TEST(Discovery, ProbesWithDeviceQueryThenDataFetch)
{
    testing::MouseFixture f; // its discovery cleared the trace; run it again to look
    // Clears the link so the traced search below opens and probes the interface again.
    f.link.invalidateAll();
    EXPECT_TRUE(FindDevice(f.traced, f.link, kVid, kPid).found);
    // One device-query send and its answer make up the whole probe trace.
    EXPECT_EQ(f.reports(),
              (std::vector<std::string>{"send 40 0D 00 00 00 00 00 00", "recv 41 12 3A C0 00 00 00 00"}));
}

TEST(Discovery, OtherIdsOrOtherReportLengthsAreNeverChosen)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    const HidHandle set = link.setFeatureHandle();
    const HidHandle input = link.inputHandle();

    sim.unplug();
    sim.addInterface(keyboard(8));                          // 8-byte feature reports, other ids
    // Matching ids are not enough: a 64-byte feature length also rules an interface out.
    sim.addInterface({"sim:same-ids", kVid, kPid, 64, 65}); // our ids, other feature length
    EXPECT_FALSE(FindDevice(sim, link, kVid, kPid).found);
    EXPECT_EQ(link.setFeatureHandle(), set); // untouched: the caller decides when to drop them
    EXPECT_EQ(link.getFeatureHandle(), set);
    EXPECT_EQ(link.inputHandle(), input);
    EXPECT_EQ(sim.openHandleCount(), 2u);
}

TEST(Discovery, RefusedQueryProbeLeavesSetFeatureHandleInvalid)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    link.invalidateAll(); // as a new search starts
    // Refusing one command fails the query probe, so only the data-fetch probe succeeds.
    sim.mouse().refuseCommand(1);
    EXPECT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    EXPECT_EQ(link.setFeatureHandle(), kInvalidHandle);
    EXPECT_NE(link.getFeatureHandle(), kInvalidHandle);
    // Without a set-feature handle the link reads as unusable, even though the get-feature handle
    // is set.
    EXPECT_FALSE(link.usable());
}

TEST(Discovery, InterfaceAnsweringNoProbeIsReleased)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    sim.mouse().refuseCommand(1);
    // With both probes failing, the vendor interface's feature handle is closed. found is still
    // true.
    sim.mouse().failDataReports(true);
    DeviceLink link(sim);
    EXPECT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    EXPECT_FALSE(link.usable());
    EXPECT_EQ(sim.openHandleCount(), 1u); // the input handle only
}

TEST(Discovery, LastMatchingInterfaceWinsAndEarlierHandlesAreReleased)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    sim.addMouse(StorageKind::Flash);
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    // Two open handles with two mice shows that the first mouse's handles were closed when the
    // second one matched.
    EXPECT_EQ(sim.openHandleCount(), 2u);
    testing::CountingPause pause;
    CommandProtocol protocol(link, pause);
    // The query answers with the later mouse's storage kind.
    EXPECT_EQ(protocol.DeviceQuery().storageKind(), StorageKind::Flash); // the second mouse
}

TEST(Discovery, RepeatedSearchesKeepOneSetOfHandles)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    // Repeating the search doesn't pile up handles, because each search replaces the previous
    // ones.
    EXPECT_EQ(sim.openHandleCount(), 2u);
    link.invalidateAll();
    EXPECT_EQ(sim.openHandleCount(), 0u);
}

TEST(Discovery, OpenIsRetriedOnce)
{
    for (unsigned failures : {1u, 2u}) {
        SimulatedHidService sim;
        sim.addMouse(StorageKind::I2C);
        // One failed open is retried and then succeeds; two failures give up on the interface.
        sim.failOpens(SimulatedHidService::vendorInterfacePath(0), failures);
        DeviceLink link(sim);
        EXPECT_EQ(FindDevice(sim, link, kVid, kPid).found, failures == 1) << failures;
    }
}

TEST(Discovery, PermissionDeniedIsReportedByPath)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    sim.denyPermission(SimulatedHidService::vendorInterfacePath(0));
    DeviceLink link(sim);
    const FindResult result = FindDevice(sim, link, kVid, kPid);
    EXPECT_FALSE(result.found);
    // A denied open puts the interface's path in permissionDenied and leaves the link without a
    // set-feature handle.
    EXPECT_EQ(result.permissionDenied, std::vector<std::string>{SimulatedHidService::vendorInterfacePath(0)});
    EXPECT_EQ(link.setFeatureHandle(), kInvalidHandle);
}

TEST(Discovery, CountsEveryOpenableInterfaceAndClosesThem)
{
    SimulatedHidService sim;
    EXPECT_EQ(CountHidInterfaces(sim), 0);
    sim.addInterface(keyboard());
    EXPECT_EQ(CountHidInterfaces(sim), 1);
    sim.addMouse(StorageKind::I2C);
    EXPECT_EQ(CountHidInterfaces(sim), 3); // keyboard, plain mouse, vendor interface
    sim.denyPermission("sim:keyboard");
    // An interface the user may not open is not counted.
    EXPECT_EQ(CountHidInterfaces(sim), 2);
    sim.unplug();
    EXPECT_EQ(CountHidInterfaces(sim), 0);
    // Counting opens each interface and closes it again.
    EXPECT_EQ(sim.openHandleCount(), 0u);
}

TEST(DeviceLink, SharedHandleIsReleasedOnceWhenLastFieldLetsGo)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);
    const HidHandle shared = link.setFeatureHandle();
    // Dropping one field of the shared handle keeps it open and usable through its value.
    link.replaceSetFeatureHandle(kInvalidHandle);
    EXPECT_EQ(sim.openHandleCount(), 2u); // still the get-feature handle
    std::uint8_t report[8] = {0x41};
    EXPECT_TRUE(sim.getFeature(shared, report));
    link.replaceGetFeatureHandle(kInvalidHandle);
    EXPECT_EQ(sim.openHandleCount(), 1u);
    EXPECT_FALSE(sim.getFeature(shared, report));
}

TEST(DeviceLink, BlockedInputReadReturnsWhenHandlesAreDropped)
{
    SimulatedHidService sim;
    sim.addMouse(StorageKind::I2C);
    DeviceLink link(sim);
    ASSERT_TRUE(FindDevice(sim, link, kVid, kPid).found);

    std::atomic<bool> sawEvent{false};
    std::thread listener([&] {
        std::uint8_t report[8];
        for (;;) {
            const HidHandle handle = link.inputHandle(); // read once per loop
            if (handle == kInvalidHandle)
                return;
            const int length = sim.readInput(handle, report);
            if (length < 0)
                return; // the handle went away under the read
            sawEvent = sawEvent || report[0] == 0x42;
        }
    });
    sim.sendInputEvent(1);
    // Waits until the listener has read an event starting with 0x42, so the drop below lands while
    // it is reading or looping.
    while (!sawEvent)
        std::this_thread::yield();
    link.invalidateAll();
    listener.join(); // returns whether the drop came before or during the read
    EXPECT_EQ(sim.openHandleCount(), 0u);
}

} // namespace
} // namespace tarvik::device
