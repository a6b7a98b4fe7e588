// The engineer page's raw settings against the simulated mouse: real widgets found by name, typed
// and chosen as a person does, and the reports the mouse receives as the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "common/Hex.h"
#include "transfer/ConfigTransfer.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "device/Reports.h"
#include "device/sim/SimulatedHidService.h"
#include "device/sim/SimulatedMouse.h"
#include "engineer/RawSettings.h"
#include "engineer/ui/EditWidgets.h"
#include "tests/app/WindowTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;

// The expected report as hex text, in the same form trace.sent() records, so expectations compare
// strings.
std::string registerWrite(std::uint8_t address, std::vector<std::uint8_t> bytes)
{
    return hexBytes(device::registerWriteReport(address, bytes));
}

// Register-write reports begin with the bytes 40 05; rfind at position 0 is a starts-with test.
bool isRegisterWrite(const std::string& report) { return report.rfind("40 05 ", 0) == 0; }

// Each test gets a simulated mouse with I2C storage and a window that has finished reading it. The
// password hook returns a fixed text so the engineer code prompt needs no person.
class RawSettingsWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setPasswordHook([] { return std::optional<QString>(QStringLiteral("VhrabuCvbAHQ")); });
        // The mouse must exist before openWindow, since FormCreate reads it.
        sim.addMouse(config::StorageKind::I2C);
        openWindow();
    }

    // A new window, once it has read the mouse.
    void openWindow()
    {
        // The old window goes first and the counter is reset, so the count below belongs to the
        // new window alone.
        window.reset();
        imagesShown = 0;
        makeWindow();
        // Connected before FormCreate, so the first imageShown signal is not missed.
        QObject::connect(window.get(), &MainWindow::imageShown, window.get(), [this] { ++imagesShown; });
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
        // Waits until an image has been shown and the refresh has ended. Exactly one image must
        // have been shown; a second would mean the read ran again.
        windowtest::runUntil([this] { return imagesShown > 0 && !window->state().refreshing; });
        ASSERT_EQ(imagesShown, 1);
    }

    // The engineer's code unlocks the hidden tabs; the engineer page shows `tab`.
    void openEngineerTab(const char* tab)
    {
        enterCode();
        ASSERT_TRUE(window->state().hiddenMode);
        click(QStringLiteral("Btn_Engineer_1"));
        ASSERT_EQ(window->currentPage(), shell::Page::Engineer);
        auto* tabs = window->control<QTabWidget>(QStringLiteral("Pg_Parameter"));
        tabs->setCurrentWidget(window->control(QLatin1String(tab)));
        ASSERT_TRUE(window->control(QLatin1String(tab))->isVisibleTo(window.get()));
        // Forgets the reports sent while opening, so each test sees only what its own actions
        // send.
        trace.clear();
    }

    QLineEdit* edit(const char* name) const { return window->control<QLineEdit>(QLatin1String(name)); }

    // Empties the edit as select-all and delete would, then forgets what that sent.
    void clearEdit(const char* name)
    {
        // Clearing may itself send a write for the emptied edit; that is dropped along with the
        // rest.
        edit(name)->clear();
        trace.clear();
    }

    std::vector<std::string> registerWrites()
    {
        // Keeps only register writes, in the order they were sent.
        std::vector<std::string> writes = trace.sent();
        std::erase_if(writes, [](const std::string& report) { return !isRegisterWrite(report); });
        return writes;
    }

    // The simulated mouse's own memory, used as the record of what actually arrived.
    std::span<const std::uint8_t> memory() { return sim.mouse().memory(); }

    int imagesShown = 0;
};

TEST_F(RawSettingsWindowTest, WholeReadFillsTheControlsAndSendsNothing)
{
    openEngineerTab("ts_Engineer");
    // The mouse's memory changes, so that the read fills every edit with a new text.
    std::span<std::uint8_t> memory = sim.mouse().memory();
    // XOR with 0x21 flips bits 5 and 0 of each byte: byte 111 'G' (0x47) becomes 0x66, 'f'.
    for (std::uint8_t offset : {0, 2, 9, 39, 41, 111})
        memory[offset] ^= 0x21;
    // Keeps bits 5, 4, 1 and 0 and sets bits 7, 6 and 2. Bits 3-2 become 01, which cb_CPISet shows
    // as item 2.
    memory[5] = static_cast<std::uint8_t>((memory[5] & 0x33) | 0xC4); // "RGB LED", "Multi Key", CPI set 1
    // Recomputed over the first 164 bytes after the changes above, so the section still agrees
    // with its check byte.
    memory[163] = config::ComputeCheckByte(memory.first(164));
    memory[config::kLedTypeAndModeOffset] = 0x42; // but a "Sync" LED type
    // The LED type byte lies in bytes 164 to 191, so that section's check byte is recomputed too.
    memory[191] = config::ComputeCheckByte(memory.subspan(164, 28));
    // The vendor and product numbers, shown in decimal as 77 and 78 below.
    memory[484] = 77;
    memory[485] = 78;
    window->Btn_Read();
    windowtest::runUntil([this] { return !window->state().refreshing; });
    // No write of any kind: data memory, register or block.
    for (const std::string& report : trace.sent())
        for (const char* write : {"40 01 ", "40 05 ", "40 07 "})
            EXPECT_NE(report.rfind(write, 0), 0u) << report;

    // Factory image 1's bytes, each with bits 5 and 0 flipped.
    EXPECT_EQ(edit("edt_VID")->text(), QStringLiteral("17A7"));
    EXPECT_EQ(edit("edt_PID")->text(), QStringLiteral("27C7"));
    EXPECT_EQ(edit("edt_USBDesc")->text(), QStringLiteral("fameMouse"));
    EXPECT_EQ(edit("edt_Avg_lb_lq")->text(), QStringLiteral("01"));
    EXPECT_EQ(edit("edt_Misc_G8CorBit")->text(), QStringLiteral("21"));
    EXPECT_EQ(edit("edt_LEDInit1")->text(), QStringLiteral("3B"));
    EXPECT_EQ(edit("edt_VendorID")->text(), QStringLiteral("77"));
    EXPECT_EQ(edit("edt_ProductID_Rd")->text(), QStringLiteral("78"));
    // Bits 3-2 hold 1, and that value maps to item 2, "1000,2400,3200,6000".
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_CPISet"))->currentText(),
              QStringLiteral("1000,2400,3200,6000"));
    // The LED type brings its own package and key matrix items.
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_Package"))->currentText(),
              QStringLiteral("V-Urad LED"));
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_KbdType"))->currentText(), QStringLiteral("IO"));
}

TEST_F(RawSettingsWindowTest, VidGoesAtItsFourthDigit)
{
    openEngineerTab("ts_Operator");
    clearEdit("edt_VID");
    QTest::keyClicks(edit("edt_VID"), QStringLiteral("ABC"));
    // Three digits are not yet an id, so nothing is sent until the fourth.
    EXPECT_TRUE(registerWrites().empty());
    QTest::keyClicks(edit("edt_VID"), QStringLiteral("D"));
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(0, {0xAB, 0xCD})});
    EXPECT_EQ(memory()[0], 0xAB);
    QTest::keyClicks(edit("edt_PID"), QStringLiteral("x")); // not a hexadecimal digit: no change
    // Still only the one write from the vendor id.
    EXPECT_EQ(registerWrites().size(), 1u);
}

TEST_F(RawSettingsWindowTest, LedInitAboveFFBecomesFF)
{
    openEngineerTab("ts_Engineer");
    clearEdit("edt_LEDInit0");
    QTest::keyClicks(edit("edt_LEDInit0"), QStringLiteral("1FF"));
    EXPECT_EQ(edit("edt_LEDInit0")->text(), QStringLiteral("FF"));
    // Each keystroke sends its value: "1" is 0x01, "1F" is 0x1F, and "1FF" is 0x1FF, above 255, so
    // it is sent as 0xFF and the edit shows FF.
    const std::vector<std::string> expected = {registerWrite(40, {0x01}), registerWrite(40, {0x1F}),
                                               registerWrite(40, {0xFF})};
    EXPECT_EQ(registerWrites(), expected);
    EXPECT_EQ(memory()[40], 0xFF);
}

TEST_F(RawSettingsWindowTest, RejectedKeystrokesSendNothing)
{
    openEngineerTab("ts_Engineer");
    clearEdit("edt_Avg_lb_lq");
    QTest::keyClicks(edit("edt_Avg_lb_lq"), QStringLiteral("g3Z"));
    // The edit takes only hex digits, so 'g' and 'Z' are dropped and just 0x03 is sent.
    EXPECT_EQ(edit("edt_Avg_lb_lq")->text(), QStringLiteral("3"));
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(9, {0x03})});

    window->control<QTabWidget>(QStringLiteral("Pg_Parameter"))
        ->setCurrentWidget(window->control(QStringLiteral("ts_Operator")));
    const QString vendor = edit("edt_VendorID")->text();
    trace.clear();
    // The decimal vendor number edit refuses all three keys, so its text stays and no block write
    // is sent for them.
    QTest::keyClicks(edit("edt_VendorID"), QStringLiteral("x-."));
    EXPECT_EQ(edit("edt_VendorID")->text(), vendor);
    EXPECT_TRUE(trace.sent().empty()); // no 12-byte block write per rejected key
}

TEST_F(RawSettingsWindowTest, UsbStringGoesInSixWritesZeroFilled)
{
    openEngineerTab("ts_Operator");
    clearEdit("edt_USBDesc");
    QTest::keyClicks(edit("edt_USBDesc"), QStringLiteral("GameMouse"));
    std::vector<std::string> writes = registerWrites();
    // Each keystroke rewrites the whole field, so the final text is in the last six writes.
    ASSERT_GE(writes.size(), 6u);
    const std::vector<std::string> gameMouse = {
        registerWrite(111, {'G', 'a', 'm'}), registerWrite(114, {'e', 'M', 'o'}),
        registerWrite(117, {'u', 's', 'e'}), registerWrite(120, {0, 0, 0}),
        registerWrite(123, {0, 0, 0}),       registerWrite(126, {0})};
    EXPECT_EQ(std::vector<std::string>(writes.end() - 6, writes.end()), gameMouse);
    EXPECT_EQ(config::productString(window->state().config.dataBuf), "GameMouse");

    // Sixteen characters fill the field with no terminating zero; the edit takes no more.
    clearEdit("edt_USBDesc");
    QTest::keyClicks(edit("edt_USBDesc"), QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(edit("edt_USBDesc")->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    writes = registerWrites();
    // Sixteen accepted keystrokes, six writes each; the seventeenth is refused by the edit.
    EXPECT_EQ(writes.size(), 16u * 6u);
    EXPECT_EQ(writes.back(), registerWrite(126, {'P'}));
    // Chunk 123 holds characters 12 to 14, since 111 + 12 = 123.
    EXPECT_EQ(writes[writes.size() - 2], registerWrite(123, {'M', 'N', 'O'}));
}

TEST_F(RawSettingsWindowTest, VendorNumberAboveTwoFiftyFiveIsSentAsTwoFiftyFive)
{
    openEngineerTab("ts_Operator");
    // The 12 bytes from 484 to 495, kept to check that only the first changes.
    const std::vector<std::uint8_t> extendedBefore(memory().begin() + 484, memory().begin() + 496);
    clearEdit("edt_VendorID");
    QTest::keyClicks(edit("edt_VendorID"), QStringLiteral("300"));
    EXPECT_EQ(edit("edt_VendorID")->text(), QStringLiteral("255"));
    const std::vector<std::string> sent = trace.sent();
    ASSERT_FALSE(sent.empty());
    // The vendor number goes as a 12-byte block write at 484, not as a register write.
    EXPECT_NE(std::ranges::find(sent, hexBytes(device::blockWriteReport(484, 12))), sent.end());
    EXPECT_EQ(memory()[484], 255);
    EXPECT_EQ(memory()[485],
              window->control<engineer::ui::NumberEdit>(QStringLiteral("edt_ProductID"))->value());
    // The remaining ten bytes of the block are unchanged.
    EXPECT_TRUE(std::equal(extendedBefore.begin() + 2, extendedBefore.end(), memory().begin() + 486));
    EXPECT_TRUE(registerWrites().empty());
}

// An edit that the image keeps beside the mouse stays when a later write of its whole section goes
// from `DataBuf`: the Extended section after a rapid-fire change, the Vendor section after a combo
// function change.
TEST_F(RawSettingsWindowTest, LaterSectionWritesKeepTheEngineersEdits)
{
    openEngineerTab("ts_Operator");
    clearEdit("edt_VendorID");
    QTest::keyClicks(edit("edt_VendorID"), QStringLiteral("42"));
    window->control<QLineEdit>(QStringLiteral("Edt_Repeat1"))->setText(QStringLiteral("5"));
    // Five shots are kept in the window's data buffer; the block carries 4 in byte 486 for them.
    EXPECT_EQ(config::rapidFire(window->state().config.dataBuf, 1).shots, 5);
    EXPECT_EQ(memory()[484], 42);
    EXPECT_EQ(memory()[484 + 2], 4); // the rapid-fire count went in the same block

    auto* tabs = window->control<QTabWidget>(QStringLiteral("Pg_Parameter"));
    tabs->setCurrentWidget(window->control(QStringLiteral("ts_Engineer")));
    clearEdit("edt_MaxShut");
    QTest::keyClicks(edit("edt_MaxShut"), QStringLiteral("5A"));
    clearEdit("edt_VID");
    QTest::keyClicks(edit("edt_VID"), QStringLiteral("1234"));
    // Writes the whole Vendor section from the data buffer. MaxShut at 31 and the VID at 0-1
    // survive because their edits also changed that buffer.
    ASSERT_TRUE(config::WriteVendorSection(window->protocol(), window->state().config.dataBuf));
    EXPECT_EQ(memory()[31], 0x5A);
    EXPECT_EQ(memory()[0], 0x12);
    EXPECT_EQ(memory()[1], 0x34);
}

TEST_F(RawSettingsWindowTest, OptionListChoiceSendsItsByte)
{
    openEngineerTab("ts_Engineer");
    auto* cpiSet = window->control<QComboBox>(QStringLiteral("cb_CPISet"));
    const std::uint8_t before = window->state().config.dataBuf[5];
    // Starts from item 0, so the Down key below moves to item 1.
    cpiSet->setCurrentIndex(0);
    trace.clear();
    QTest::keyClick(cpiSet, Qt::Key_Down); // item 1 "600,1200,2400,4800" stores 2 in bits 3-2
    // Bits 3-2 of byte 5 are cleared and set to binary 10; every other bit stays.
    const std::uint8_t expected = static_cast<std::uint8_t>((before & ~0x0C) | 0x08);
    EXPECT_EQ(registerWrites(), std::vector<std::string>{registerWrite(5, {expected})});
    EXPECT_EQ(window->state().config.dataBuf[5], expected);

    // The package also shows or hides the rows of buttons 10 to 12 of the button tables.
    QWidget* row = window->control(QStringLiteral("btn_Key211")); // profile 2, button 11
    ASSERT_NE(row, nullptr);
    auto* package = window->control<QComboBox>(QStringLiteral("cb_Package"));
    package->setCurrentIndex(1);
    trace.clear();
    QTest::keyClick(package, Qt::Key_Up); // "V-Urad LED"
    EXPECT_EQ(registerWrites(),
              std::vector<std::string>{registerWrite(5, {static_cast<std::uint8_t>(expected & 0x7F)})});
    EXPECT_EQ(window->state().packageItem, 0);
    // Item 0 hides the rows of buttons 10 to 12, and item 1 shows them again.
    EXPECT_TRUE(row->isHidden());
    QTest::keyClick(package, Qt::Key_Down); // "RGB LED"
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(window->state().packageItem, 1);
}

TEST_F(RawSettingsWindowTest, XDataReadWriteAndChangedXData)
{
    openEngineerTab("ts_Engineer");
    // The address edit already holds 7241 when the tab opens.
    EXPECT_EQ(edit("edt_XDataAddr")->text(), QStringLiteral("7241"));
    clearEdit("edt_XDataValue");
    QTest::keyClicks(edit("edt_XDataValue"), QStringLiteral("5c"));
    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("btn_XDataWrite")), Qt::LeftButton);
    // Exactly one report for the write, with the hex text parsed as 0x5C.
    EXPECT_EQ(trace.sent(), std::vector<std::string>{hexBytes(device::xDataWriteReport(0x7241, 0x5C))});

    edit("edt_XDataValue")->clear();
    trace.clear();
    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("btn_XDataRead")), Qt::LeftButton);
    ASSERT_FALSE(trace.sent().empty());
    // The read request goes first, and the reply is shown back in upper case.
    EXPECT_EQ(trace.sent().front(), hexBytes(device::xDataReadReport(0x7241)));
    EXPECT_EQ(edit("edt_XDataValue")->text(), QStringLiteral("5C"));

    trace.clear();
    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("btn_ChangeXData")), Qt::LeftButton);
    // The Change XData button sends three fixed writes at 7241, 7242 and 7243, in that order.
    const std::vector<std::string> expected = {hexBytes(device::xDataWriteReport(0x7241, 1)),
                                               hexBytes(device::xDataWriteReport(0x7242, 6)),
                                               hexBytes(device::xDataWriteReport(0x7243, 1))};
    EXPECT_EQ(trace.sent(), expected);
}

TEST_F(RawSettingsWindowTest, GroupsShowTheirHintsAndTermCaptions)
{
    openEngineerTab("ts_Operator");
    EXPECT_EQ(window->control<QGroupBox>(QStringLiteral("gbUSBDesc"))->title(),
              QStringLiteral("VID/PID/USB Description"));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("lbl_ProductID"))->text(), QStringLiteral("Product ID:"));
    // An Enter event on a group box puts that group's hint into lbl_Content.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->control(QStringLiteral("gbUSBDesc")), &enter);
    EXPECT_TRUE(window->control<QLabel>(QStringLiteral("lbl_Content"))
                    ->text()
                    .startsWith(QStringLiteral("USB vendor id")));
    QApplication::sendEvent(window->control(QStringLiteral("gbSensorLiftOff")), &enter);
    EXPECT_TRUE(window->control<QLabel>(QStringLiteral("lbl_Content"))
                    ->text()
                    .startsWith(QStringLiteral("Sensor registers")));
}

TEST_F(RawSettingsWindowTest, AChineseLocaleGivesTheChineseTerms)
{
    // The locale object is created before the window is rebuilt, so the new window takes its terms
    // from that locale.
    const windowtest::TermLocale chinese("zh_CN.UTF-8");
    openWindow();
    openEngineerTab("ts_Operator");
    EXPECT_EQ(window->control<QGroupBox>(QStringLiteral("gbUSBDesc"))->title(),
              QStringLiteral("VID/PID/USB字串描述符"));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("lbl_ProductID"))->text(), QStringLiteral("产品编码:"));
}

} // namespace
} // namespace tarvik::ui

// runWindowTests sets up the application the widgets need before running the gtest cases.
int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
