// The engineer page's operator tab and top row against the simulated mouse: opening the page, the
// hidden-mode gates, "Default", the button tables and the key functions, driven through the real
// widgets by name. The reports the mouse receives, in order, are the oracle; the skinned pages
// must show what the engineer page set and the other way round.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "buttons/ui/ButtonMenuView.h"
#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;

class OperatorKeysWindowTest : public windowtest::WindowTest
{
protected:
    void startConnected()
    {
        m_mouse = sim.addMouse(config::StorageKind::I2C);
        startWindow();
    }
    // A new window with a new mouse fresh from the factory; the one before is unplugged.
    void restartWithFreshMouse()
    {
        window.reset();
        sim.unplug(m_mouse);
        startConnected();
    }
    void startWindow()
    {
        createWindow();
        waitForRead();
        trace.clear();
    }

    // Controls of the engineer page; the menu's panels there share their names with the key page's.
    template <typename T = QWidget>
    T* engineer(const QString& name)
    {
        auto* found = window->page(shell::Page::Engineer)->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Opens the menu of `btn_Key<slot>` and chooses the last entry of `path` through the others.
    void chooseOnEngineer(int slot, std::initializer_list<const char*> path)
    {
        engineer<QPushButton>(QStringLiteral("btn_Key%1").arg(slot))->click();
        for (const char* step : path)
            hover(engineer<HoverLabel>(QLatin1String(step)));
        emit engineer<HoverLabel>(QLatin1String(*(path.end() - 1)))->clicked();
    }
    void chooseOnKeyPage(int button, std::initializer_list<const char*> path)
    {
        click(QStringLiteral("Key%1").arg(button));
        for (const char* step : path)
            hover(window->page(shell::Page::Keys)->findChild<HoverLabel*>(QLatin1String(step)));
        click(QLatin1String(*(path.end() - 1)));
    }
    void openEngineerPage() { click(QStringLiteral("Btn_Engineer_1")); }
    bool tabShown(const char* name)
    {
        auto* tabs = window->control<QTabWidget>(QStringLiteral("Pg_Parameter"));
        return tabs->isTabVisible(tabs->indexOf(window->control(QLatin1String(name))));
    }
    QComboBox* list(const char* name) { return engineer<QComboBox>(QLatin1String(name)); }

    std::size_t m_mouse = 0;
};

TEST_F(OperatorKeysWindowTest, OpeningSendsNothingAndShowsTheThreeTablesForTheEngineerMenu)
{
    startConnected();
    openEngineerPage();
    EXPECT_TRUE(trace.sent().empty());
    EXPECT_EQ(window->size(), QSize(1256, 680));
    EXPECT_FALSE(window->page(shell::Page::Engineer)->isHidden());
    EXPECT_EQ(pictureOf(window->control<QLabel>(QStringLiteral("Img_Engineer_3"))),
              QStringLiteral("SetS_03"));
    // The tables show the names the key page shows (profile 1 is current).
    EXPECT_EQ(engineer<QPushButton>(QStringLiteral("btn_Key101"))->text(), QStringLiteral("Left Key"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(engineer<QPushButton>(QStringLiteral("btn_Key1%1").arg(n, 2, 10, QLatin1Char('0')))->text(),
                  window->control<QLabel>(QStringLiteral("Key%1").arg(n))->text())
            << n;
    // The engineer menu reaches every entry: 194, 314 and 98 pixels.
    EXPECT_EQ(engineer<QFrame>(QStringLiteral("Pnl_Main"))->height(), 194);
    EXPECT_EQ(engineer<QFrame>(QStringLiteral("Pnl_Special"))->height(), 314);
    EXPECT_EQ(engineer<QFrame>(QStringLiteral("Pnl_Profile"))->height(), 98);
    // The patch code checksum the mouse's "I2C" patch header holds (bytes 6 and 7 of it at 1008).
    const auto memory = sim.mouse(m_mouse).memory();
    EXPECT_EQ(engineer<QLineEdit>(QStringLiteral("edt_PatCodeCk"))->text(),
              QString::asprintf("%02X%02X", memory[1014], memory[1015]));
    engineer<QPushButton>(QStringLiteral("btn_Key312"))->click();
    EXPECT_TRUE(engineer<QFrame>(QStringLiteral("Pnl_Main"))->isVisibleTo(window.get()));
    EXPECT_TRUE(engineer(QStringLiteral("Key_TLFireMacro"))->isVisibleTo(window.get()));
    EXPECT_FALSE(engineer(QStringLiteral("Key_FireMacro"))->isVisibleTo(window.get()));
    EXPECT_TRUE(trace.sent().empty());
}

TEST_F(OperatorKeysWindowTest, TableChangeInProfile3SendsTheKeyPagesWritesAndShowsOnItsPage)
{
    // On the key page of profile 3: "Middle Key" for button 5.
    startConnected();
    click(QStringLiteral("Btn_Fixed_1"));
    trace.clear();
    chooseOnKeyPage(5, {"Key_Standard", "Key_Middle"});
    const auto keyPageWrites = trace.sent();
    ASSERT_FALSE(keyPageWrites.empty());
    // The engineer page shows it.
    openEngineerPage();
    EXPECT_EQ(engineer<QPushButton>(QStringLiteral("btn_Key305"))->text(), QStringLiteral("Middle Key"));

    // The same choice from the engineer page's table, with profile 3 current in the mouse too.
    restartWithFreshMouse();
    click(QStringLiteral("Btn_Fixed_1"));
    openEngineerPage();
    trace.clear();
    chooseOnEngineer(305, {"Key_Standard", "Key_Middle"});
    EXPECT_EQ(trace.sent(), keyPageWrites);
    EXPECT_EQ(engineer<QPushButton>(QStringLiteral("btn_Key305"))->text(), QStringLiteral("Middle Key"));
    EXPECT_FALSE(engineer(QStringLiteral("Pnl_Main"))->isVisibleTo(window.get()));
    click(QStringLiteral("Btn_Fixed_1"));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("Key5"))->text(), QStringLiteral("Middle Key"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(OperatorKeysWindowTest, TablesTakeAChoiceTheLeftKeyGuardWouldRefuse)
{
    // Profile 1's only left key becomes the right key from the engineer page.
    startConnected();
    openEngineerPage();
    chooseOnEngineer(101, {"Key_Standard", "Key_Right"});
    EXPECT_EQ(engineer<QPushButton>(QStringLiteral("btn_Key101"))->text(), QStringLiteral("Right Key"));
    EXPECT_EQ(window->buttonCodeTexts()[0], "01020000");
}

TEST_F(OperatorKeysWindowTest, OperatorCodeReachesTheOperatorTabOnlyAndTheEngineerCodeEverything)
{
    startConnected();
    auto* patch = engineer<QPushButton>(QStringLiteral("Btn_PatchCode"));
    enterCode(QStringLiteral("RuvidoVav"));
    ASSERT_TRUE(window->state().hiddenMode);
    EXPECT_TRUE(tabShown("ts_Operator"));
    EXPECT_FALSE(tabShown("ts_Gun"));
    EXPECT_FALSE(tabShown("ts_Engineer"));
    EXPECT_TRUE(patch->isHidden());

    // Leaving the hidden mode, then the engineer's code.
    QTest::mouseDClick(window->control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    ASSERT_FALSE(window->state().hiddenMode);
    enterCode(QStringLiteral("VhrabuCvbAHQ"));
    ASSERT_TRUE(window->state().hiddenMode);
    EXPECT_TRUE(tabShown("ts_Operator"));
    EXPECT_TRUE(tabShown("ts_Gun"));
    EXPECT_TRUE(tabShown("ts_Engineer"));
    EXPECT_FALSE(patch->isHidden());
    // A language switch keeps the gate.
    click(QStringLiteral("Btn_Lang2_1"));
    EXPECT_FALSE(patch->isHidden());

    QTest::mouseDClick(window->control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    EXPECT_FALSE(tabShown("ts_Gun"));
    EXPECT_FALSE(tabShown("ts_Engineer"));
    EXPECT_TRUE(patch->isHidden());
}

TEST_F(OperatorKeysWindowTest, DefaultWritesTheBuiltInDefaultsAndShowsTheResult)
{
    startConnected();
    openEngineerPage();
    auto* result = engineer<QLabel>(QStringLiteral("Img_Result"));
    EXPECT_TRUE(result->isHidden());
    engineer<QPushButton>(QStringLiteral("Btn_Default"))->click();
    waitForRead();
    EXPECT_FALSE(result->isHidden());
    EXPECT_TRUE(engineer<QPushButton>(QStringLiteral("Btn_Save_6"))->isEnabled());
    // The whole image went out as one block write of 2048 bytes, was read back, then the mouse
    // was restarted; it holds the bytes of the write's 293 data reports.
    const std::vector<std::string> commands = trace.commands();
    const auto write = std::ranges::find(commands, "40 07 00 00 08 00 00 00");
    ASSERT_GE(std::distance(write, commands.end()), 3);
    EXPECT_EQ(std::vector<std::string>(write + 1, write + 3),
              (std::vector<std::string>{"40 09 00 00 08 00 00 00", "40 0E 00 00 00 00 00 00"}));
    std::vector<std::uint8_t> written;
    for (const std::string& report : trace.sent()) {
        if (!report.starts_with("41 "))
            continue;
        const auto bytes = parseHexBytes(report.substr(3));
        ASSERT_TRUE(bytes) << report;
        written.insert(written.end(), bytes->begin(), bytes->end());
    }
    ASSERT_EQ(written.size(), 293u * 7u);
    written.resize(2048);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), sim.mouse(m_mouse).memory().begin()));

    // Without a mouse "Default" only hides the result.
    sim.unplug(m_mouse);
    windowtest::runUntil([this] { return !window->usableMouse(); });
    trace.clear();
    engineer<QPushButton>(QStringLiteral("Btn_Default"))->click();
    EXPECT_TRUE(result->isHidden());
    EXPECT_TRUE(trace.sent().empty());
}

TEST_F(OperatorKeysWindowTest, RapidFireIsOneStateWithTheAdvancedPage)
{
    startConnected();
    openEngineerPage();
    // Fire key 1 to 5 shots: the Extended section (484, 12 bytes) is read until two reads agree, the
    // three profiles with the fire-key buttons (192, 147 bytes) and the Extended section go out, each
    // read back, the User section is read again until
    // two reads agree and the profile byte poked; the Advanced page shows the count without sending
    // again.
    list("cb_Fire1Count")->setCurrentIndex(4);
    emit list("cb_Fire1Count")->activated(4);
    EXPECT_EQ(trace.commands(),
              (std::vector<std::string>{"40 09 01 E4 00 0C 00 00", "40 09 01 E4 00 0C 00 00",
                                        "40 07 00 C0 00 93 00 00", "40 09 00 C0 00 93 00 00", "40 07 01 E4 00 0C 00 00",
                                        "40 09 01 E4 00 0C 00 00", "40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00",
                                        "40 05 00 A4 0F 00 00 01", "40 05 00 A4 00 00 00 01"}));
    EXPECT_EQ(std::vector<std::uint8_t>(sim.mouse(m_mouse).memory().begin() + 484,
                                        sim.mouse(m_mouse).memory().begin() + 496),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0x04, 0x00, 0x3C, 0x04, 0x00, 0x3C, 0x07, 0x00, 0x3C, 0xE0}));
    EXPECT_EQ(window->state().config.dataBuf[341], 4);
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Edt_Repeat1"))->text(), QStringLiteral("5"));

    // The interval edit holds 4094 at most.
    engineer<QLineEdit>(QStringLiteral("edt_Fire2Time"))->setText(QStringLiteral("5000"));
    EXPECT_EQ(engineer<QLineEdit>(QStringLiteral("edt_Fire2Time"))->text(), QStringLiteral("4094"));
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Edt_DelayTime2"))->text(), QStringLiteral("4094"));

    // The other way: the Advanced page's interval shows on the engineer page when it opens again.
    click(QStringLiteral("Btn_Adv_1"));
    window->control<QLineEdit>(QStringLiteral("Edt_DelayTime3"))->setText(QStringLiteral("300"));
    trace.clear();
    openEngineerPage();
    EXPECT_TRUE(trace.sent().empty());
    EXPECT_EQ(engineer<QLineEdit>(QStringLiteral("edt_Fire3Time"))->text(), QStringLiteral("300"));
    EXPECT_EQ(list("cb_Fire1Count")->currentIndex(), 4);
}

TEST_F(OperatorKeysWindowTest, ModeSwitchListSendsTheKeyPagesSwitchWrites)
{
    // Factory image 1 has "Press 'Middle Key' 3s" on; the key page's switch 2 turns it off.
    startConnected();
    click(QStringLiteral("IB_ComboKey2"));
    const auto keyPageWrites = trace.sent();
    ASSERT_FALSE(keyPageWrites.empty());
    EXPECT_EQ(pictureOf(window->control<QLabel>(QStringLiteral("Img_ComboKey2"))), QStringLiteral("CbS_D"));

    restartWithFreshMouse();
    openEngineerPage();
    EXPECT_EQ(list("cb_ChangeFireFun")->currentIndex(), 1);
    list("cb_ChangeFireFun")->setCurrentIndex(0);
    emit list("cb_ChangeFireFun")->activated(0);
    EXPECT_EQ(trace.sent(), keyPageWrites);
    EXPECT_EQ(pictureOf(window->control<QLabel>(QStringLiteral("Img_ComboKey2"))), QStringLiteral("CbS_D"));

    // And back on from the key page: the engineer list follows when the page opens again.
    click(QStringLiteral("Btn_Main_1"));
    click(QStringLiteral("IB_ComboKey2"));
    openEngineerPage();
    EXPECT_EQ(list("cb_ChangeFireFun")->currentIndex(), 1);
}

TEST_F(OperatorKeysWindowTest, ButtonEffectSwitchWritesTheGameModeWordsFirstByte)
{
    startConnected();
    openEngineerPage();
    list("cb_BtnEFT")->setCurrentIndex(1);
    emit list("cb_BtnEFT")->activated(1);
    EXPECT_EQ(trace.sent(), std::vector<std::string>{"40 05 00 A7 01 00 00 01"});
    EXPECT_EQ(window->state().led.buttonEffect, 1); // what the profile list writes at 167 from now on
}

TEST_F(OperatorKeysWindowTest, GunModeBoxIsTheKeyPagesSwitch8)
{
    startConnected();
    openEngineerPage();
    auto* box = engineer<QCheckBox>(QStringLiteral("cb_IsGunFireMode"));
    ASSERT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(box->isChecked());
    // The Vendor section as it was (164 bytes in register writes of three), then the profiles with
    // b3 of profile 2's fire macro on button 8 (byte 272) set for the factory's mode choice, the
    // middle key (0x08), and profile 2's check byte (289) sealed again.
    const std::vector<std::string> commands = trace.commands();
    // Each written range is read back; the User section is read until two reads agree.
    ASSERT_EQ(commands.size(), 55u + 1u + 6u);
    EXPECT_EQ(commands.front(), "40 05 00 00 36 A7 06 03");
    EXPECT_EQ(commands[54], "40 05 00 A2 00 9B 00 02");
    EXPECT_EQ(commands[55], "40 06 00 00 00 A4 00 00");
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 56, commands.end()),
              (std::vector<std::string>{"40 07 00 C0 00 93 00 00", "40 09 00 C0 00 93 00 00",
                                        "40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00",
                                        "40 05 00 A4 0F 00 00 01", "40 05 00 A4 00 00 00 01"}));
    std::vector<std::uint8_t> expected = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    expected[272] = 0x08;
    expected[289] = 0x3A;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sim.mouse(m_mouse).memory().begin()));
    EXPECT_EQ(pictureOf(window->control<QLabel>(QStringLiteral("Img_ComboKey8"))), QStringLiteral("CbS_E"));
    // Opening the page again shows the shared state and sends nothing.
    trace.clear();
    openEngineerPage();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(trace.sent().empty());
}

TEST_F(OperatorKeysWindowTest, PackageTypeShowsOrHidesTheLastThreeRows)
{
    startConnected();
    config::DataBuf& dataBuf = window->state().config.dataBuf;
    for (const bool rgb : {false, true}) {
        dataBuf[5] = static_cast<std::uint8_t>(rgb ? dataBuf[5] | 0x80 : dataBuf[5] & 0x7F);
        window->state().refreshing = true;
        window->RefreshUI();
        window->state().refreshing = false;
        for (const char* name : {"btn_Key110", "lbl_Key212", "btn_Key312"})
            EXPECT_EQ(!engineer(QLatin1String(name))->isHidden(), rgb) << name;
        EXPECT_FALSE(engineer(QStringLiteral("btn_Key309"))->isHidden());
    }
    EXPECT_TRUE(trace.sent().empty());
}

TEST_F(OperatorKeysWindowTest, AimListWithoutAnAimKeyKeepsItsStepAndAsks)
{
    startConnected();
    openEngineerPage();
    QComboBox* aim = list("cb_AIM");
    // The image's AIM keys become left keys.
    const auto codes = window->buttonCodeTexts();
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i].rfind("05", 0) == 0)
            chooseOnEngineer(static_cast<int>(100 * (i / 12 + 1) + i % 12 + 1), {"Key_Standard", "Key_Left"});
    trace.clear();
    const int before = aim->currentIndex();
    aim->setCurrentIndex(5);
    emit aim->activated(5);
    EXPECT_EQ(aim->currentIndex(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Please select a AIM Key in Profile1 to Profile3!"));
    EXPECT_TRUE(trace.sent().empty());

    // With an AIM key on a button of profile 2 the step goes to it and to the Advanced page's bars.
    messages.clear();
    chooseOnEngineer(203, {"Key_Special", "Key_AIM"});
    trace.clear();
    aim->setCurrentIndex(5);
    emit aim->activated(5);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(trace.sent().empty());
    EXPECT_EQ(window->buttonCodeTexts()[12 + 2], "05050000");
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("lbl_AIMDPIValue"))->text(), QStringLiteral("1200"));
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
