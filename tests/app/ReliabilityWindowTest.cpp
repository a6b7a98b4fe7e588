// The window's whole writes against a mouse that misbehaves: they are verified as the command
// line's are, a backup is always kept first, and faults come from the simulator panel too.
#include "app/pages/Pages.h"
#include "transfer/ImageOperations.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SimulatorPanel.h"
#include "config/FactoryImages.h"
#include "config/ProfileFile.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/common/TempFolder.h"

#include "../device/SimFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tarvik::ui {
namespace {

namespace fs = std::filesystem;
using config::StorageKind;
using device::FaultKind;
using device::SimFault;
using device::SimulatedHidService;

class ReliabilityWindow : public testing::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        m_programData.emplace();
        setMessageHook([this](const QString& text) { messages.push_back(text.toStdString()); });
    }
    void TearDown() override
    {
        window.reset();
        setMessageHook({});
        m_programData.reset();
        ::unsetenv("XDG_DATA_HOME");
        TempFolderTest::TearDown();
    }
    std::filesystem::path base() const override { return inMemoryBase(); }

    // A window connected to a simulated mouse that holds `memory`.
    void startConnected(SimulatedHidService& simulation)
    {
        window = std::make_unique<MainWindow>(simulation, Timings{}.scaled(0.01));
        addPageModules(*window);
        ASSERT_TRUE(window->FormCreate());
        runUntilConnected();
        ASSERT_FALSE(window->state().errorPageShown);
        messages.clear();
    }
    void runUntilConnected()
    {
        for (int i = 0; i < 400; ++i) {
            if (window->state().deviceStorageKind && !window->state().refreshing &&
                !window->state().errorPageShown)
                return;
            QTest::qWait(5);
        }
    }
    // "Reset": factory image 1 into the mouse, with the restart and the read after it (all within
    // the click).
    void clickReset()
    {
        auto* confirm = window->control<HoverLabel>(QStringLiteral("Btn_Confirm1_1"));
        ASSERT_NE(confirm, nullptr);
        emit confirm->clicked();
    }
    std::vector<fs::path> backups() const
    {
        std::vector<fs::path> found;
        const fs::path backupFolder = session::backupFolder();
        if (fs::exists(backupFolder))
            for (const auto& entry : fs::directory_iterator(backupFolder))
                found.push_back(entry.path());
        return found;
    }
    bool saidDifferent() const
    {
        return std::ranges::any_of(
            messages, [](const std::string& m) { return m.find("does not match") != std::string::npos; });
    }

    // A fresh simulated "I2C" mouse holding `memory` (the window of an earlier one goes first).
    SimulatedHidService& plugIn(const std::vector<std::uint8_t>& memory)
    {
        window.reset();
        m_sim = std::make_unique<SimulatedHidService>();
        m_sim->setResetDelay(std::chrono::milliseconds(5));
        m_sim->addMouse(StorageKind::I2C, memory);
        return *m_sim;
    }

    std::unique_ptr<SimulatedHidService> m_sim; // outlives the window
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> messages;
    std::optional<windowtest::FreshDataFolder> m_programData;
};

const std::vector<std::uint8_t> kImage1 = config::factoryImageFor(StorageKind::I2C, 1).bytes;
const std::vector<std::uint8_t> kImage2 = config::factoryImageFor(StorageKind::I2C, 2).bytes;
// Data reports of the backup before a whole write of an "I2C" mouse: two whole reads (query, 293
// fetches, query).
constexpr unsigned kBackupDataReports = 2 * (1 + 293 + 1);
constexpr unsigned kWriteDataReports = 293;

TEST_F(ReliabilityWindow, AReportLostDuringResetIsWrittenAgain)
{
    SimulatedHidService& sim = plugIn(kImage2);
    startConnected(sim);
    const SimFault lost{FaultKind::Drop, kBackupDataReports + 1}; // the first chunk of the write
    sim.injectFaults(std::span(&lost, 1));
    clickReset();
    EXPECT_FALSE(saidDifferent());
    EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), kImage1));
    EXPECT_EQ(window->state().deviceImage.bytes, kImage1);
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(contentOf(backups()[0]), kImage2);
}

TEST_F(ReliabilityWindow, AWriteThatStillDiffersIsReportedAndTheMouseIsNotRestarted)
{
    // Reset and Load write the image the same way; both are checked.
    const fs::path profile = folder / "image1.bin";
    ASSERT_TRUE(config::writeProfileFile(profile, config::factoryImageFor(StorageKind::I2C, 1)));
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "Load" : "Reset");
        SimulatedHidService& sim = plugIn(kImage2);
        startConnected(sim);
        // The first chunk of each of the two attempts is lost.
        const SimFault lost[] = {{FaultKind::Drop, kBackupDataReports + 1},
                                 {FaultKind::Drop, kBackupDataReports + 2 * kWriteDataReports + 1}};
        sim.injectFaults(lost);
        if (load) {
            setFileHook([&profile] { return QString::fromStdString(profile.string()); });
            window->loadButtonClicked();
            setFileHook({});
        } else {
            clickReset();
        }
        EXPECT_TRUE(saidDifferent()) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(std::ranges::count(
                      messages, std::string("No Device Found\rPlease check your device is attached to USB port")),
                  0)
            << "restarted";
        // The screen shows what the mouse holds.
        EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), window->state().deviceImage.bytes));
    }
}

TEST_F(ReliabilityWindow, TheReadAfterTheRestartIsComparedWithWhatWasWritten)
{
    SimulatedHidService& sim = plugIn(kImage2);
    startConnected(sim);
    // Fetched reports: the backup's 590 and the read-back's 293, then the search and the identity
    // after the restart; report 1000 lies inside the whole read that follows.
    const SimFault damaged{FaultKind::Garbage, 1000};
    sim.injectFaults(std::span(&damaged, 1));
    clickReset();
    EXPECT_TRUE(saidDifferent());
    EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), kImage1));
}

TEST_F(ReliabilityWindow, TheSimulatorPanelMakesFaults)
{
    SimulatedHidService& sim = plugIn(kImage1);
    device::DeviceLink link(sim);
    device::testing::CountingPause pause;
    device::CommandProtocol protocol(link, pause);
    const auto ids = config::startupDefaults().ids;
    ASSERT_TRUE(device::FindDevice(sim, link, ids.vendorId, ids.productId).found);

    SimulatorPanel panel(sim, nullptr);
    auto* faults = panel.findChild<QLineEdit*>(QStringLiteral("edt_SimFaults"));
    auto* make = panel.findChild<QPushButton*>(QStringLiteral("btn_SimFaults"));
    auto* status = panel.findChild<QLabel*>(QStringLiteral("lbl_SimStatus"));
    ASSERT_TRUE(faults && make && status);
    faults->setText(QStringLiteral("melt@1"));
    make->click();
    EXPECT_TRUE(status->text().contains(QStringLiteral("Invalid simulated fault")));
    faults->setText(QStringLiteral("refuse@2"));
    make->click();
    EXPECT_EQ(status->text(), QStringLiteral("Faults to come: refuse@2"));
    // The second command from now is refused, once.
    EXPECT_TRUE(protocol.DeviceQuery().ok);
    EXPECT_FALSE(protocol.DeviceQuery().ok);
    EXPECT_TRUE(protocol.DeviceQuery().ok);
}

// Reset with each fault at every 211th report: a backup of the memory before, a message or a mouse
// that holds image 1, and the backup loaded afterwards brings the memory back byte for byte.
TEST_F(ReliabilityWindow, ResetSweep)
{
    constexpr unsigned kReports = 2 * kBackupDataReports + 3 * kWriteDataReports; // roughly all of them
    for (FaultKind kind : {FaultKind::Unplug, FaultKind::Refuse, FaultKind::Drop, FaultKind::Garbage}) {
        for (unsigned at = 1; at < kReports; at += 211) {
            const SimFault fault{kind, at};
            SCOPED_TRACE(device::simFaultText(fault));
            SimulatedHidService& sim = plugIn(kImage2);
            startConnected(sim);
            sim.injectFaults(std::span(&fault, 1));
            clickReset();
            const bool kept = std::ranges::equal(sim.mouse().memory(), kImage1);
            EXPECT_TRUE(kept || !messages.empty());
            const auto made = backups();
            if (made.empty()) {
                EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), kImage2)) << "written without a backup";
            } else {
                ASSERT_EQ(made.size(), 1u);
                EXPECT_EQ(contentOf(made[0]), kImage2);
                // The mouse plugged in again and the backup loaded.
                window.reset();
                sim.replug();
                device::DeviceLink link(sim);
                device::testing::CountingPause pause;
                device::CommandProtocol protocol(link, pause);
                const auto ids = config::startupDefaults().ids;
                ASSERT_TRUE(device::FindDevice(sim, link, ids.vendorId, ids.productId).found);
                const auto backup = config::readProfileFile(made[0], StorageKind::I2C);
                ASSERT_TRUE(backup);
                EXPECT_TRUE(session::writeImageVerified(protocol, *backup));
                EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), kImage2));
                fs::remove(made[0]);
            }
            window.reset();
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
