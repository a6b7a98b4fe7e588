// The engineer page's CPI, report-rate and lighting groups against the simulated mouse: real
// widgets found by name, the reports the mouse receives as the oracle, and the Advanced and
// lighting pages showing what the engineer page changed (and the other way round).
#include "app/pages/Pages.h"
#include "transfer/ImageOperations.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "common/Hex.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "device/Reports.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace tarvik::ui {
namespace {

using config::StorageKind;
using device::SimulatedHidService;
using windowtest::mouseMemory;

std::string registerWrite(std::uint8_t address, std::vector<std::uint8_t> bytes)
{
    return hexBytes(device::registerWriteReport(address, bytes));
}

class LightingGroupsWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setPasswordHook([] { return std::optional<QString>(QStringLiteral("VhrabuCvbAHQ")); });
    }

    // The window on a read mouse; the trace holds the whole read.
    void start(std::vector<std::uint8_t> memory = config::factoryFreshImage(StorageKind::I2C).bytes)
    {
        sim.addMouse(StorageKind::I2C, std::move(memory));
        createWindow();
        windowtest::runUntil([this] { return connected(); });
        ASSERT_TRUE(connected());
    }

    // The engineer's code (five double-clicks on the key page's background), then the engineer
    // page; the trace starts empty.
    void openEngineerPage()
    {
        enterCode();
        click(QStringLiteral("Btn_Engineer_1"));
        ASSERT_EQ(window->currentPage(), shell::Page::Engineer);
        trace.clear();
    }

    // A person's typing: the edit `name` ends up with `text`, one key at a time.
    void type(const QString& name, const QString& text)
    {
        auto* edit = window->control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    int item(const QString& name) const { return window->control<QComboBox>(name)->currentIndex(); }
    // The three Profile sections in the mouse's memory.
    std::vector<std::uint8_t> profilesInMouse()
    {
        const auto memory = sim.mouse().memory();
        return {memory.begin() + 192, memory.begin() + 339};
    }
    QString text(const QString& name) const { return window->control<QLineEdit>(name)->text(); }
    QString label(const QString& name) const { return window->control<QLabel>(name)->text(); }
    // Shown on its tab of the engineer page (the page and the tab themselves may be hidden).
    bool shown(const QString& name) const
    {
        QWidget* widget = window->control<QWidget>(name);
        QWidget* tab = widget->parentWidget();
        while (!tab->objectName().startsWith(QLatin1String("ts_")))
            tab = tab->parentWidget();
        return widget->isVisibleTo(tab);
    }
};

// Factory image 1: four levels 800, 1600, 3200, 6400, level 2 current, 1000 Hz; "RGB", "Blend".
TEST_F(LightingGroupsWindowTest, WholeReadFillsTheGroupsAndSendsNothing)
{
    start();
    for (const std::string& report : trace.sent())
        EXPECT_NE(report.rfind("40 05 ", 0), 0u) << "register write during the read: " << report;
    const config::DataBuf& dataBuf = window->state().config.dataBuf;
    EXPECT_EQ(item(QStringLiteral("cb_CPISteps")), 3);
    EXPECT_EQ(item(QStringLiteral("cb_CurrentCPI")), 1);
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_CurrentCPI"))->count(), 4);
    for (const auto& [level, index] : {std::pair{1, 3}, {2, 6}, {3, 9}, {4, 11}})
        EXPECT_EQ(item(QStringLiteral("cb_CPI%1").arg(level)), index) << level;
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_CPI1"))->itemText(11), QStringLiteral("6400"));
    // Rows of the levels not in use are hidden; level 1 always shows.
    EXPECT_TRUE(shown(QStringLiteral("cb_CPI4")));
    EXPECT_FALSE(shown(QStringLiteral("cb_CPI5")));
    EXPECT_FALSE(shown(QStringLiteral("edt_CPI5B")));
    EXPECT_EQ(item(QStringLiteral("cb_RepRate")), 3);
    EXPECT_EQ(text(QStringLiteral("edt_Col2G")).toInt(), dataBuf[61]);
    EXPECT_EQ(text(QStringLiteral("edt_CPI3R")).toInt(), dataBuf[93]);
    EXPECT_EQ(text(QStringLiteral("edt_Lower")).toInt(), dataBuf[48] * 256 + dataBuf[49]);
    EXPECT_EQ(text(QStringLiteral("edt_StepTime")).toInt(), dataBuf[56]);
    EXPECT_EQ(item(QStringLiteral("cb_LEDMode")), 0);
    EXPECT_EQ(item(QStringLiteral("cb_BreMode")), 4);
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_BreMode"))->currentText(),
              QStringLiteral("Blend"));
    EXPECT_EQ(window->control<QCheckBox>(QStringLiteral("cb_Mode5"))->text(), QStringLiteral("CPI Breath"));
    // Captions from the engineer terms.
    EXPECT_EQ(window->control<QGroupBox>(QStringLiteral("gbCPI"))->title(), QStringLiteral("CPI"));
    EXPECT_EQ(label(QStringLiteral("lbl_Col10B")), QStringLiteral("Color10 B:"));
    EXPECT_EQ(label(QStringLiteral("lbl_StepTime")), QStringLiteral("Step Delay:"));
    EXPECT_EQ(label(QStringLiteral("lbl_Profile3Color")), QStringLiteral("Profile 3 Color:"));
    // Pointing at a group shows its hint.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->control(QStringLiteral("gbLEDBreath")), &enter);
    EXPECT_TRUE(label(QStringLiteral("lbl_Content")).startsWith(QStringLiteral("Breathing:")));
}

TEST_F(LightingGroupsWindowTest, LevelValueSendsTheAdvancedPagesWritesAndBothPagesAgree)
{
    start();
    openEngineerPage();
    choose(QStringLiteral("cb_CPI4"), 9);
    trace.clear();
    // The same reports as a click on segment 7 of level 3 on the Advanced page: the pair, then the
    // CPI poke around the current level 2.
    choose(QStringLiteral("cb_CPI3"), 6);
    EXPECT_EQ(trace.sent(), (std::vector<std::string>{registerWrite(45, {0x96}), registerWrite(166, {0}),
                                                      registerWrite(166, {1})}));

    click(QStringLiteral("Btn_Adv_2"));
    ASSERT_EQ(window->currentPage(), shell::Page::Advanced);
    EXPECT_EQ(label(QStringLiteral("lbl_DPI3Value")), QStringLiteral("1600"));
    EXPECT_EQ(picture(QStringLiteral("Img_DPI3_7")), QStringLiteral("Bar2_E"));
    // The partner level keeps the value the engineer list gave it: a click on level 4 sends 6 for 3.
    trace.clear();
    click(QStringLiteral("Img_DPI4_12"));
    EXPECT_EQ(trace.sent().front(), registerWrite(45, {0xB6}));

    click(QStringLiteral("lbl_DPI5")); // a fifth level, current
    click(QStringLiteral("Btn_Engineer_2"));
    EXPECT_EQ(item(QStringLiteral("cb_CPI4")), 11);
    EXPECT_EQ(item(QStringLiteral("cb_CPISteps")), 4);
    EXPECT_EQ(item(QStringLiteral("cb_CurrentCPI")), 4);
    EXPECT_TRUE(shown(QStringLiteral("cb_CPI5")));
}

TEST_F(LightingGroupsWindowTest, LevelCountCurrentLevelAndRateSendTheirBytes)
{
    start();
    openEngineerPage();
    choose(QStringLiteral("cb_CPISteps"), 1);
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(43, {1})});
    EXPECT_EQ(item(QStringLiteral("cb_CurrentCPI")), 1); // the highest level in use
    EXPECT_FALSE(shown(QStringLiteral("cb_CPI3")));
    trace.clear();
    choose(QStringLiteral("cb_CurrentCPI"), 0);
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(166, {0})});

    // The rate in effect is sent without a restart.
    trace.clear();
    const std::uint8_t byte4 = window->state().config.dataBuf[4];
    choose(QStringLiteral("cb_RepRate"), 3);
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(4, {byte4})});

    click(QStringLiteral("Btn_Adv_2"));
    EXPECT_FALSE(window->control<QLabel>(QStringLiteral("Img_DPI3"))->isEnabled());
    EXPECT_EQ(picture(QStringLiteral("Img_DPI1")), QStringLiteral("CbS_E"));

    // A new rate restarts the mouse, which is read again; the Advanced page shows the new rate.
    click(QStringLiteral("Btn_Engineer_2"));
    trace.clear();
    choose(QStringLiteral("cb_RepRate"), 0);
    const auto sent = trace.sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], registerWrite(4, {static_cast<std::uint8_t>(byte4 & 0xCF)}));
    EXPECT_EQ(sent[1], hexBytes(device::deviceResetReport()));
    windowtest::runUntil([this] { return connected(); });
    EXPECT_EQ(item(QStringLiteral("cb_RepRate")), 0);
    click(QStringLiteral("Btn_Adv_2"));
    EXPECT_EQ(picture(QStringLiteral("Img_Rep1")), QStringLiteral("RdS_E"));
}

TEST_F(LightingGroupsWindowTest, ColourEditsClampAndTheSkinnedPagesShowTheColour)
{
    start();
    openEngineerPage();
    type(QStringLiteral("edt_Col2G"), QStringLiteral("300"));
    EXPECT_EQ(text(QStringLiteral("edt_Col2G")), QStringLiteral("255"));
    EXPECT_EQ(trace.sent(), (std::vector<std::string>{registerWrite(61, {3}), registerWrite(61, {30}),
                                                      registerWrite(61, {255})}));
    EXPECT_EQ(window->state().config.dataBuf[61], 255);
    trace.clear();
    type(QStringLiteral("edt_CPI1B"), QStringLiteral("7"));
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(89, {7})});

    click(QStringLiteral("Btn_Breath_2"));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("cs_Col2"))->palette().color(QPalette::Window).green(),
              255);
    click(QStringLiteral("Btn_Adv_2"));
    EXPECT_TRUE(
        window->control<QLabel>(QStringLiteral("cs_DPI1Col"))->styleSheet().contains(QStringLiteral(", 7)")));

    // A colour chosen on the lighting page shows in the engineer edits.
    setColourHook([](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
    click(QStringLiteral("Btn_Breath_1"));
    click(QStringLiteral("lbl_Col3"));
    click(QStringLiteral("Btn_Engineer_3"));
    EXPECT_EQ(text(QStringLiteral("edt_Col3R")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("edt_Col3B")), QStringLiteral("3"));
}

TEST_F(LightingGroupsWindowTest, ModeListAndLightingPageFollowEachOther)
{
    start();
    openEngineerPage();
    choose(QStringLiteral("cb_BreMode"), 1); // "Random"
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(165, {0x01})});
    click(QStringLiteral("Btn_Breath_2"));
    EXPECT_EQ(picture(QStringLiteral("Img_LED2")), QStringLiteral("RdS_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_LED5")), QStringLiteral("RdS_D"));

    click(QStringLiteral("lbl_LED6"));
    click(QStringLiteral("Btn_Engineer_3"));
    EXPECT_EQ(item(QStringLiteral("cb_BreMode")), 5);

    // Unticking the mode in effect sends the mask, then the first mode still offered.
    trace.clear();
    auto* box = window->control<QCheckBox>(QStringLiteral("cb_Mode5"));
    box->click();
    const std::uint8_t mask = window->state().config.dataBuf[42];
    EXPECT_EQ(mask & 0x20, 0);
    EXPECT_EQ(trace.sent(),
              (std::vector<std::string>{registerWrite(42, {mask}), registerWrite(165, {0x00})}));
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_BreMode"))->itemText(5),
              QStringLiteral("------"));
    // An entry reading "------" sends nothing and the mode in effect stays chosen.
    trace.clear();
    choose(QStringLiteral("cb_BreMode"), 5);
    EXPECT_TRUE(trace.sent().empty());
    EXPECT_EQ(item(QStringLiteral("cb_BreMode")), 0);
}

TEST_F(LightingGroupsWindowTest, BreathingEditsClampAndSendTheirBytes)
{
    start();
    openEngineerPage();
    type(QStringLiteral("edt_LowerTime"), QStringLiteral("70000"));
    EXPECT_EQ(text(QStringLiteral("edt_LowerTime")), QStringLiteral("65535"));
    EXPECT_EQ(trace.sent().back(), registerWrite(52, {0xFF, 0xFF}));
    trace.clear();
    type(QStringLiteral("edt_StepTime"), QStringLiteral("46"));
    EXPECT_EQ(trace.sent(), (std::vector<std::string>{registerWrite(56, {4}), registerWrite(56, {46})}));
    // The lighting page's speed bar shows the step time: 46 is level 10.
    click(QStringLiteral("Btn_Breath_2"));
    EXPECT_EQ(picture(QStringLiteral("Img_Fall10")), QStringLiteral("Bar1_E"));
}

TEST_F(LightingGroupsWindowTest, LedCountOfZkLedsSendsTheComposedByte)
{
    start(mouseMemory([](config::DataBuf& d) { d[165] = 0x84; })); // "NT", one LED, "Fixed"
    openEngineerPage();
    EXPECT_TRUE(shown(QStringLiteral("cb_LEDNum")));
    choose(QStringLiteral("cb_LEDNum"), 7);
    EXPECT_EQ(trace.sent(), std::vector<std::string>{registerWrite(165, {0xF4})});
}

TEST_F(LightingGroupsWindowTest, SyncHidesTheColourGroupsAndTheLedCount)
{
    start(mouseMemory([](config::DataBuf& d) { d[165] = 0x41; }));
    openEngineerPage();
    for (const char* name :
         {"gbLEDColor", "gbCPIColor", "cb_Profile1Color", "lbl_Profile3Color", "cb_LEDNum", "cb_Mode3"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;
    EXPECT_EQ(window->control<QCheckBox>(QStringLiteral("cb_Mode1"))->text(), QStringLiteral("Sync Breath"));
}

// Profile 1 with button 2 "Backward" carrying the combo bit 0x02 and button 3 a plain switch to
// "Game Mode"; its check byte as the mouse keeps it, or damaged.
std::vector<std::uint8_t> switchOnProfile1(bool sealed)
{
    return mouseMemory([sealed](config::DataBuf& d) {
        const std::uint8_t codes[] = {0x01, 0x08, 0x00, 0x02, 0x07, 0x81, 0x00, 0x00};
        std::ranges::copy(codes, d.begin() + 192 + 4);
        if (sealed)
            config::SealSection(d, config::Section::Profile1);
    });
}

TEST_F(LightingGroupsWindowTest, ProfileListsSendTheGameModeWordAndTheSwitchCodes)
{
    start(switchOnProfile1(true));
    const std::vector<std::uint8_t> before = profilesInMouse();
    openEngineerPage();

    // The current profile and its colour: the game-mode word and byte 164, nothing else.
    choose(QStringLiteral("cb_ProfileColor"), 2);
    choose(QStringLiteral("cb_Profile"), 1); // "Game Mode" with offset 0x20
    EXPECT_EQ(trace.sent(), (std::vector<std::string>{registerWrite(167, {0}), registerWrite(168, {0}),
                                                      registerWrite(169, {0}), registerWrite(170, {0}),
                                                      registerWrite(164, {0x20}), registerWrite(167, {4}),
                                                      registerWrite(168, {0x0F}), registerWrite(169, {0}),
                                                      registerWrite(170, {0x20}), registerWrite(164, {0x21})}));
    EXPECT_EQ(profilesInMouse(), before);
    EXPECT_EQ(sim.mouse().memory()[164], 0x21);

    // A switch colour rewrites the three profiles with the new colour in every switch to profile 2:
    // one block of 147 bytes at 192, the User section read again and the profile byte poked. Only
    // the switch changes (07 81 F0 20, "Fixed Color" and the offset); button 2 keeps its combo bit.
    trace.clear();
    choose(QStringLiteral("cb_Profile2Color"), 10);
    EXPECT_EQ(trace.commands(), (std::vector<std::string>{"40 07 00 C0 00 93 00 00", "40 09 00 C0 00 93 00 00",
                                                          "40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00",
                                                          registerWrite(164, {0x0F}), registerWrite(164, {0x21})}));
    EXPECT_EQ(window->state().led.profileSwitch.colourItems[1], 10);
    std::vector<std::uint8_t> expected = before;
    expected[10] = 0xF0;
    expected[11] = 0x20;
    config::SealSection(std::span(expected).first(49));
    EXPECT_EQ(hexBytes(profilesInMouse()), hexBytes(expected));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LightingGroupsWindowTest, ASwitchColourNeverWritesTheDefaultsShownForADamagedProfile)
{
    // The whole read shows the built-in profile for the damaged section; the colour change would
    // write it over the mouse's own buttons: it is refused and says which section is damaged.
    start(switchOnProfile1(false));
    const std::vector<std::uint8_t> before = profilesInMouse();
    openEngineerPage();
    messages.clear();
    choose(QStringLiteral("cb_Profile2Color"), 10);
    for (const std::string& report : trace.commands()) // the polling's reads go on
        EXPECT_FALSE(report.starts_with("40 05 ") || report.starts_with("40 07 ")) << report;
    EXPECT_EQ(profilesInMouse(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Profile 1"))) << messages[0].toStdString();
}

TEST_F(LightingGroupsWindowTest, TypeListIsTheEngineersAndWritesTheDefaults)
{
    start();
    auto* types = window->control<QComboBox>(QStringLiteral("cb_LEDMode"));
    EXPECT_FALSE(shown(QStringLiteral("cb_LEDMode")));
    openEngineerPage();
    EXPECT_TRUE(shown(QStringLiteral("cb_LEDMode")));
    EXPECT_TRUE(shown(QStringLiteral("lbl_LEDMode")));
    EXPECT_EQ(window->findChildren<QComboBox*>(QStringLiteral("cb_LEDMode")).size(), 1);
    messages.clear();
    emit types->activated(0); // the type in effect: nothing happens
    EXPECT_TRUE(trace.sent().empty());
    types->setCurrentIndex(2);
    emit types->activated(2); // "ZK LED" ("NT")
    const auto sent = trace.sent();
    ASSERT_GE(sent.size(), 3u);
    // The mask without the hidden box 3, "Fixed" with the LED count as chosen, then the whole image.
    EXPECT_EQ(sent[0], registerWrite(42, {0x37}));
    EXPECT_EQ(sent[1], registerWrite(165, {0x84}));
    windowtest::runUntil([this] { return connected(); });
    ASSERT_TRUE(connected());
    EXPECT_EQ(sim.mouse().memory()[165], 0xF5);
    EXPECT_EQ(window->state().led.type, config::LedType::NT);
    EXPECT_EQ(types->currentIndex(), 2);
    EXPECT_TRUE(window->control<QWidget>(QStringLiteral("Pg_Parameter"))->isEnabled());
    const auto backups = session::backupFolder();
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(backups), std::filesystem::directory_iterator()),
        1);
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
