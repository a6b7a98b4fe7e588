#include "device/hidapi/HidapiService.h"
#include "tests/common/TempFolder.h"

#include "device/Backends.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvik::device {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Feature reports 0x40 and 0x41, input report 0x42, seven data bytes each.
const Bytes kVendorDescriptor = {
    0x06, 0x00, 0xFF, // Usage Page (Vendor 0xFF00)
    0x09, 0x01,       // Usage (1)
    0xA1, 0x01,       // Collection (Application)
    0x75, 0x08,       //   Report Size (8)
    0x95, 0x07,       //   Report Count (7)
    0x85, 0x40,       //   Report ID (0x40)
    0xB1, 0x02,       //   Feature
    0x85, 0x41,       //   Report ID (0x41)
    0xB1, 0x02,       //   Feature
    0x85, 0x42,       //   Report ID (0x42)
    0x81, 0x02,       //   Input
    0xC0,             // End Collection
};

using tarvik::testing::UniqueFolder;

void writeFile(const fs::path& file, const Bytes& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// Report lengths from a fake sysfs tree

class SysfsDescriptorTest : public ::testing::Test
{
protected:

    fs::path descriptorFile(const std::string& node) const
    {
        return m_root.path() / "class" / "hidraw" / node / "device" / "report_descriptor";
    }

    UniqueFolder m_root{"tarvik-hidapi"};
};

TEST_F(SysfsDescriptorTest, ReadsTheLengthsOfTheNodesDescriptor)
{
    writeFile(descriptorFile("hidraw3"), kVendorDescriptor);
    writeFile(descriptorFile("hidraw4"), {0x75, 0x08, 0x95, 0x02, 0x81, 0x02}); // another node's

    const auto info = reportLengthsFromSysfs(m_root.path(), "/dev/hidraw3");
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_EQ(info->featureReportByteLength, 8);
    EXPECT_EQ(info->inputReportByteLength, 8);
}

TEST_F(SysfsDescriptorTest, UnusableDescriptorsGiveAnErrorNamingTheFile)
{
    writeFile(descriptorFile("hidraw5"), {0x05, 0x01, 0xA1, 0x01, 0x96, 0x01}); // cut inside an item
    fs::create_directories(descriptorFile("hidraw6"));                          // not a file
    writeFile(descriptorFile("hidraw7"), Bytes(70000, 0x00));                   // larger than any descriptor

    struct Case
    {
        const char* devicePath;
        Blame blame;
        bool namesFile;
    };
    const Case cases[] = {
        {"/dev/hidraw9", Blame::File, true},       // no such node in sysfs
        {"/dev/hidraw5", Blame::Device, true},     // does not parse
        {"/dev/hidraw6", Blame::File, true},       // cannot be read
        {"/dev/hidraw7", Blame::File, true},       // too large
        {"/dev/input/event3", Blame::User, false}, // not a hidraw node
        {"/dev/hidraw", Blame::User, false},       // no node number
        {"/dev/hidraw3x", Blame::User, false},     // not a node number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devicePath);
        const auto info = reportLengthsFromSysfs(m_root.path(), c.devicePath);
        ASSERT_FALSE(info.ok());
        EXPECT_EQ(info.error().blame, c.blame);
        if (c.namesFile) {
            EXPECT_NE(info.error().message.find("report_descriptor"), std::string::npos)
                << info.error().message;
        }
    }
}

TEST(PermissionHintTest, NamesThePathAndTheUdevRuleForTheIds)
{
    const std::string hint = permissionHint("/dev/hidraw3", 0x0A0B, 0x00C1);
    EXPECT_NE(hint.find("Cannot open /dev/hidraw3: permission denied"), std::string::npos);
    EXPECT_NE(hint.find("/etc/udev/rules.d/70-tarvik-mouse.rules"), std::string::npos);
    EXPECT_NE(
        hint.find(R"(KERNEL=="hidraw*", ATTRS{idVendor}=="0a0b", ATTRS{idProduct}=="00c1", TAG+="uaccess")"),
        std::string::npos)
        << hint;
}

// ---------------------------------------------------------------------------------------------
// The service on this machine's hidapi (which sees no HID devices here)

TEST(HidapiServiceTest, EnumerateListsOnlyEntriesWithAPath)
{
    HidapiService service;
    for (const auto& info : service.enumerate())
        EXPECT_FALSE(info.path.empty());
}

// hidapi 0.13 crashes when asked to open a node that is not a hidraw device, so these must be
// refused before hidapi sees them.
TEST(HidapiServiceTest, OpenRefusesWhatIsNotAHidrawNode)
{
    const UniqueFolder dir("tarvik-hidapi");
    writeFile(dir.path() / "file", {0x00});
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);

    struct Case
    {
        std::string path;
        OpenError error;
    };
    const Case cases[] = {
        {(dir.path() / "hidraw99").string(), OpenError::NotFound},
        {(dir.path() / "file" / "hidraw0").string(), OpenError::NotFound}, // a file where a folder should be
        {"", OpenError::NotFound},
        {dir.path().string(), OpenError::Other},
        {(dir.path() / "file").string(), OpenError::Other},
        {(dir.path() / "fifo").string(), OpenError::Other},
        {"/dev/null", OpenError::Other},
        {std::string("/dev/null\0x", 11), OpenError::Other},
    };
    HidapiService service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const OpenResult result = service.open(c.path);
        EXPECT_EQ(result.handle, kInvalidHandle);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.message.empty());
    }
}

TEST(HidapiServiceTest, UnknownHandlesFailAtOnce)
{
    HidapiService service;
    Bytes report = {0x40, 1, 2, 3, 4, 5, 6, 7};
    for (const HidHandle handle : {kInvalidHandle, HidHandle{1}, HidHandle{12345}}) {
        SCOPED_TRACE(handle);
        EXPECT_FALSE(service.setFeature(handle, report));
        EXPECT_FALSE(service.getFeature(handle, report));
        EXPECT_EQ(report, (Bytes{0x40, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(service.readInput(handle, report), -1); // at once: it must not wait for input
        service.close(handle);
    }
}

// ---------------------------------------------------------------------------------------------
// The handle logic over a scripted device

// One device the service opened. hidapi allows one call at a time on a device and none after
// hid_close; the fake records every breach of that.
struct FakeDevice
{
    std::atomic<int> callsInside{0};
};

struct FakeSystem
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Bytes> inputs;              // reports the mouse sends, to any reader
    bool readsFail = false;                // the mouse is unplugged
    std::map<std::uint8_t, Bytes> answers; // feature report answers by requested id
    int acceptedBytes = -1;                // what a feature send reports as sent; -1: all
    std::vector<Bytes> sent;               // feature reports received
    int failingOpen = 0;                   // the number of the open that fails; 0: none
    int opens = 0;
    int openDevices = 0;
    int readsWaiting = 0;
    int featuresDuringARead = 0; // feature exchanges answered while a read waited
    std::vector<std::string> faults;

    void fault(const std::string& what)
    {
        std::lock_guard lock(mutex);
        faults.push_back(what);
    }
};

FakeSystem* g_system = nullptr;

// Marks a call inside a device for its duration.
class Inside
{
public:
    explicit Inside(void* device) : m_device(*static_cast<FakeDevice*>(device))
    {
        if (m_device.callsInside.fetch_add(1) != 0)
            g_system->fault("two calls at once on one device");
    }
    ~Inside() { m_device.callsInside.fetch_sub(1); }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    FakeDevice& m_device;
};

void* fakeOpen(const std::string& path, OpenResult& failure)
{
    std::lock_guard lock(g_system->mutex);
    ++g_system->opens;
    if (path == "/fake/locked") {
        failure.error = OpenError::PermissionDenied;
        failure.message = "Permission denied";
        return nullptr;
    }
    if (path != "/fake/mouse") {
        failure.error = OpenError::NotFound;
        failure.message = "No such file or directory";
        return nullptr;
    }
    if (g_system->opens == g_system->failingOpen) {
        failure.error = OpenError::Other;
        failure.message = "Device or resource busy";
        return nullptr;
    }
    ++g_system->openDevices;
    return new FakeDevice;
}

void fakeClose(void* device)
{
    auto* fake = static_cast<FakeDevice*>(device);
    if (fake->callsInside != 0)
        g_system->fault("closed while a call was inside");
    delete fake;
    std::lock_guard lock(g_system->mutex);
    --g_system->openDevices;
}

int fakeReadTimeout(void* device, std::uint8_t* data, std::size_t length, int milliseconds)
{
    Inside inside(device);
    std::unique_lock lock(g_system->mutex);
    ++g_system->readsWaiting;
    g_system->changed.notify_all();
    g_system->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [] { return g_system->readsFail || !g_system->inputs.empty(); });
    --g_system->readsWaiting;
    if (g_system->readsFail)
        return -1;
    if (g_system->inputs.empty())
        return 0;
    const Bytes report = g_system->inputs.front();
    g_system->inputs.pop_front();
    const std::size_t n = std::min(length, report.size());
    std::copy_n(report.begin(), n, data);
    return static_cast<int>(n);
}

int fakeSendFeatureReport(void* device, const std::uint8_t* data, std::size_t length)
{
    Inside inside(device);
    std::this_thread::sleep_for(20us); // a transfer takes a while
    std::lock_guard lock(g_system->mutex);
    g_system->sent.emplace_back(data, data + length);
    return g_system->acceptedBytes < 0 ? static_cast<int>(length) : g_system->acceptedBytes;
}

int fakeGetFeatureReport(void* device, std::uint8_t* data, std::size_t length)
{
    Inside inside(device);
    std::this_thread::sleep_for(20us);
    std::lock_guard lock(g_system->mutex);
    if (g_system->readsWaiting > 0)
        ++g_system->featuresDuringARead;
    const auto it = g_system->answers.find(data[0]);
    if (it == g_system->answers.end())
        return -1;
    const std::size_t n = std::min(length, it->second.size());
    std::copy_n(it->second.begin(), n, data);
    return static_cast<int>(n);
}

const HidapiCalls kFakeCalls{&fakeOpen, &fakeClose, &fakeReadTimeout, &fakeSendFeatureReport,
                             &fakeGetFeatureReport};

class FakeDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_system = &m_system;
        m_service.emplace(kFakeCalls);
        m_handle = openMouse();
    }

    void TearDown() override
    {
        m_service.reset();
        EXPECT_EQ(m_system.openDevices, 0) << "devices left open";
        EXPECT_EQ(m_system.faults, std::vector<std::string>{});
        g_system = nullptr;
    }

    HidHandle openMouse()
    {
        const OpenResult result = m_service->open("/fake/mouse");
        EXPECT_EQ(result.error, OpenError::None) << result.message;
        EXPECT_NE(result.handle, kInvalidHandle);
        return result.handle;
    }

    void waitForWaitingRead()
    {
        std::unique_lock lock(m_system.mutex);
        ASSERT_TRUE(m_system.changed.wait_for(lock, 5s, [&] { return m_system.readsWaiting > 0; }));
    }

    void sendInput(const Bytes& report)
    {
        std::lock_guard lock(m_system.mutex);
        m_system.inputs.push_back(report);
        m_system.changed.notify_all();
    }

    // A thread blocked in readInput on the handle; `result` is valid once it is joined.
    std::thread startRead(HidHandle handle, int& result)
    {
        HidapiService* service = &*m_service;
        return std::thread([service, handle, &result] {
            Bytes report(64, 0);
            result = service->readInput(handle, report);
        });
    }

    FakeSystem m_system;
    std::optional<HidapiService> m_service;
    HidHandle m_handle = kInvalidHandle;
};

TEST_F(FakeDeviceTest, HandlesAreNeverReusedAndCloseReleasesTheDevices)
{
    const HidHandle second = openMouse();
    EXPECT_NE(second, m_handle);

    m_service->close(m_handle);
    m_service->close(second);
    EXPECT_EQ(m_system.openDevices, 0);
    m_service->close(second); // again: ignored

    const HidHandle third = openMouse();
    EXPECT_NE(third, m_handle);
    EXPECT_NE(third, second);
    Bytes report = {0x40, 0, 0};
    EXPECT_EQ(m_service->readInput(m_handle, report), -1);
    EXPECT_FALSE(m_service->setFeature(second, report));
    EXPECT_TRUE(m_service->setFeature(third, report));
}

TEST_F(FakeDeviceTest, OpenFailuresKeepTheirKindAndLeaveNothingOpen)
{
    const OpenResult locked = m_service->open("/fake/locked");
    EXPECT_EQ(locked.error, OpenError::PermissionDenied);
    EXPECT_EQ(locked.handle, kInvalidHandle);
    EXPECT_EQ(locked.message, "Permission denied");
    EXPECT_EQ(m_service->open("/fake/gone").error, OpenError::NotFound);

#ifdef __linux__
    // Each handle opens the node twice there; the second open failing must close the first.
    m_service->close(m_handle);
    m_system.failingOpen = m_system.opens + 2;
    const OpenResult busy = m_service->open("/fake/mouse");
    EXPECT_EQ(busy.error, OpenError::Other);
    EXPECT_EQ(busy.message, "Device or resource busy");
    EXPECT_EQ(m_system.openDevices, 0);
#endif
}

TEST_F(FakeDeviceTest, ReadInputWaitsForTheNextReport)
{
    int result = 0;
    std::thread reader = startRead(m_handle, result);
    waitForWaitingRead();
    std::this_thread::sleep_for(150ms); // past one read slice: the read must keep waiting
    sendInput({0x42, 1, 2, 3, 4, 5, 6, 7});
    reader.join();
    EXPECT_EQ(result, 8);

    Bytes small(3, 0);
    sendInput({0x42, 9, 8, 7, 6, 5, 4, 3});
    EXPECT_EQ(m_service->readInput(m_handle, small), 3); // never past the buffer
    EXPECT_EQ(small, (Bytes{0x42, 9, 8}));
}

TEST_F(FakeDeviceTest, CloseEndsAWaitingReadAndTheDeviceClosesAfterIt)
{
    int result = 0;
    std::thread reader = startRead(m_handle, result);
    waitForWaitingRead();

    const auto closedAt = std::chrono::steady_clock::now();
    m_service->close(m_handle);
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, 1s);
    EXPECT_EQ(m_system.openDevices, 0);
}

TEST_F(FakeDeviceTest, AFailingDeviceEndsTheRead)
{
    m_system.readsFail = true;
    Bytes report(8, 0);
    EXPECT_EQ(m_service->readInput(m_handle, report), -1);
}

TEST_F(FakeDeviceTest, DestroyingTheServiceEndsWaitingReadsAndClosesEverything)
{
    openMouse();
    int result = 0;
    std::thread reader = startRead(m_handle, result);
    waitForWaitingRead();
    m_service.reset();
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(m_system.openDevices, 0);
}

TEST_F(FakeDeviceTest, GetFeatureLeavesNoStaleBytesAfterAShortAnswer)
{
    m_system.answers[0x40] = {0x40, 1, 2, 3};
    m_system.answers[0x00] = {0x77, 5, 6}; // without report ids byte 0 is not the device's

    struct Case
    {
        std::uint8_t id;
        bool ok;
        Bytes expected;
    };
    const Case cases[] = {
        {0x40, true, {0x40, 1, 2, 3, 0, 0, 0, 0}},
        {0x00, true, {0x00, 5, 6, 0, 0, 0, 0, 0}},
        {0x41, false, {0x41, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}}, // refused: left as given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        Bytes report(8, 0xEE);
        report[0] = c.id;
        EXPECT_EQ(m_service->getFeature(m_handle, report), c.ok);
        EXPECT_EQ(report, c.expected);
    }
    Bytes empty;
    EXPECT_FALSE(m_service->getFeature(m_handle, empty));
}

TEST_F(FakeDeviceTest, SetFeatureSucceedsOnlyWhenTheWholeReportWasSent)
{
    const Bytes report = {0x40, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(m_service->setFeature(m_handle, report));
    ASSERT_EQ(m_system.sent.size(), 1u);
    EXPECT_EQ(m_system.sent[0], report);

    m_system.acceptedBytes = 4;
    EXPECT_FALSE(m_service->setFeature(m_handle, report));
    m_system.acceptedBytes = -1;
    EXPECT_FALSE(m_service->setFeature(m_handle, Bytes{}));
}

// The fake records any overlap of calls on one device (checked in TearDown).
TEST_F(FakeDeviceTest, FeatureExchangesFromManyThreadsNeverOverlapAReadOrEachOther)
{
    m_system.answers[0x41] = {0x41, 1, 2, 3, 4, 5, 6, 7};
    int result = 0;
    std::thread reader = startRead(m_handle, result);
    waitForWaitingRead();

    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                Bytes report = {0x41, 0, 0, 0, 0, 0, 0, 0};
                if (!m_service->getFeature(m_handle, report) || !m_service->setFeature(m_handle, report))
                    ++failures;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures, 0);
    m_service->close(m_handle);
    reader.join();
    EXPECT_EQ(result, -1);
}

#ifdef __linux__
// Feature exchanges use their own open of the node there, so a waiting read does not hold them up
// (sharing one would cost up to a read slice, 100 ms, each).
TEST_F(FakeDeviceTest, FeatureExchangesDoNotWaitForAPendingRead)
{
    m_system.answers[0x41] = {0x41, 1, 2, 3, 4, 5, 6, 7};
    int result = 0;
    std::thread reader = startRead(m_handle, result);
    waitForWaitingRead();

    for (int i = 0; i < 40; ++i) {
        Bytes report = {0x41, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_TRUE(m_service->getFeature(m_handle, report));
    }
    // Exchanges that waited for the read would each come between two of its slices, never during one.
    EXPECT_GT(m_system.featuresDuringARead, 0);
    m_service->close(m_handle);
    reader.join();
}
#endif

} // namespace
} // namespace tarvik::device
