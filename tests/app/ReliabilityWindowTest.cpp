// The window's whole writes against a mouse that misbehaves: they are verified as the command
// line's are, a backup is always kept first, and faults come from the simulator panel too.
#include "app/pages/Pages.h"
#include "common/Hex.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
        EXPECT_EQ(
            std::ranges::count(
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

// The partial edits of the window with each fault at a stride of the edit's reports. Each run ends
// in one of two ways: no message and the mouse holds what a fault-free run leaves; or a message and
// a mouse whose every section and piece is as it was or as the fault-free run leaves it (or a
// backup the edit made brings it back).
class PartialEditWindowSweep : public ReliabilityWindow
{
protected:
    // Reports of each fault's kind since the last `resetCounts`, from the trace lines.
    struct Counts
    {
        unsigned reports = 0, commands = 0, dataReports = 0, fetched = 0;
        unsigned of(FaultKind kind) const
        {
            constexpr unsigned Counts::*kBy[] = {&Counts::reports, &Counts::commands, &Counts::dataReports,
                                                 &Counts::fetched};
            return this->*kBy[static_cast<std::size_t>(kind)];
        }
    };

    struct Edit
    {
        const char* name;
        std::function<void()> open;  // to the page, the edit made in memory: sends nothing that matters
        std::function<void()> write; // the click that writes to the mouse
    };
    enum Outcome { Exact, Restorable, Other, kOutcomeCount };

    // A window on a fresh mouse, read: the first run of an edit makes it, the others reuse it.
    void connect()
    {
        window.reset();
        m_traced.reset();
        SimulatedHidService& sim = plugIn(kBefore);
        m_traced = std::make_unique<device::TracingHidService>(sim, [this](std::string_view line) {
            const bool fetch = line.starts_with("recv");
            const bool command = !fetch && line.find(" 40 ") == line.find(' ', 5);
            ++m_counts.reports;
            m_counts.fetched += fetch ? 1 : 0;
            m_counts.commands += command ? 1 : 0;
            m_counts.dataReports += command ? 0 : 1;
        });
        window = std::make_unique<MainWindow>(*m_traced, Timings{}.scaled(0.01), StorageKind::I2C);
        addPageModules(*window);
        QObject::connect(window.get(), &MainWindow::imageShown, window.get(), [this] { ++m_imagesShown; });
        ASSERT_TRUE(window->FormCreate().ok());
        runUntilConnected();
    }
    // The memory before given back to the mouse, which the window then reads: plugged in again
    // when the last run's fault unplugged it (once the window has seen it go).
    void resetMouse()
    {
        std::ranges::copy(kBefore, m_sim->mouse().memory().begin());
        const int shown = m_imagesShown;
        if (m_sim->enumerate().empty()) {
            windowtest::runUntil([this] { return !window->state().deviceStorageKind; });
            m_sim->replug();
        } else {
            window->Btn_Read();
        }
        windowtest::runUntil([&] { return m_imagesShown > shown && !window->state().refreshing; });
    }

    // One run of `edit` on the mouse as it was before, with `fault` injected just before the
    // writing click (none for the count); the mouse's memory afterwards.
    std::vector<std::uint8_t> runEdit(const Edit& edit, std::optional<SimFault> fault,
                                      Counts* counted = nullptr)
    {
        if (window)
            resetMouse();
        else
            connect();
        EXPECT_TRUE(window->state().deviceStorageKind && !window->state().errorPageShown) << "not read";
        edit.open();
        messages.clear();
        m_counts = {};
        if (fault)
            m_sim->injectFaults(std::span(&*fault, 1));
        edit.write();
        if (counted)
            *counted = m_counts;
        const auto memory = m_sim->mouse().memory();
        return {memory.begin(), memory.end()};
    }

    // The address ranges of the memory an edit may change as a whole: the sections and the pieces.
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> regions()
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const config::SectionLayout& section : config::kSections)
            found.emplace_back(section.i2cAddress, section.size);
        for (std::size_t piece = 0; piece < config::kPieceCount; ++piece)
            if (const auto at = config::pieceLocation(static_cast<config::Piece>(piece), StorageKind::I2C))
                found.emplace_back(at->address, at->size);
        return found;
    }

    Outcome outcomeOf(const std::vector<std::uint8_t>& memory, const std::vector<std::uint8_t>& target)
    {
        if (messages.empty())
            return memory == target ? Exact : Other;
        std::vector<bool> covered(memory.size(), false);
        bool whole = true;
        for (const auto& [address, size] : regions()) {
            const auto in = [&](const std::vector<std::uint8_t>& bytes) {
                return std::equal(memory.begin() + address, memory.begin() + address + size,
                                  bytes.begin() + address);
            };
            whole = whole && (in(kBefore) || in(target));
            std::fill_n(covered.begin() + address, size, true);
        }
        for (std::size_t i = 0; i < memory.size(); ++i)
            whole = whole && (covered[i] || memory[i] == kBefore[i] || memory[i] == target[i]);
        if (whole)
            return Restorable;
        // A backup the edit made, loaded into the mouse plugged in again.
        const auto made = backups();
        if (made.size() != 1 || contentOf(made[0]) != kBefore)
            return Other;
        window.reset();
        m_sim->replug();
        device::DeviceLink link(*m_sim);
        device::testing::CountingPause pause;
        device::CommandProtocol protocol(link, pause);
        const auto ids = config::startupDefaults().ids;
        const auto backup = config::readProfileFile(made[0], StorageKind::I2C);
        fs::remove(made[0]);
        if (!device::FindDevice(*m_sim, link, ids.vendorId, ids.productId).found || !backup ||
            !session::writeImageVerified(protocol, *backup).ok())
            return Other;
        return std::ranges::equal(m_sim->mouse().memory(), kBefore) ? Restorable : Other;
    }

    // The addresses where `memory` differs from `target` or from the memory before.
    std::string differences(const std::vector<std::uint8_t>& memory,
                            const std::vector<std::uint8_t>& target) const
    {
        std::string text;
        for (std::size_t i = 0; i < memory.size(); ++i)
            if (memory[i] != target[i] || memory[i] != kBefore[i])
                text +=
                    " " + std::to_string(i) + ": " + hexBytes(std::array{kBefore[i], target[i], memory[i]});
        return text;
    }

    // `edit` fault-free, then with each fault kind at a stride of the reports of that kind the
    // fault-free run made; prints the outcome table's rows and fails on an outcome of neither kind.
    void sweep(const Edit& edit)
    {
        constexpr unsigned kCasesPerFault = 9;
        std::printf("%-30s %-8s %6s %18s %6s\n", "operation", "fault", "exact", "failed-restorable", "other");
        Counts counts;
        const std::vector<std::uint8_t> target = runEdit(edit, std::nullopt, &counts);
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(target, kBefore) << "the edit changes nothing";
        for (const fs::path& made : backups())
            fs::remove(made);
        for (FaultKind kind : {FaultKind::Unplug, FaultKind::Refuse, FaultKind::Drop, FaultKind::Garbage}) {
            int outcomes[kOutcomeCount] = {};
            const unsigned count = counts.of(kind); // none: the edit makes no report of the kind
            const unsigned stride = std::max(1u, count / kCasesPerFault);
            for (unsigned at = 1; at <= count; at = at == count ? count + 1 : std::min(at + stride, count)) {
                const SimFault fault{kind, at};
                const std::vector<std::uint8_t> memory = runEdit(edit, fault);
                const Outcome outcome = outcomeOf(memory, target);
                ++outcomes[outcome];
                for (const fs::path& made : backups())
                    fs::remove(made);
                EXPECT_NE(outcome, Other)
                    << device::simFaultText(fault)
                    << ", message: " << (messages.empty() ? "none" : messages.front())
                    << "\nthe mouse holds (address: before, fault-free, now):" << differences(memory, target);
            }
            const std::string faultName = device::simFaultText({kind, 1});
            std::printf("%-30s %-8s %6d %18d %6d\n", edit.name,
                        faultName.substr(0, faultName.find('@')).c_str(), outcomes[Exact],
                        outcomes[Restorable], outcomes[Other]);
        }
    }

    void click(const char* name) { windowtest::clickLabel(*window, QLatin1String(name)); }
    // The key page's button 2 given the middle key through its menus.
    void changeKey2ToMiddle()
    {
        click("Key2");
        hover("Key_Standard");
        hover("Key_Middle");
        click("Key_Middle");
    }
    void hover(const char* name)
    {
        auto* label = window->control<HoverLabel>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        const QPointF inside(2, 2);
        QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
        QApplication::sendEvent(label, &enter);
    }

    const std::vector<std::uint8_t> kBefore = config::factoryFreshImage(StorageKind::I2C).bytes;
    Counts m_counts;
    int m_imagesShown = 0;
    std::unique_ptr<device::TracingHidService> m_traced; // outlives the window, after the mouse
};

// A key change whose poke keeps its temporary profile value (the real one refused at every try):
// the message names a backup of the memory as it was before, and Undo writes it back.
TEST_F(PartialEditWindowSweep, AFailedChangeOffersTheMemoryBeforeAsUndo)
{
    connect();
    // Commands: the profile block write and its read-back, two reads of the User section, the
    // poke's temporary value, then its real value three times.
    const SimFault refused[] = {{FaultKind::Refuse, 6}, {FaultKind::Refuse, 7}, {FaultKind::Refuse, 8}};
    m_sim->injectFaults(refused);
    std::vector<std::string> offered;
    setChoiceHook([&offered](const QString& text) {
        offered.push_back(text.toStdString());
        return offered.size() == 1; // Undo taken; the Undo's own message offers Undo again
    });
    changeKey2ToMiddle();
    setChoiceHook({});
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0].find("did not accept the profile selection"), std::string::npos) << offered[0];
    const auto made = backups();
    ASSERT_EQ(made.size(), 2u); // the one offered, and the Undo's own of the memory it replaced
    const auto kept = std::ranges::find_if(
        made, [&](const fs::path& path) { return offered[0].find(path.string()) != std::string::npos; });
    ASSERT_NE(kept, made.end()) << "the message names no backup";
    EXPECT_EQ(contentOf(*kept), kBefore);
    EXPECT_TRUE(std::ranges::equal(m_sim->mouse().memory(), kBefore));
}

TEST_F(PartialEditWindowSweep, KeyPageButtonChange)
{
    sweep({"key page: Key2 to Middle Key", [] {}, [this] { changeKey2ToMiddle(); }});
}

TEST_F(PartialEditWindowSweep, MacroAddedToTheMouse)
{
    sweep({"macro page: add to mouse",
           [this] {
               click("Btn_Macro_1");
               window->control<QListWidget>(QStringLiteral("LB_PCMacroName"))->setCurrentRow(0);
           },
           [this] { click("Btn_AddMacro"); }});
}

TEST_F(PartialEditWindowSweep, GunConfirm)
{
    sweep({"gun page: Confirm",
           [this] {
               click("Btn_Switch_1");
               click("Key4");
               click("Key_FireMacro");
               click("Btn_Fire3");
               auto* y = window->control<QLineEdit>(QStringLiteral("Edt_FireY1"));
               y->selectAll();
               QTest::keyClicks(y, QStringLiteral("9"));
           },
           [this] { click("Btn_FireConfirm"); }});
}

TEST_F(PartialEditWindowSweep, CpiLevelValue)
{
    sweep({"advanced page: CPI level 3", [this] { click("Btn_Adv_1"); }, [this] { click("Img_DPI3_7"); }});
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
