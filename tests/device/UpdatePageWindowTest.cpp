// The window against the simulated mouse: the mouse's own CPI and profile keys followed on screen,
// and the update page that programs patch code. The reports the mouse receives are the oracle.
#include "app/pages/Pages.h"
#include "transfer/ImageOperations.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "config/PatchCode.h"
#include "device/Trace.h"
#include "device/sim/SimFaults.h"
#include "device/sim/SimulatedHidService.h"
#include "device/ui/UpdatePageView.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace tarvik::ui {
namespace {

using config::StorageKind;
using device::SimulatedHidService;

// Records the refreshes the listener asks of the page modules, in order.
class RecordingModule final : public PageModule
{
public:
    explicit RecordingModule(std::vector<std::string>& log) : m_log(log) {}
    void build(PageHost&) override {}
    void applyLayout(PageHost&) override {}
    void refresh(PageHost&, RefreshStep step) override
    {
        if (step == RefreshStep::CurrentProfile)
            m_log.push_back("profile");
    }
    void refreshCurrentCpi(PageHost&) override { m_log.push_back("cpi"); }

private:
    std::vector<std::string>& m_log;
};

class UpdatePageWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        device::ui::setPatchFileHook([this] { return chosenFile; });
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        device::ui::setPatchFileHook({});
    }

    // Creates the window expecting the first mouse's kind of memory and waits until it is read.
    void start(Timings timings = Timings{}.scaled(0.01))
    {
        makeWindow(sim.mouse().storageKind(), timings);
        window->addModule(std::make_unique<RecordingModule>(refreshes));
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
        runUntil([this] { return connected(); });
        ASSERT_FALSE(window->state().errorPageShown);
        refreshes.clear();
        messages.clear();
        clearTrace();
    }

    // Runs events until `done` holds; programming the mouse takes longer than other waits.
    template <typename Done>
    void runUntil(Done done)
    {
        WindowTest::runUntil(done, 2000);
    }

    // The commands sent after the backup, which comes first: the whole memory read twice (a device
    // query before and after each read of its 2048-byte blocks).
    std::vector<std::string> commandsAfterBackup(StorageKind kind)
    {
        std::vector<std::string> read = {"40 0D 00 00 00 00 00 00"};
        const int blocks = kind == StorageKind::I2C ? 1 : 32;
        for (int block = 0; block < blocks; ++block)
            read.push_back("40 09 " + hexNumber(static_cast<std::uint32_t>(8 * block), 2) +
                           " 00 08 00 00 00");
        read.push_back("40 0D 00 00 00 00 00 00");
        std::vector<std::string> commands = trace.commands();
        for (int copy = 0; copy < 2; ++copy) {
            const bool matches =
                commands.size() >= read.size() && std::equal(read.begin(), read.end(), commands.begin());
            EXPECT_TRUE(matches) << "backup read " << copy + 1;
            if (!matches)
                return {};
            commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(read.size()));
        }
        return commands;
    }

    QString caption(const QString& name) const { return window->control<QLabel>(name)->text(); }

    std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = folder() / name;
        EXPECT_TRUE(writeFileAtomically(path, bytes));
        return path.string();
    }

    std::size_t backupCount() const
    {
        const auto folder = session::backupFolder();
        if (!std::filesystem::exists(folder))
            return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::vector<std::string> refreshes;
    QString chosenFile;
};

const QString kNoDevice = QStringLiteral("No Device Found\rPlease check your device is attached to USB port");
const QString kProgrammed =
    QStringLiteral("Patch code programmed; your previous configuration was saved to ");

// --- The mouse's own keys ---------------------------------------------------------------------

TEST_F(UpdatePageWindowTest, CpiAndProfileKeysGiveTheirRefreshesInOrder)
{
    sim.addMouse(StorageKind::I2C);
    start();
    for (std::uint8_t event : {1, 4, 8, 0})
        sim.sendInputEvent(event);
    runUntil([this] { return refreshes.size() >= 3; });
    EXPECT_EQ(refreshes, (std::vector<std::string>{"cpi", "cpi", "profile"}));
    // Each CPI refresh read the one byte at 166, the profile refresh the one at 164; nothing was
    // written.
    EXPECT_EQ(sentReports(), (std::vector<std::string>{"40 09 00 A6 00 01 00 00", "40 09 00 A6 00 01 00 00",
                                                       "40 09 00 A4 00 01 00 00"}));

    // An unknown event sets no flag; a release then has nothing to do. The keys pressed after it
    // mark the end: every refresh it might have caused comes before theirs.
    refreshes.clear();
    sim.sendInputEvent(3);
    sim.sendInputEvent(0);
    sim.pressMouseKey(SimulatedHidService::MouseKey::Cpi);
    sim.pressMouseKey(SimulatedHidService::MouseKey::Profile);
    runUntil([this] { return std::ranges::find(refreshes, "profile") != refreshes.end(); });
    EXPECT_EQ(refreshes, (std::vector<std::string>{"cpi", "profile"}));
}

TEST_F(UpdatePageWindowTest, TheProfileKeyTakesTheMacroPageToTheKeyPageOfTheNewProfile)
{
    std::vector<std::uint8_t> memory = config::factoryFreshImage(StorageKind::I2C).bytes;
    memory[164] = 0xF0; // profile 1, fixed colour
    sim.addMouse(StorageKind::I2C, memory);
    start();
    const std::uint8_t before = window->state().config.dataBuf[164];
    click(QStringLiteral("Btn_Macro_1"));
    ASSERT_EQ(window->currentPage(), shell::Page::Macro);
    clearTrace();

    sim.pressMouseKey(SimulatedHidService::MouseKey::Profile); // the mouse now holds 0xF1
    runUntil([this] { return window->currentPage() == shell::Page::Keys; });
    EXPECT_EQ(window->currentPage(), shell::Page::Keys);
    EXPECT_EQ(window->state().marker, shell::Marker::Profile2);
    EXPECT_EQ(picture(QStringLiteral("Img_Switch_1")), QStringLiteral("SetS_03"));
    EXPECT_EQ(picture(QStringLiteral("Img_Macro_1")), QStringLiteral("SetS_01"));
    EXPECT_EQ(caption(QStringLiteral("Key1")), QStringLiteral("Fire Macro Key")); // profile 2's first key
    // One read of the User section byte; DataBuf keeps what the last whole read gave.
    EXPECT_EQ(sentReports(), std::vector<std::string>{"40 09 00 A4 00 01 00 00"});
    EXPECT_EQ(window->state().config.dataBuf[164], before);
}

TEST_F(UpdatePageWindowTest, UnpluggingWhileARefreshWaitsNeitherCrashesNorHangs)
{
    sim.addMouse(StorageKind::I2C);
    Timings timings = Timings{}.scaled(0.01);
    timings.statusRefreshMs = 50;
    start(timings);
    sim.sendInputEvent(8);
    sim.sendInputEvent(0);
    sim.unplug();
    runUntil([this] { return window->state().errorPageShown; });
    EXPECT_EQ(window->currentPage(), shell::Page::Keys);

    // The mouse comes back: the listener follows the new handle. It takes the next key only once
    // the refresh that waited has run (a read that failed, or one of the mouse that is back), so
    // when the key's refresh comes, that one has shown nothing more.
    sim.replug();
    runUntil([this] { return !window->state().errorPageShown; });
    sim.pressMouseKey(SimulatedHidService::MouseKey::Profile);
    runUntil([this] { return window->state().marker == shell::Marker::Profile2; });
    EXPECT_EQ(window->state().marker, shell::Marker::Profile2);
    EXPECT_EQ(messages, std::vector<QString>{kNoDevice});
}

TEST_F(UpdatePageWindowTest, ClosingWhileARefreshWaitsEndsAtOnce)
{
    sim.addMouse(StorageKind::I2C);
    Timings timings = Timings{}.scaled(0.01);
    timings.statusRefreshMs = 3600 * 1000;
    start(timings);
    sim.sendInputEvent(1);
    sim.sendInputEvent(0);
    // The listener has taken the press and the release: it is in its wait now.
    const auto inputsTaken = [this] {
        return std::ranges::count_if(trace.lines(), [](const std::string& line) { return line.starts_with("input "); });
    };
    runUntil([&] { return inputsTaken() >= 2; });
    ASSERT_EQ(inputsTaken(), 2);
    window.reset(); // and ends with the window
    EXPECT_TRUE(refreshes.empty());
}

// --- The update page --------------------------------------------------------------------------

std::vector<std::uint8_t> i2cPatchFile()
{
    std::vector<std::uint8_t> file(528);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7);
    return file;
}

TEST_F(UpdatePageWindowTest, PageControlsArePlacedTextedAndHovered)
{
    sim.addMouse(StorageKind::I2C);
    start();
    click(QStringLiteral("Btn_Update_1"));
    EXPECT_EQ(window->currentPage(), shell::Page::Update);
    EXPECT_EQ(caption(QStringLiteral("lbl_BINPath")), QStringLiteral("Update File Path"));
    EXPECT_EQ(caption(QStringLiteral("Btn_LoadBIN")), QStringLiteral("Load File"));
    EXPECT_EQ(caption(QStringLiteral("Btn_Program")), QStringLiteral("Update"));
    const skin::LayoutConfig& layout = window->layout();
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("Img_LoadBIN"))->pos(),
              QPoint(layout.value("Btn_LoadBin_X"), layout.value("Btn_LoadBin_Y")));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("Btn_Program"))->geometry(),
              window->control<QLabel>(QStringLiteral("Img_Program"))->geometry());
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("lbl_LoadBIN"))->pos(),
              QPoint(layout.value("lbl_LoadBin_X"), layout.value("lbl_LoadBin_Y")));

    auto* label = window->control<HoverLabel>(QStringLiteral("Btn_Program"));
    const QPointF inside(3, 3);
    QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(picture(QStringLiteral("Img_Program")), QStringLiteral("KeyS_02"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(picture(QStringLiteral("Img_Program")), QStringLiteral("KeyS_01"));

    click(QStringLiteral("Btn_Lang2_1"));
    EXPECT_EQ(caption(QStringLiteral("Btn_LoadBIN")).toStdString(),
              skin::LanguageTable::shipped()[1].Text("Str440"));
}

TEST_F(UpdatePageWindowTest, UpdateDoesNothingUntilAFileIsLoadedOnThisVisit)
{
    sim.addMouse(StorageKind::I2C);
    start();
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_Program"));
    EXPECT_TRUE(sentReports().empty());
    EXPECT_TRUE(messages.empty());

    // Cancelling the dialog loads nothing.
    click(QStringLiteral("Btn_LoadBIN"));
    click(QStringLiteral("Btn_Program"));
    EXPECT_TRUE(sentReports().empty());

    chosenFile = QString::fromStdString(writeFile("patch.bin", i2cPatchFile()));
    click(QStringLiteral("Btn_LoadBIN"));
    EXPECT_EQ(caption(QStringLiteral("lbl_LoadBIN")), chosenFile);
    // Opening the page again forgets the file.
    click(QStringLiteral("Btn_Update_1"));
    EXPECT_TRUE(caption(QStringLiteral("lbl_LoadBIN")).isEmpty());
    click(QStringLiteral("Btn_Program"));
    EXPECT_TRUE(sentReports().empty());
    EXPECT_EQ(backupCount(), 0u);
}

TEST_F(UpdatePageWindowTest, AShortFileIsRefusedAndNothingIsSent)
{
    sim.addMouse(StorageKind::I2C);
    start();
    const auto headerBefore = window->state().config.pieces[config::Piece::I2cPatchHeader];
    const std::vector<std::uint8_t> kept(headerBefore.begin(), headerBefore.end());
    click(QStringLiteral("Btn_Update_1"));
    chosenFile = QString::fromStdString(writeFile("short.bin", std::vector<std::uint8_t>(100, 0xAB)));
    click(QStringLiteral("Btn_LoadBIN"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(chosenFile)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("100 bytes"))) << messages[0].toStdString();
    EXPECT_TRUE(caption(QStringLiteral("lbl_LoadBIN")).isEmpty());
    EXPECT_TRUE(std::ranges::equal(window->state().config.pieces[config::Piece::I2cPatchHeader], kept));
    click(QStringLiteral("Btn_Program"));
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(UpdatePageWindowTest, AnI2cPatchIsWrittenBackedUpAndReadBackAfterTheRestart)
{
    sim.addMouse(StorageKind::I2C);
    start();
    const std::vector<std::uint8_t> file = i2cPatchFile();
    chosenFile = QString::fromStdString(writeFile("patch.bin", file));
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_LoadBIN"));
    click(QStringLiteral("Btn_Program"));
    runUntil([this] { return !window->state().errorPageShown; });

    const std::vector<std::uint8_t> code(file.begin() + 16, file.end());
    const std::uint16_t checksum = config::patchCodeChecksum(code);
    const std::vector<std::string> commands = commandsAfterBackup(StorageKind::I2C);
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[0], "40 07 03 F0 00 10 00 00"); // header, 16 bytes at 1008
    EXPECT_EQ(commands[1], "40 09 03 F0 00 10 00 00"); // read back
    EXPECT_EQ(commands[2], "40 07 04 00 02 00 00 00"); // code, 512 bytes at 1024
    EXPECT_EQ(commands[3], "40 09 04 00 02 00 00 00");
    EXPECT_EQ(commands[4], "40 0E 00 00 00 00 00 00"); // restart
    const auto memory = sim.mouse().memory();
    EXPECT_TRUE(std::equal(code.begin(), code.end(), memory.begin() + 1024));
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 1008, memory.begin() + 1016),
              (std::vector<std::uint8_t>{0x04, 0x00, 0x02, 0x00, 0x00, 0x1A,
                                         static_cast<std::uint8_t>(checksum >> 8),
                                         static_cast<std::uint8_t>(checksum & 0xFF)}));
    EXPECT_TRUE(std::equal(file.begin() + 8, file.begin() + 16, memory.begin() + 1016));
    // Read again after the restart, with the backup taken before; no checksum complaint.
    EXPECT_EQ(config::headerChecksum(window->state().config.pieces, StorageKind::I2C), checksum);
    EXPECT_EQ(backupCount(), 1u);
    // The restart ends in the message that names the backup.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(kProgrammed)) << messages[0].toStdString();
}

TEST_F(UpdatePageWindowTest, AFlashMouseRunningPatchCodeGetsOnlyTheBlockAt0x1000)
{
    sim.addMouse(StorageKind::Flash); // its factory image announces patch code (0x80)
    start();
    ASSERT_TRUE(config::patchPresent(window->state().config.pieces));
    std::vector<std::uint8_t> file(0x8400, 0x00);
    chosenFile = QString::fromStdString(writeFile("flash.bin", file));
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_LoadBIN"));
    click(QStringLiteral("Btn_Program"));
    runUntil([this] { return !window->state().errorPageShown; });
    const std::vector<std::string> commands = commandsAfterBackup(StorageKind::Flash);
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "40 07 10 00 01 00 00 00");
    EXPECT_EQ(commands[1], "40 09 10 00 01 00 00 00"); // read back
    EXPECT_EQ(commands[2], "40 0E 00 00 00 00 00 00");
    EXPECT_EQ(sim.mouse().memory()[0x1000 + 14], 0x01); // 1024 zero bytes: checksum 0x015A
    EXPECT_EQ(sim.mouse().memory()[0x1000 + 15], 0x5A);
    EXPECT_EQ(config::headerChecksum(window->state().config.pieces, StorageKind::Flash), 0x015A);

    // The engineer page's one-step button: with patch code present it only restarts the mouse.
    clearTrace();
    device::ui::Btn_PatchCodeClick(*window);
    runUntil([this] { return !window->state().errorPageShown; });
    EXPECT_EQ(trace.commands().front(), "40 0E 00 00 00 00 00 00");
    EXPECT_EQ(backupCount(), 1u);
}

TEST_F(UpdatePageWindowTest, AFlashMouseWithoutPatchCodeGetsTheCodeFirst)
{
    std::vector<std::uint8_t> memory = config::factoryFreshImage(StorageKind::Flash).bytes;
    memory[0x1000] = 0x00;
    sim.addMouse(StorageKind::Flash, memory);
    start();
    std::vector<std::uint8_t> file(0x8400, 0x00);
    std::fill(file.begin() + 0x8000, file.end(), 0x5A);
    chosenFile = QString::fromStdString(writeFile("flash.bin", file));
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_LoadBIN"));
    click(QStringLiteral("Btn_Program"));
    runUntil([this] { return !window->state().errorPageShown; });
    const std::vector<std::string> commands = commandsAfterBackup(StorageKind::Flash);
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[0], "40 07 C0 00 04 00 00 00");
    EXPECT_EQ(commands[1], "40 09 C0 00 04 00 00 00"); // read back
    EXPECT_EQ(commands[2], "40 07 10 00 01 00 00 00");
    EXPECT_EQ(commands[3], "40 09 10 00 01 00 00 00");
    EXPECT_EQ(commands[4], "40 0E 00 00 00 00 00 00");
    EXPECT_EQ(sim.mouse().memory()[0xC000 + 1023], 0x5A);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(kProgrammed)) << messages[0].toStdString();
}

TEST_F(UpdatePageWindowTest, ARefusedWriteAndTheChecksumReadBackAreReported)
{
    sim.addMouse(StorageKind::I2C);
    start();
    chosenFile = QString::fromStdString(writeFile("patch.bin", i2cPatchFile()));
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_LoadBIN"));
    // The header write is refused in both attempts, after the six commands of the backup.
    const device::SimFault refused[] = {{device::FaultKind::Refuse, 7}, {device::FaultKind::Refuse, 8}};
    sim.injectFaults(refused);
    click(QStringLiteral("Btn_Program"));
    runUntil([this] { return !window->state().errorPageShown; });
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("did not accept the patch write at 1008")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("checksum 378D"))) << messages[1].toStdString();
}

TEST_F(UpdatePageWindowTest, ABackupWhoseReadsDoNotAgreeStopsTheProgramming)
{
    sim.addMouse(StorageKind::I2C);
    start();
    chosenFile = QString::fromStdString(writeFile("patch.bin", i2cPatchFile()));
    click(QStringLiteral("Btn_Update_1"));
    click(QStringLiteral("Btn_LoadBIN"));
    const std::vector<std::uint8_t> before(sim.mouse().memory().begin(), sim.mouse().memory().end());
    // Two of the three reads refused; three reads each damaged in a different place.
    for (const char* faults : {"refuse@1,refuse@4", "garbage@100,garbage@400,garbage@700"}) {
        SCOPED_TRACE(faults);
        clearTrace();
        messages.clear();
        sim.injectFaults(device::parseSimFaults(faults).value());
        click(QStringLiteral("Btn_Program"));
        EXPECT_TRUE(std::ranges::none_of(trace.commands(), [](const std::string& c) {
            return c.starts_with("40 07") || c.starts_with("40 0E");
        }));
        EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), before));
        EXPECT_EQ(backupCount(), 0u);
        EXPECT_EQ(messages.size(), 1u);
    }
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
