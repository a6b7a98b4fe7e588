// The key page against the simulated mouse: the menus, the assignment, the combo switches and the
// key capture dialog, driven through the real widgets by name; the reports the mouse receives and
// its memory are the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "buttons/ui/ButtonMenuView.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "config/ImageLayout.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "device/sim/SimulatedMouse.h"
#include "macros/DeviceMacros.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

namespace tarvik::ui {
namespace {

using config::StorageKind;
using device::SimulatedHidService;

// One block write as the mouse received it: the command report and its data reports.
struct BlockWrite
{
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> reportBytes(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::uint8_t> bytes;
    std::string hex;
    while (in >> hex)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16)));
    return bytes;
}

class KeyPageWindowTest : public windowtest::WindowTest
{
protected:
    void startConnected(StorageKind kind) { startConnected(kind, config::factoryFreshImage(kind).bytes); }
    void startConnected(StorageKind kind, std::vector<std::uint8_t> memory)
    {
        sim.addMouse(kind, std::move(memory));
        createWindow(kind);
        waitForRead();
        clearTrace();
    }

    std::vector<BlockWrite> blockWrites()
    {
        std::vector<BlockWrite> writes;
        const auto sent = sentReports();
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto command = reportBytes(sent[i]);
            if (command.size() < 6 || command[0] != 0x40 || command[1] != 0x07)
                continue;
            BlockWrite write{static_cast<std::uint16_t>(command[2] << 8 | command[3]), {}};
            const std::size_t length = static_cast<std::size_t>(command[4] << 8 | command[5]);
            for (std::size_t j = i + 1; j < sent.size() && write.bytes.size() < length; ++j) {
                const auto data = reportBytes(sent[j]);
                for (std::size_t k = 1; k < data.size() && write.bytes.size() < length; ++k)
                    write.bytes.push_back(data[k]);
            }
            writes.push_back(write);
        }
        return writes;
    }

    bool shown(const QString& name)
    {
        auto* widget = window->control<QWidget>(name);
        return widget && widget->isVisibleTo(window.get());
    }
    void hover(const QString& name)
    {
        auto* label = control<HoverLabel>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        WindowTest::hover(label);
    }
    // Opens the menu at `Key<button>` and chooses `entry` through the category entries on its way.
    void choose(int button, std::initializer_list<const char*> path)
    {
        click(QStringLiteral("Key%1").arg(button));
        for (const char* step : path)
            hover(QLatin1String(step));
        click(QLatin1String(*(path.end() - 1)));
    }
    QString caption(int button) { return control<QLabel>(QStringLiteral("Key%1").arg(button))->text(); }
    std::string codeInMouse(int profile, int button)
    {
        const auto kind = window->state().deviceStorageKind.value();
        const std::uint32_t at =
            config::sectionAddress(
                static_cast<config::Section>(static_cast<int>(config::Section::Profile1) + profile - 1),
                kind) +
            static_cast<std::uint32_t>((button - 1) * 4);
        const auto memory = sim.mouse().memory();
        return config::buttonCodeText({memory[at], memory[at + 1], memory[at + 2], memory[at + 3]});
    }
    std::string codeShown(int profile, int button)
    {
        return window->buttonCodeTexts()[static_cast<std::size_t>((profile - 1) * 12 + button - 1)];
    }

    // Chooses "Middle Key" for Key2 of profile 1: one profile write carries the new code.
    void expectMenuEntryWrite(StorageKind kind)
    {
        choose(2, {"Key_Standard", "Key_Middle"});
        EXPECT_FALSE(shown(QStringLiteral("Pnl_Main")));
        EXPECT_EQ(caption(2), QStringLiteral("Middle Key"));
        // The middle key of the image carries combo bit 0x08, so the new one does too.
        EXPECT_EQ(codeShown(1, 2), "01040008");
        EXPECT_EQ(codeInMouse(1, 2), "01040008");
        const auto writes = blockWrites();
        ASSERT_EQ(writes.size(), 1u);
        const std::uint16_t profiles = config::sectionAddress(config::Section::Profile1, kind);
        // "I2C": the three sections; "Flash": the 256-byte block that holds them.
        const std::size_t at = kind == StorageKind::I2C ? 0 : profiles - writes[0].address;
        EXPECT_EQ(writes[0].bytes.size(), kind == StorageKind::I2C ? 147u : 256u);
        ASSERT_GE(writes[0].bytes.size(), at + 147);
        EXPECT_EQ(std::vector(writes[0].bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                              writes[0].bytes.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                  (std::vector<std::uint8_t>{0x01, 0x04, 0x00, 0x08}));
        EXPECT_TRUE(messages.empty());
    }
};

TEST_F(KeyPageWindowTest, MenuEntrySendsTheProfilesWithTheNewCodeI2c)
{
    startConnected(StorageKind::I2C);
    expectMenuEntryWrite(StorageKind::I2C);
}

TEST_F(KeyPageWindowTest, MenuEntrySendsTheProfilesWithTheNewCodeFlash)
{
    startConnected(StorageKind::Flash);
    expectMenuEntryWrite(StorageKind::Flash);
}

TEST_F(KeyPageWindowTest, AWholeReadOffTheKeyPageShowsTheCurrentProfilesPage)
{
    // The mouse is in Game Mode when the window starts; Save Profile reads it whole first.
    startConnected(StorageKind::I2C, windowtest::mouseMemory([](config::DataBuf& dataBuf) {
                       dataBuf[config::kProfileAndColourOffset] = 0x01;
                   }));
    const auto saveFromAdvancedPage = [this] {
        click(QStringLiteral("Btn_Adv_1"));
        const std::filesystem::path file = folder() / "saved.bin";
        setFileHook([&file] { return QString::fromStdString(file.string()); });
        window->saveButtonClicked();
        setFileHook({});
        EXPECT_TRUE(std::filesystem::exists(file));
        messages.clear(); // the save's own report
        EXPECT_EQ(window->currentPage(), shell::Page::Keys);
        EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Adv_1"))), QStringLiteral("SetS_01"));
    };
    saveFromAdvancedPage();
    EXPECT_EQ(window->state().marker, shell::Marker::Profile2);
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Switch_1"))), QStringLiteral("SetS_03"));
    EXPECT_EQ(caption(1), QStringLiteral("Fire Macro Key"));
    click(QStringLiteral("Key2"));
    EXPECT_EQ(control(QStringLiteral("Pnl_Main"))->height(), 194); // Game Mode's menu
    window->HideAllMenu();

    // The mouse's own profile key makes Office Mode current; the next save shows its page, its
    // menu without the gun entries, and edits go to profile 1.
    const auto office = windowtest::mouseMemory([](config::DataBuf&) {});
    std::ranges::copy(office, sim.mouse().memory().begin());
    saveFromAdvancedPage();
    EXPECT_EQ(window->state().marker, shell::Marker::Profile1);
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Main_1"))), QStringLiteral("SetS_03"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Switch_1"))), QStringLiteral("SetS_01"));
    EXPECT_EQ(caption(1), QStringLiteral("Left Key"));
    clearTrace();
    choose(2, {"Key_Standard", "Key_Right"});
    EXPECT_EQ(control(QStringLiteral("Pnl_Main"))->height(), 170);
    EXPECT_EQ(codeInMouse(1, 2), "01020000");
    EXPECT_EQ(codeInMouse(2, 2), "0B8F0000"); // Game Mode's button 2 as it was
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyPageWindowTest, LeftKeyGuardInProfileOneOnly)
{
    startConnected(StorageKind::I2C);
    // Only Key1 shows "Left Key": choosing "Right Key" for it changes nothing.
    choose(1, {"Key_Standard", "Key_Right"});
    EXPECT_EQ(caption(1), QStringLiteral("Left Key"));
    EXPECT_EQ(codeInMouse(1, 1), "01010000");
    EXPECT_EQ(codeShown(1, 1), "01010000");
    // "User-defined" does not even open.
    click(QStringLiteral("Key1"));
    click(QStringLiteral("Key_Assembly"));
    EXPECT_EQ(window->control(QStringLiteral("Edt_Assembly")), nullptr);

    // With Key4 a left key too, Key1 can change.
    choose(4, {"Key_Standard", "Key_Left"});
    EXPECT_EQ(codeInMouse(1, 4), "01010000");
    choose(1, {"Key_Standard", "Key_Right"});
    EXPECT_EQ(caption(1), QStringLiteral("Right Key"));
    EXPECT_EQ(codeInMouse(1, 1), "01020000");

    // Profile 2 has no guard.
    click(QStringLiteral("Btn_Switch_1"));
    choose(1, {"Key_Standard", "Key_Left"});
    choose(1, {"Key_Special", "Key_CPIKey", "Key_CPII"});
    EXPECT_EQ(caption(1), QStringLiteral("CPI +"));
    EXPECT_EQ(codeInMouse(2, 1), "09010000");
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyPageWindowTest, PanelsPerPageAndHover)
{
    startConnected(StorageKind::I2C);
    // Profile 1: no gun entries.
    click(QStringLiteral("Key2"));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_Main")));
    EXPECT_EQ(control(QStringLiteral("Pnl_Main"))->height(), 170);
    hover(QStringLiteral("Key_Special"));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_Special")));
    EXPECT_EQ(control(QStringLiteral("Pnl_Special"))->height(), 242);
    hover(QStringLiteral("Key_CPIKey"));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_CPIKey")));
    hover(QStringLiteral("Key_ACPIKey"));
    EXPECT_FALSE(shown(QStringLiteral("Pnl_CPIKey")));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_ACPI")));
    hover(QStringLiteral("Key_AIM")); // no submenu: the third level closes
    EXPECT_FALSE(shown(QStringLiteral("Pnl_ACPI")));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_Special")));
    hover(QStringLiteral("Key_Media"));
    EXPECT_FALSE(shown(QStringLiteral("Pnl_Special")));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_Media")));
    hover(QStringLiteral("Key_Assembly"));
    EXPECT_FALSE(shown(QStringLiteral("Pnl_Media")));
    EXPECT_TRUE(control(QStringLiteral("Key_Assembly"))->property("highlighted").toBool());
    // A press on the page background closes everything.
    QTest::mousePress(control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    QTest::mouseRelease(control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    EXPECT_FALSE(shown(QStringLiteral("Pnl_Main")));

    // Profile 2 with "GD_Enable" 1 (the shipped options): all entries.
    click(QStringLiteral("Btn_Switch_1"));
    click(QStringLiteral("Key2"));
    EXPECT_EQ(control(QStringLiteral("Pnl_Main"))->height(), 194);
    hover(QStringLiteral("Key_Special"));
    EXPECT_EQ(control(QStringLiteral("Pnl_Special"))->height(), 314);
    // The shipped layout has no profile 3: the profile panel offers profiles 1 and 2.
    EXPECT_EQ(control(QStringLiteral("Pnl_Profile"))->height(), 50);
    EXPECT_TRUE(sentReports().size() > 0); // the profile selection only
    EXPECT_TRUE(blockWrites().empty());
}

TEST_F(KeyPageWindowTest, MenuPlacementAtTheWindowEdges)
{
    startConnected(StorageKind::I2C);
    auto* label = control<QLabel>(QStringLiteral("Key2"));
    QWidget* main = control(QStringLiteral("Pnl_Main"));
    const int windowWidth = window->width();

    label->move(10, 100);
    click(QStringLiteral("Key2"));
    EXPECT_EQ(main->pos(), QPoint(10 + label->width() / 2, 100 + label->height() / 2));
    hover(QStringLiteral("Key_Standard"));
    QWidget* mouseKeys = control(QStringLiteral("Pnl_MseKey"));
    EXPECT_EQ(mouseKeys->x(), main->x() + main->width()); // to the right
    EXPECT_EQ(mouseKeys->y(), main->y() + control(QStringLiteral("Key_Standard"))->y());

    label->move(windowWidth - label->width() - 5, window->height() - label->height() - 5);
    click(QStringLiteral("Key2"));
    EXPECT_EQ(main->x(), label->x() + label->width() / 2 - main->width());
    EXPECT_EQ(main->y(), label->y() + label->height() / 2 - main->height());
    hover(QStringLiteral("Key_Special"));
    QWidget* special = control(QStringLiteral("Pnl_Special"));
    EXPECT_EQ(special->x() + special->width(), main->x()); // flipped to the left
    EXPECT_LT(special->y() + special->height(), window->height());
    hover(QStringLiteral("Key_ProfileKey"));
    QWidget* profiles = control(QStringLiteral("Pnl_Profile"));
    EXPECT_EQ(profiles->x() + profiles->width(), special->x()); // the third level follows
}

TEST_F(KeyPageWindowTest, BaseMacroOpensTheDeviceMacroList)
{
    // An "I2C" mouse holding the macros "Reload" and "Jump".
    macros::DeviceMacros stored(StorageKind::I2C);
    std::vector<std::uint8_t> steps(macros::kMacroSlotSize, 0);
    std::fill_n(steps.begin(), 4, macros::kRepeatStopOpcode);
    ASSERT_TRUE(stored.add(config::encodeName("Reload").value(), steps).ok());
    ASSERT_TRUE(stored.add(config::encodeName("Jump").value(), steps).ok());
    auto memory = config::factoryFreshImage(StorageKind::I2C).bytes;
    const auto area = config::pieceLocation(config::Piece::MacroArea, StorageKind::I2C).value();
    std::ranges::copy(stored.i2cArea(), memory.begin() + area.address);
    startConnected(StorageKind::I2C, memory);

    auto* list = control<buttons::ui::MenuList>(QStringLiteral("LB_Name"));
    ASSERT_NE(list, nullptr);
    click(QStringLiteral("Key3"));
    hover(QStringLiteral("Key_Macro"));
    ASSERT_TRUE(shown(QStringLiteral("LB_Name")));
    EXPECT_EQ(list->items(), (QStringList{QStringLiteral("Reload"), QStringLiteral("Jump")}));
    // The pointer over the second row draws it in the hover colours; a click gives it to Key3.
    const int rowY = 1 + list->rowHeight() + list->rowHeight() / 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(10, rowY), list->mapToGlobal(QPointF(10, rowY)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    EXPECT_EQ(list->hoverRow(), 1);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, rowY));
    EXPECT_FALSE(shown(QStringLiteral("LB_Name")));
    const std::uint16_t jump = stored.macros()[1].start;
    EXPECT_EQ(codeInMouse(1, 3), config::buttonCodeText({0x10, static_cast<std::uint8_t>(jump >> 8),
                                                         static_cast<std::uint8_t>(jump & 0xFF), 0x00}));
    EXPECT_EQ(caption(3), QStringLiteral("Jump"));
    // Profile 1's only left key cannot become a macro.
    click(QStringLiteral("Key1"));
    hover(QStringLiteral("Key_Macro"));
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(codeInMouse(1, 1), "01010000");
    EXPECT_EQ(caption(1), QStringLiteral("Left Key"));
}

TEST_F(KeyPageWindowTest, BaseMacroWithoutMacrosOpensNothing)
{
    startConnected(StorageKind::I2C); // the factory mouse holds no macros
    click(QStringLiteral("Key3"));
    hover(QStringLiteral("Key_Macro"));
    EXPECT_FALSE(shown(QStringLiteral("LB_Name")));
    EXPECT_TRUE(shown(QStringLiteral("Pnl_Main")));
}

TEST_F(KeyPageWindowTest, CaptureDialogGivesTheKeyboardCode)
{
    startConnected(StorageKind::I2C);
    click(QStringLiteral("Key2"));
    click(QStringLiteral("Key_Assembly"));
    auto* edit = control<QLineEdit>(QStringLiteral("Edt_Assembly"));
    ASSERT_NE(edit, nullptr);
    QWidget* dialog = edit->window();
    // Centred over the main window.
    EXPECT_EQ(dialog->x(), window->x() + (window->width() - dialog->width()) / 2);
    EXPECT_EQ(dialog->size(), QSize(530, 200));
    QTest::keyClick(edit, Qt::Key_F35); // a key without an index
    EXPECT_EQ(edit->text(), QStringLiteral("None"));
    click(QStringLiteral("IB_Cancel"));
    EXPECT_EQ(edit->text(), QString());
    control<QCheckBox>(QStringLiteral("CB_Ctrl"))->click();
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Shift, Qt::ShiftModifier); // a modifier key alone is swallowed
    EXPECT_EQ(edit->text(), QStringLiteral("Ctrl+A"));
    // Ctrl+Shift+K pressed together, by position (XKB keycode of KEY_K): the Shift box is checked.
    QKeyEvent shiftK(QEvent::KeyPress, Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier, 8 + 37, 0, 0);
    QApplication::sendEvent(edit, &shiftK);
    EXPECT_EQ(edit->text(), QStringLiteral("Ctrl+Shift+A+K"));
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("CB_Shift"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("CB_Alt"))->isChecked());
    hover(QStringLiteral("IB_Confirm"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Confirm"))), QStringLiteral("BtnS_02"));
    click(QStringLiteral("IB_Confirm"));
    QTest::qWait(1);
    EXPECT_EQ(caption(2), QStringLiteral("Ctrl+Shift+A+K"));
    EXPECT_EQ(codeInMouse(1, 2), "0203040E");
    EXPECT_EQ(codeShown(1, 2), "0203040E");

    // Closing gives nothing.
    clearTrace();
    click(QStringLiteral("Key2"));
    click(QStringLiteral("Key_Assembly"));
    QTest::keyClick(control<QLineEdit>(QStringLiteral("Edt_Assembly")), Qt::Key_B);
    click(QStringLiteral("IB_Close"));
    QTest::qWait(1);
    EXPECT_EQ(window->control(QStringLiteral("Edt_Assembly")), nullptr);
    EXPECT_EQ(codeInMouse(1, 2), "0203040E");
    EXPECT_TRUE(blockWrites().empty());
}

TEST_F(KeyPageWindowTest, ComboSwitches)
{
    startConnected(StorageKind::I2C);
    // Factory image 1: the middle key's long press switches the mode, so switch 2 is on.
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_ComboKey2"))), QStringLiteral("CbS_E"));
    // Switch 3 needs "CPI Loop", which profile 1 does not have: nothing happens, nothing is said.
    click(QStringLiteral("IB_ComboKey3"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_ComboKey3"))), QStringLiteral("CbS_D"));
    EXPECT_TRUE(sentReports().empty());
    EXPECT_TRUE(messages.empty());

    // Switch 2 off: the middle key loses its bit, slot 4 is cleared; the Vendor section is sent.
    click(QStringLiteral("IB_ComboKey2"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_ComboKey2"))), QStringLiteral("CbS_D"));
    EXPECT_EQ(codeInMouse(1, 7), "01040000");
    const auto memory = sim.mouse().memory();
    const std::uint32_t slot4 =
        config::sectionAddress(config::Section::Vendor, StorageKind::I2C) + config::comboKeyOffset(4);
    EXPECT_EQ(
        config::buttonCodeText({memory[slot4], memory[slot4 + 1], memory[slot4 + 2], memory[slot4 + 3]}),
        "00000000");
    EXPECT_EQ(window->comboCodeTexts()[3], "00000000");

    // Switch 8 only on the profile-2 page, and only where the layout enables it (language 2).
    EXPECT_FALSE(shown(QStringLiteral("IB_ComboKey8")));
    click(QStringLiteral("Btn_Lang2_1"));
    EXPECT_FALSE(shown(QStringLiteral("IB_ComboKey8")));
    click(QStringLiteral("Btn_Switch_1"));
    EXPECT_TRUE(shown(QStringLiteral("IB_ComboKey8")));
    EXPECT_TRUE(shown(QStringLiteral("Img_ComboKey8")));
}

// A write the mouse refuses in both attempts is told once, and the page shows what the mouse holds.
TEST_F(KeyPageWindowTest, RefusedWriteIsToldOnceAndTheScreenShowsTheMouse)
{
    startConnected(StorageKind::I2C);
    const QString before = caption(2);
    const std::string codeBefore = codeShown(1, 2);
    ASSERT_NE(codeBefore, "01020000");
    const device::SimFault refused[] = {{device::FaultKind::Refuse, 1}, {device::FaultKind::Refuse, 2}};
    sim.injectFaults(refused);
    choose(2, {"Key_Standard", "Key_Right"});
    EXPECT_EQ(caption(2), before);
    EXPECT_EQ(codeShown(1, 2), codeBefore);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("did not accept"))) << messages[0].toStdString();
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
