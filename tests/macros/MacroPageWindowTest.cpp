// The macro page against the simulated mouse: real widgets found by name, keys and clicks sent to
// the window as Qt events, and the library file and the mouse's memory as the oracles.
#include "app/pages/Pages.h"
#include "app/tarvikctl/Cli.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SmallDialog.h"
#include "common/Files.h"
#include "config/FactoryImages.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "device/sim/SimulatedMouse.h"
#include "macros/DeviceMacros.h"
#include "macros/MacroLibrary.h"
#include "macros/ui/StepListView.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;
using Lines = std::vector<std::string>;

class MacroPageWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setSmallDialogHook([this](const QString& dialog) -> std::optional<QString> {
            dialogs.push_back(dialog);
            return answer;
        });
    }

    // Starts the window on a connected mouse and shows the macro page with the first library macro
    // open.
    void startOnMacroPage(config::StorageKind kind = config::StorageKind::I2C)
    {
        ASSERT_NO_FATAL_FAILURE(start(kind));
    }

    void start(config::StorageKind kind)
    {
        sim.addMouse(kind);
        createWindow();
        for (int i = 0; i < 400 && (window->state().errorPageShown || window->state().refreshing); ++i)
            QTest::qWait(5);
        ASSERT_FALSE(window->state().errorPageShown);
        // Recording takes events of the active window only; the busy window of the read is gone.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(QStringLiteral("Btn_Macro_1"));
        ASSERT_EQ(window->currentPage(), shell::Page::Macro);
        selectLibraryMacro(0);
        ASSERT_EQ(control<QListWidget>(QStringLiteral("LB_PCMacroName"))->currentRow(), 0);
    }

    // A left click as a person makes it: press and release over the label.
    void mouseClick(const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(control(name), button);
    }

    void selectLibraryMacro(int row)
    {
        auto* list = control<QListWidget>(QStringLiteral("LB_PCMacroName"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    void selectStep(int item)
    {
        auto* list = control<QListWidget>(QStringLiteral("LB_macro"));
        list->setCurrentRow(item);
    }

    Lines steps() { return control<macros::ui::StepListView>(QStringLiteral("LB_macro"))->lines(); }

    // The first library macro's code as the library file holds it, up to its end byte.
    std::vector<std::uint8_t> storedMacro(std::size_t slot = 0)
    {
        const auto bytes = readWholeFile(macros::libraryPath(""), macros::MacroLibrary::kFileSize);
        EXPECT_TRUE(bytes);
        const auto library = macros::MacroLibrary::fromBytes(*bytes);
        const auto length = library.codeLength(slot).value_or(0);
        return {library.code(slot).begin(), library.code(slot).begin() + static_cast<std::ptrdiff_t>(length)};
    }

    // Ctrl+C typed into the window and a right click on the page picture.
    void typeCtrlCAndRightClick()
    {
        QWidget* focus = control(QStringLiteral("LB_macro"));
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier); // Ctrl down, C down and up, Ctrl up
        mouseClick(QStringLiteral("Img_P4"), Qt::RightButton);
    }

    std::vector<QString> dialogs;
    std::optional<QString> answer;
};

const Lines kCtrlCRightClick{"1 Ctrl CODE:8101", "1 C CODE:8206",        "2 C CODE:0206",
                             "2 Ctrl CODE:0101", "1 RightKey CODE:00A2", "2 RightKey CODE:0022"};

TEST_F(MacroPageWindowTest, RecordsTheWindowsKeysAndClicksInEachDelayMode)
{
    startOnMacroPage();
    // A measured delay in the stored code: its two bytes are whatever the clock gave.
    constexpr int kAny = -1;
    struct Case
    {
        const char* modeLabel;
        Lines expected;        // without delays for record delay, whose delays are measured
        std::vector<int> code; // the stored steps: Ctrl, C, C, Ctrl, right button, end
    };
    const Case cases[] = {
        {"IB_NoDelay",
         {"00", "1 Ctrl CODE:8101", "1 C CODE:8206", "2 C CODE:0206", "2 Ctrl CODE:0101",
          "1 RightKey CODE:00A2", "2 RightKey CODE:0022"},
         {0x81, 0x01, 0x82, 0x06, 0x02, 0x06, 0x01, 0x01, 0xA2, 0x22, 0x00}},
        {"IB_DelayTime",
         {"0170", "1 Ctrl CODE:8101", "0 70", "1 C CODE:8206", "0 70", "2 C CODE:0206", "0 70",
          "2 Ctrl CODE:0101", "0 70", "1 RightKey CODE:00A2", "0 70", "2 RightKey CODE:0022"},
         {0x81, 0x01, 0xFE, 0x00, 0x46, 0x82, 0x06, 0xFE, 0x00, 0x46, 0x02, 0x06, 0xFE, 0x00, 0x46, 0x01, 0x01,
          0xFE, 0x00, 0x46, 0xA2, 0xFE, 0x00, 0x46, 0x22, 0x00}},
        {"IB_RecDelay",
         {},
         {0x81, 0x01, 0xFE, kAny, kAny, 0x82, 0x06, 0xFE, kAny, kAny, 0x02, 0x06, 0xFE, kAny, kAny, 0x01, 0x01,
          0xFE, kAny, kAny, 0xA2, 0xFE, kAny, kAny, 0x22, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeLabel);
        click(QLatin1String(c.modeLabel));
        control<QLineEdit>(QStringLiteral("Edt_Delay"))->setText(QStringLiteral("70"));
        mouseClick(QStringLiteral("Btn_Start"));
        EXPECT_EQ(control<QLabel>(QStringLiteral("Btn_Start"))->text(), QStringLiteral("Stop"));
        typeCtrlCAndRightClick();
        // The click that stops the recording is not part of it.
        mouseClick(QStringLiteral("Btn_Start"));
        EXPECT_EQ(control<QLabel>(QStringLiteral("Btn_Start"))->text(), QStringLiteral("Record"));
        const Lines lines = steps();
        if (c.expected.empty()) {
            Lines withoutDelays;
            for (const std::string& line : lines)
                if (!line.starts_with("0 "))
                    withoutDelays.push_back(line);
            Lines expected{"10"};
            expected.insert(expected.end(), kCtrlCRightClick.begin(), kCtrlCRightClick.end());
            EXPECT_EQ(withoutDelays, expected);
            EXPECT_EQ(lines.size(), 12u); // a delay before every event but the first
        } else {
            EXPECT_EQ(lines, c.expected);
        }
        // The library file holds the encoded steps at once.
        std::vector<std::uint8_t> stored = storedMacro();
        ASSERT_EQ(stored.size(), c.code.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            if (c.code[i] == kAny)
                stored[i] = 0;
        std::vector<std::uint8_t> expected;
        for (const int byte : c.code)
            expected.push_back(static_cast<std::uint8_t>(byte == kAny ? 0 : byte));
        EXPECT_EQ(stored, expected);
    }
}

// Key events as X11 delivers them on a German layout: the XKB keycode (evdev code + 8) with the
// symbol it types, and the server's timestamp.
TEST_F(MacroPageWindowTest, RecordsKeysByPositionAndAHeldKeyOnce)
{
    startOnMacroPage();
    click(QStringLiteral("IB_NoDelay"));
    mouseClick(QStringLiteral("Btn_Start"));
    QWidget* focus = control(QStringLiteral("LB_macro"));
    const auto send = [focus](bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 keycode,
                              quint64 timestamp, const QString& text = {}) {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, keycode, 0, 0, text);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(focus, &event);
    };
    const Qt::KeyboardModifiers none;
    send(true, Qt::Key_Z, none, 29, 100, QStringLiteral("z")); // the key at Y types z
    send(false, Qt::Key_Z, none, 29, 150, QStringLiteral("z"));
    send(true, Qt::Key_AltGr, none, 108, 200);
    send(true, Qt::Key_At, Qt::GroupSwitchModifier, 24, 210); // AltGr+q types @
    send(false, Qt::Key_At, Qt::GroupSwitchModifier, 24, 220);
    send(false, Qt::Key_AltGr, none, 108, 230);
    send(true, Qt::Key_ssharp, none, 20, 300,
         QStringLiteral("ß")); // held: X11 repeats it as release and press pairs
    for (quint64 repeat : {350, 380, 410}) {
        send(false, Qt::Key_ssharp, none, 20, repeat);
        send(true, Qt::Key_ssharp, none, 20, repeat);
    }
    send(false, Qt::Key_ssharp, none, 20, 450);
    send(true, Qt::Key_Shift, none, 50, 500); // Shift and the ISO key, Shift let go first
    send(true, Qt::Key_Greater, Qt::ShiftModifier, 94, 510);
    send(false, Qt::Key_Shift, Qt::ShiftModifier, 50, 520);
    send(false, Qt::Key_Less, none, 94, 530);
    send(true, Qt::Key_Egrave, none, 16, 600, QStringLiteral("\u00E8")); // the key at 7 on a French layout
    send(false, Qt::Key_Egrave, none, 16, 610, QStringLiteral("\u00E8"));
    // The last release is recorded once no repeat follows it.
    for (int wait = 0; wait < 100 && steps().size() < 15; ++wait)
        QTest::qWait(10);
    mouseClick(QStringLiteral("Btn_Start"));
    const Lines expected{"00",
                         "1 Y CODE:821C",
                         "2 Y CODE:021C",
                         "1 Right Alt CODE:8140",
                         "1 Q CODE:8214",
                         "2 Q CODE:0214",
                         "2 Right Alt CODE:0140",
                         "1 OEM_Minus CODE:822D",
                         "2 OEM_Minus CODE:022D",
                         "1 Shift CODE:8102",
                         "1 OEM_102 CODE:8264",
                         "2 Shift CODE:0102",
                         "2 OEM_102 CODE:0264",
                         "1 7 CODE:8224",
                         "2 7 CODE:0224"};
    EXPECT_EQ(steps(), expected);
    EXPECT_EQ(storedMacro(), *macros::encodeMacro(expected, macros::kMacroSlotSize));
    // The list shows what a key types on this layout beside its name where they differ.
    const auto* list = control<macros::ui::StepListView>(QStringLiteral("LB_macro"));
    EXPECT_EQ(list->stepText(1), QStringLiteral("Y \u2192 Z"));
    EXPECT_EQ(list->stepText(7), QStringLiteral("OEM_Minus \u2192 \u00DF"));
    EXPECT_EQ(list->stepText(4), QStringLiteral("Q")); // typed with AltGr held: nothing learnt
    EXPECT_EQ(list->stepText(3), QStringLiteral("Right Alt"));
    EXPECT_EQ(list->stepText(13), QStringLiteral("7 \u2192 \u00E8")); // not "È": Shift gives 7 there
}

TEST_F(MacroPageWindowTest, OpeningAMacroRestoresItsDelayMode)
{
    startOnMacroPage();
    const auto record = [this](const char* modeLabel) {
        click(QLatin1String(modeLabel));
        mouseClick(QStringLiteral("Btn_Start"));
        typeCtrlCAndRightClick();
        mouseClick(QStringLiteral("Btn_Start"));
    };
    const auto lit = [this](const char* indicator) {
        return pictureOf(control<QLabel>(QLatin1String(indicator))) == QStringLiteral("RdS_E");
    };
    auto* delay = control<QLineEdit>(QStringLiteral("Edt_Delay"));

    // Recorded with a fixed delay of 70 ms, then reopened after another mode and delay were chosen.
    click(QStringLiteral("IB_DelayTime"));
    delay->setText(QStringLiteral("70"));
    record("IB_DelayTime");
    click(QStringLiteral("IB_RecDelay"));
    delay->setText(QStringLiteral("50"));
    selectLibraryMacro(0);
    EXPECT_TRUE(lit("LED_DelayTime"));
    EXPECT_FALSE(lit("LED_RecDelay"));
    EXPECT_EQ(delay->text(), QStringLiteral("70"));
    EXPECT_FALSE(delay->isReadOnly());

    // Recorded without delays.
    record("IB_NoDelay");
    click(QStringLiteral("IB_DelayTime"));
    selectLibraryMacro(0);
    EXPECT_TRUE(lit("LED_NoDelay"));
    EXPECT_FALSE(lit("LED_DelayTime"));
    EXPECT_TRUE(delay->isReadOnly());
}

TEST_F(MacroPageWindowTest, AFullMacroStopsByItself)
{
    startOnMacroPage();
    click(QStringLiteral("IB_NoDelay"));
    mouseClick(QStringLiteral("Btn_Start"));
    for (int i = 0; i < 200 && control<QLabel>(QStringLiteral("Btn_Start"))->text() == QStringLiteral("Stop");
         ++i) {
        mouseClick(QStringLiteral("Img_P4"), Qt::MiddleButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(control<QLabel>(QStringLiteral("Btn_Start"))->text(), QStringLiteral("Record"));
    EXPECT_EQ(storedMacro().size(), 255u); // 254 step bytes and the end byte
    EXPECT_EQ(steps().size(), 255u);
}

TEST_F(MacroPageWindowTest, InsertPanelChoicesFrontAndBackAndCancel)
{
    startOnMacroPage();
    click(QStringLiteral("IB_NoDelay"));
    mouseClick(QStringLiteral("Btn_Start"));
    QTest::keyClick(control(QStringLiteral("LB_macro")), Qt::Key_A);
    mouseClick(QStringLiteral("Btn_Start"));
    const Lines recorded{"00", "1 A CODE:8204", "2 A CODE:0204"};
    ASSERT_EQ(steps(), recorded);

    auto* choice = control<QComboBox>(QStringLiteral("CB_Insert"));
    struct Case
    {
        int entry;
        const char* box;
        const char* value;
        std::size_t line; // where the new line lands when inserting on item 1 (the release)
        std::string inserted;
    };
    const Case cases[] = {
        {0, "Edt_InsertDelay", "120", 2, "0 120"},  {1, "Edt_InsertDelay", "70000", 3, "0 65535"},
        {4, "edt_XAxisValue", "-3", 2, "3 04FD0C"}, {5, "edt_YAxisValue", "-4", 3, "3 04FDFC"},
        {7, "edt_Repeat", "5", 3, "8 FC"},          {6, "edt_Repeat", "300", 2, "7 FDFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        selectStep(1);
        click(QStringLiteral("Btn_Insert"));
        ASSERT_TRUE(control(QStringLiteral("Gb_Insert"))->isVisibleTo(window.get()));
        choice->setCurrentIndex(c.entry);
        auto* box = control<QLineEdit>(QLatin1String(c.box));
        box->clear();
        QTest::keyClicks(box, QLatin1String(c.value));
        click(QStringLiteral("Btn_OK"));
        EXPECT_FALSE(control(QStringLiteral("Gb_Insert"))->isVisibleTo(window.get()));
        const Lines lines = steps();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[c.line], c.inserted);
        EXPECT_EQ(storedMacro(), *macros::encodeMacro(lines, macros::kMacroSlotSize));
        // Undo through Delete, which removes moves, delays and repeat stops alone.
        selectStep(static_cast<int>(c.line) - 1);
        click(QStringLiteral("Btn_Del"));
        if (c.entry == 6) { // a repeat start stays: the next case starts from it
            EXPECT_EQ(steps().size(), 4u);
            return;
        }
        EXPECT_EQ(steps(), recorded);
    }
}

TEST_F(MacroPageWindowTest, InsertRecordingFrontAndBackAndCancelRestores)
{
    startOnMacroPage();
    click(QStringLiteral("IB_NoDelay"));
    const auto storedBefore = storedMacro();
    mouseClick(QStringLiteral("Btn_Start"));
    // The library file keeps the macro while the recording runs.
    EXPECT_EQ(storedMacro(), storedBefore);
    QTest::keyClick(control(QStringLiteral("LB_macro")), Qt::Key_A);
    mouseClick(QStringLiteral("Btn_Start"));
    const Lines recorded = steps();
    const QString others[] = {QStringLiteral("LB_PCMacroName"), QStringLiteral("LB_MacroName"),
                              QStringLiteral("Btn_New"), QStringLiteral("Btn_Start")};

    for (int entry : {2, 3}) {
        SCOPED_TRACE(entry);
        selectStep(0);
        click(QStringLiteral("Btn_Insert"));
        control<QComboBox>(QStringLiteral("CB_Insert"))->setCurrentIndex(entry);
        click(QStringLiteral("IB_InsertNoDelay"));
        mouseClick(QStringLiteral("Btn_InsertStart"));
        // No other macro can be opened, made or recorded while the inserted steps are pending.
        for (const QString& name : others)
            EXPECT_FALSE(control(name)->isEnabled()) << name.toStdString();
        QTest::keyClick(control(QStringLiteral("LB_macro")), Qt::Key_B);
        mouseClick(QStringLiteral("Btn_InsertStart"));
        const Lines expected =
            entry == 2 ? Lines{"00", "1 B CODE:8205", "2 B CODE:0205", "1 A CODE:8204", "2 A CODE:0204"}
                       : Lines{"00", "1 A CODE:8204", "1 B CODE:8205", "2 B CODE:0205", "2 A CODE:0204"};
        EXPECT_EQ(steps(), expected);
        // Nothing is stored before OK; Cancel brings the stored macro and the selection back.
        EXPECT_EQ(storedMacro(), *macros::encodeMacro(recorded, macros::kMacroSlotSize));
        click(QStringLiteral("Btn_Cancel"));
        EXPECT_EQ(steps(), recorded);
        EXPECT_EQ(control<QListWidget>(QStringLiteral("LB_macro"))->currentRow(), 0);
        EXPECT_FALSE(control(QStringLiteral("Gb_Insert"))->isVisibleTo(window.get()));
        for (const QString& name : others)
            EXPECT_TRUE(control(name)->isEnabled()) << name.toStdString();
    }
}

TEST_F(MacroPageWindowTest, DeleteTakesThePartnerAndEditChangesDelaysAndKeys)
{
    startOnMacroPage();
    click(QStringLiteral("IB_DelayTime"));
    control<QLineEdit>(QStringLiteral("Edt_Delay"))->setText(QStringLiteral("50"));
    mouseClick(QStringLiteral("Btn_Start"));
    typeCtrlCAndRightClick();
    mouseClick(QStringLiteral("Btn_Start"));

    // Edit: the first delay to 900 ms, the C press to the key the dialog captured.
    answer = QStringLiteral("900");
    selectStep(1);
    click(QStringLiteral("Btn_Edit"));
    answer = QStringLiteral("X CODE:821B");
    selectStep(2);
    click(QStringLiteral("Btn_Edit"));
    EXPECT_EQ(dialogs, (std::vector<QString>{QStringLiteral("TForm5"), QStringLiteral("TForm4")}));
    EXPECT_EQ(steps()[2], "0 900");
    EXPECT_EQ(steps()[3], "1 X CODE:821B");

    // The C release has lost its press: Delete refuses it.
    selectStep(4);
    click(QStringLiteral("Btn_Del"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QStringLiteral("Macro Content Error"));
    EXPECT_EQ(steps().size(), 12u);
    // Deleting the Ctrl press removes its release too.
    selectStep(0);
    click(QStringLiteral("Btn_Del"));
    const Lines lines = steps();
    EXPECT_EQ(lines.size(), 10u);
    EXPECT_EQ(std::ranges::count_if(
                  lines, [](const std::string& line) { return line.find("Ctrl") != std::string::npos; }),
              0);
    EXPECT_EQ(storedMacro(), *macros::encodeMacro(lines, macros::kMacroSlotSize));
}

TEST_F(MacroPageWindowTest, AddToMouseWritesTheAreaAndDeletingRebindsTheButtons)
{
    startOnMacroPage();
    auto* mouseList = control<QListWidget>(QStringLiteral("LB_MacroName"));
    ASSERT_EQ(mouseList->count(), 0);
    clearTrace();
    click(QStringLiteral("Btn_AddMacro"));
    // Save to mouse: the three profile sections, then the two halves of the macro area.
    std::vector<std::string> blockWrites;
    for (const std::string& report : sentReports())
        if (report.starts_with("40 07"))
            blockWrites.push_back(report);
    EXPECT_EQ(blockWrites, (std::vector<std::string>{"40 07 00 C0 00 93 00 00", "40 07 01 F0 01 00 00 00",
                                                     "40 07 02 F0 01 00 00 00"}));
    ASSERT_EQ(mouseList->count(), 1);
    EXPECT_EQ(mouseList->item(0)->text(), QStringLiteral("macro1"));
    // The mouse's macro area is the packed area of the library macro.
    macros::DeviceMacros expected(config::StorageKind::I2C);
    const auto library = macros::MacroLibrary::fromBytes(macros::defaultLibraryResource());
    ASSERT_TRUE(expected.add(macros::encodeName("macro1").value(), library.code(0)));
    const auto memory = sim.mouse().memory();
    EXPECT_TRUE(std::ranges::equal(memory.subspan(496, 512), expected.i2cArea()));

    // Button 2 of profile 1 plays it; the key page names it.
    ASSERT_TRUE(
        window->protocol().QuadRegisterWrite(196, std::array<std::uint8_t, 4>{0x10, 0x02, 0x00, 0x00}));
    window->Btn_Read();
    click(QStringLiteral("Btn_Main_4"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Key2"))->text(), QStringLiteral("macro1"));

    // Deleting the macro takes the button back to the left key, in the mouse and on the page.
    click(QStringLiteral("Btn_Macro_1"));
    mouseList->setCurrentRow(0);
    click(QStringLiteral("Btn_DelMacro"));
    EXPECT_EQ(mouseList->count(), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 196, memory.begin() + 200),
              (std::vector<std::uint8_t>{0x01, 0x01, 0x00, 0x00}));
    click(QStringLiteral("Btn_Main_4"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Key2"))->text(), QStringLiteral("Left Key"));
}

TEST_F(MacroPageWindowTest, LibraryPanelNewRenameDeleteAndDuplicates)
{
    startOnMacroPage();
    auto* list = control<QListWidget>(QStringLiteral("LB_PCMacroName"));
    answer = QStringLiteral("second");
    click(QStringLiteral("Btn_NewMacro"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    // The first change says, once, that the library saves itself and where.
    const QString saved = QStringLiteral("The macro library is saved by itself after each change, to %1.")
                              .arg(QString::fromStdString(macros::libraryPath("").string()));
    EXPECT_EQ(messages, (std::vector<QString>{saved}));
    answer = QStringLiteral("macro1");
    click(QStringLiteral("Btn_NewName"));
    EXPECT_EQ(messages, (std::vector<QString>{saved, QStringLiteral("This macro already exists")}));
    answer = QStringLiteral("renamed");
    click(QStringLiteral("Btn_NewName"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("renamed"));
    answer = QString::fromStdString((folder() / "export").string());
    click(QStringLiteral("Btn_ExportOne"));
    EXPECT_TRUE(std::filesystem::exists(folder() / "export.bin"));
    click(QStringLiteral("Btn_DelPCMacro"));
    ASSERT_EQ(list->count(), 1);
    answer = QString::fromStdString((folder() / "export.bin").string());
    click(QStringLiteral("Btn_ImportOne"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("renamed"));
    EXPECT_EQ(std::ranges::count(messages, saved), 1);
    const auto file = readWholeFile(macros::libraryPath(""), macros::MacroLibrary::kFileSize);
    ASSERT_TRUE(file);
    EXPECT_EQ(macros::MacroLibrary::fromBytes(*file).name(1), "renamed");
}

TEST_F(MacroPageWindowTest, ALibraryChangedByTheCommandLineIsKeptByTheWindowsNextChange)
{
    startOnMacroPage();
    auto* list = control<QListWidget>(QStringLiteral("LB_PCMacroName"));
    ASSERT_EQ(list->count(), 1);
    // Meanwhile tarvikctl imports a macro into the same library file.
    macros::MacroLibrary single;
    ASSERT_TRUE(single.add("from-cli"));
    const auto source = folder() / "single.bin";
    ASSERT_TRUE(writeFileAtomically(source, single.record(0)));
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::run({"library", "import", source.string()}, out, err), cli::kExitOk) << err.str();

    // A change by name goes onto the file as it is now; both macros stay.
    answer = QStringLiteral("window");
    click(QStringLiteral("Btn_NewMacro"));
    const auto names = [] {
        const auto file = readWholeFile(macros::libraryPath(""), macros::MacroLibrary::kFileSize);
        const auto library = macros::MacroLibrary::fromBytes(file.value());
        std::vector<std::string> stored;
        for (std::size_t slot = 0; slot < library.size(); ++slot)
            stored.push_back(library.name(slot));
        return stored;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"macro1", "from-cli", "window"}));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("from-cli"));

    // A change by position after another import is refused, and the list shows the file again.
    ASSERT_EQ(cli::run({"library", "delete", "from-cli"}, out, err), cli::kExitOk) << err.str();
    messages.clear();
    list->setCurrentRow(0);
    click(QStringLiteral("Btn_DelPCMacro"));
    EXPECT_EQ(names(), (std::vector<std::string>{"macro1", "window"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Another program changed the macro library")));
    EXPECT_EQ(list->count(), 2);
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
