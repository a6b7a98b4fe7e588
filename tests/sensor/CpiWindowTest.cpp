// The Advanced page against the simulated mouse: real widgets found by name, clicks as a person
// makes them, and the reports the mouse receives as the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "common/Hex.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "device/Reports.h"
#include "device/Trace.h"
#include "device/sim/SimFaults.h"
#include "device/sim/SimulatedHidService.h"
#include "hostmouse/PointerBackend.h"
#include "sensor/ui/AdvancedPageView.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;

std::string registerWrite(std::uint8_t address, std::vector<std::uint8_t> bytes)
{
    return hexBytes(device::registerWriteReport(address, bytes));
}

// Factory image 1 for an "I2C" mouse with LED type `type`.
std::vector<std::uint8_t> imageWithLedType(config::LedType type)
{
    config::DeviceImage image = config::factoryFreshImage(config::StorageKind::I2C);
    config::DataBuf dataBuf = config::dataBufOf(image);
    dataBuf[config::kLedTypeAndModeOffset] = config::encodeLedTypeAndMode({type, 0, 0}).value();
    config::SealSection(dataBuf, config::Section::User);
    const config::SectionLayout& user = config::sectionLayout(config::Section::User);
    std::copy_n(dataBuf.begin() + user.offset, user.size, image.bytes.begin() + user.i2cAddress);
    return image.bytes;
}

class CpiWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setColourHook([this](const QColor&) { return chosenColour; });
    }

    // The window on a read mouse, showing the Advanced page.
    void startConnected(std::optional<config::StorageKind> expectedKind = std::nullopt)
    {
        makeWindow(expectedKind);
        QObject::connect(window.get(), &MainWindow::imageShown, window.get(), [this] { ++imagesShown; });
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
        windowtest::runUntil([this] { return imagesShown > 0 && !window->state().refreshing; });
        ASSERT_EQ(imagesShown, 1);
        click(QStringLiteral("Btn_Adv_1"));
        clearTrace();
    }

    QString text(const QString& name) const { return window->control<QLabel>(name)->text(); }

    // Which of the eight current-level markers is on (0 for none).
    int markedLevel() const
    {
        int marked = 0;
        for (int n = 1; n <= 8; ++n)
            if (picture(QStringLiteral("Img_DPI%1").arg(n)) == QLatin1String("CbS_E"))
                marked = marked == 0 ? n : -1;
        return marked;
    }

    std::optional<QColor> chosenColour;
    int imagesShown = 0;
};

// Factory image 1: four levels 800, 1600, 3200, 6400; level 2 current; 1000 Hz.
TEST_F(CpiWindowTest, ShowsTheImagesLevelsRateAndCurrentLevel)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    EXPECT_EQ(window->currentPage(), shell::Page::Advanced);
    EXPECT_EQ(text(QStringLiteral("lbl_DPI1Value")), QStringLiteral("800"));
    EXPECT_EQ(text(QStringLiteral("lbl_DPI4Value")), QStringLiteral("6400"));
    EXPECT_TRUE(window->control<QLabel>(QStringLiteral("Img_DPI4_12"))->isEnabled());
    EXPECT_FALSE(window->control<QLabel>(QStringLiteral("Img_DPI5_12"))->isEnabled());
    EXPECT_EQ(picture(QStringLiteral("Img_DPI2_7")), QStringLiteral("Bar2_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_DPI2_6")), QStringLiteral("Bar2_D")); // only the chosen bar is lit
    EXPECT_EQ(markedLevel(), 2);
    EXPECT_EQ(picture(QStringLiteral("Img_Rep4")), QStringLiteral("RdS_E"));
    EXPECT_TRUE(window->control<QLabel>(QStringLiteral("lbl_DPI1Col"))->isVisibleTo(window.get()));
}

TEST_F(CpiWindowTest, SegmentSevenOfLevelThreeSendsThePairThenThePoke)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    click(QStringLiteral("Img_DPI4_10")); // level 4 to index 9
    clearTrace();
    click(QStringLiteral("Img_DPI3_7"));
    const std::vector<std::string> expected = {registerWrite(45, {0x96}), registerWrite(166, {0}),
                                               registerWrite(166, {1})};
    EXPECT_EQ(sentReports(), expected);
    EXPECT_EQ(text(QStringLiteral("lbl_DPI3Value")), QStringLiteral("1600"));
    EXPECT_EQ(picture(QStringLiteral("Img_DPI3_7")), QStringLiteral("Bar2_E"));
}

TEST_F(CpiWindowTest, LevelLabelsChangeTheCountAndMarkerClicksTheCurrentLevel)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    click(QStringLiteral("lbl_DPI4")); // four levels to three
    clearTrace();
    click(QStringLiteral("lbl_DPI5")); // not next to the last level in use: the count stays
    EXPECT_EQ(sentReports(), (std::vector<std::string>{registerWrite(43, {2}), registerWrite(43, {2})}));
    EXPECT_EQ(markedLevel(), 3);
    EXPECT_FALSE(window->control<QLabel>(QStringLiteral("Img_DPI4"))->isEnabled());

    click(QStringLiteral("Img_DPI1"));
    click(QStringLiteral("lbl_DPI3"));
    click(QStringLiteral("lbl_DPI2"));
    clearTrace();
    click(QStringLiteral("lbl_DPI1")); // the only level in use
    EXPECT_TRUE(sentReports().empty());
    EXPECT_EQ(markedLevel(), 1);

    click(QStringLiteral("lbl_DPI2"));
    click(QStringLiteral("Img_DPI1"));
    EXPECT_EQ(sentReports(), (std::vector<std::string>{registerWrite(43, {1}), registerWrite(43, {1}),
                                                       registerWrite(166, {0})}));
}

TEST_F(CpiWindowTest, SameRateSendsByteFourANewRateRestartsAndReadsAgain)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    const std::uint8_t byte4 = window->state().config.dataBuf[4];
    click(QStringLiteral("lbl_Rep4"));
    EXPECT_EQ(sentReports(), (std::vector<std::string>{registerWrite(4, {byte4})}));
    EXPECT_EQ(imagesShown, 1);

    clearTrace();
    click(QStringLiteral("lbl_Rep1"));
    windowtest::runUntil([this] { return imagesShown == 2 && !window->state().refreshing; });
    const std::vector<std::string> sent = sentReports();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], registerWrite(4, {static_cast<std::uint8_t>(byte4 & 0xCF)}));
    EXPECT_EQ(sent[1], hexBytes(device::deviceResetReport()));
    EXPECT_EQ(imagesShown, 2); // read again after the restart, now at 125 Hz
    // The restart ends in the message that says so, never in the no-device message.
    EXPECT_EQ(messages, std::vector<QString>{
                            QStringLiteral("Report rate set; the mouse restarted and was read again.")});
    EXPECT_EQ(picture(QStringLiteral("Img_Rep1")), QStringLiteral("RdS_E"));
    EXPECT_EQ(window->state().config.dataBuf[4], byte4 & 0xCF);
}

TEST_F(CpiWindowTest, ColourDialogSendsChangedComponentsThenAllThree)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    // Factory image 1 gives level 3 the colour 0000FF: red stays, green and blue change.
    chosenColour = QColor(0x00, 0x12, 0x34);
    click(QStringLiteral("lbl_DPI3Col"));
    EXPECT_EQ(sentReports(), (std::vector<std::string>{registerWrite(94, {0x12}), registerWrite(95, {0x34}),
                                                       registerWrite(93, {0x00, 0x12, 0x34})}));
    clearTrace();
    chosenColour.reset(); // "Cancel"
    click(QStringLiteral("lbl_DPI3Col"));
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(CpiWindowTest, SyncImageHidesTheColourControls)
{
    sim.addMouse(config::StorageKind::I2C, imageWithLedType(config::LedType::Sync));
    startConnected();
    for (const char* name : {"cs_DPI1Col", "Img_DPI1Col", "lbl_DPI1Col", "lbl_DPI8Col"})
        EXPECT_FALSE(window->control<QLabel>(QLatin1String(name))->isVisibleTo(window.get())) << name;
}

TEST_F(CpiWindowTest, MouseKeyLevelIsReadBackAndMarked)
{
    sim.addMouse(config::StorageKind::Flash);
    startConnected(config::StorageKind::Flash);
    ASSERT_EQ(markedLevel(), 2);
    sim.pressMouseKey(SimulatedHidService::MouseKey::Cpi);
    clearTrace();
    window->RefreshCurrentDPIStatus();
    EXPECT_EQ(sentReports().front(), hexBytes(device::blockReadReport(0x2002, 1)));
    EXPECT_EQ(markedLevel(), 3);
}

// The reports of a block write of `bytes` at `address`: the command, then 7 bytes a data report;
// a short last report keeps the bytes of the one before it after its own.
std::vector<std::string> blockWriteReports(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> reports{hexBytes(std::vector<std::uint8_t>{
        0x40, 0x07, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
        static_cast<std::uint8_t>(bytes.size() >> 8), static_cast<std::uint8_t>(bytes.size()), 0x00, 0x00})};
    std::vector<std::uint8_t> data(8, 0xFF);
    data[0] = 0x41;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + 7, bytes.size())),
                  data.begin() + 1);
        reports.push_back(hexBytes(data));
    }
    return reports;
}

TEST_F(CpiWindowTest, RapidFireEditsAreCorrectedAndRewriteTheFireKeys)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    // Factory image 1 in Office Mode: the Extended section holds 3, 5, 8 clicks 60 ms apart;
    // profile 2 button 3 carries fire key 1, held (0692003C), profile 3 button 3 fire key 3
    // (0617003C). Office Mode carries none: the columns show what the mouse holds, the hold switch
    // of fire key 1 on.
    const auto edit = [this](const char* name) { return window->control<QLineEdit>(QLatin1String(name)); };
    EXPECT_EQ(edit("Edt_Repeat1")->text(), QStringLiteral("3"));
    EXPECT_EQ(edit("Edt_Repeat3")->text(), QStringLiteral("8"));
    EXPECT_EQ(edit("Edt_DelayTime3")->text(), QStringLiteral("60"));
    EXPECT_EQ(picture(QStringLiteral("Img_Fire1Continue")), QStringLiteral("CbS_E"));
    const std::vector<std::uint8_t> factory = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    const std::vector<std::uint8_t> profiles(factory.begin() + 192, factory.begin() + 339);
    std::vector<std::uint8_t> extended(factory.begin() + 484, factory.begin() + 496);
    // The Extended section is read until two reads agree before the write; the profiles and the
    // Extended section are each read back after their write; then `WriteProfiles` reads the User
    // section until two reads agree and pokes the current profile.
    const std::vector<std::string> tail = {"40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00",
                                           "40 05 00 A4 0F 00 00 01", "40 05 00 A4 00 00 00 01"};
    const auto fireWrite = [&](const std::vector<std::uint8_t>& profileBytes,
                               const std::vector<std::uint8_t>& extendedBytes) {
        std::vector<std::string> reports = {"40 09 01 E4 00 0C 00 00", "40 09 01 E4 00 0C 00 00"};
        const auto first = blockWriteReports(192, profileBytes);
        reports.insert(reports.end(), first.begin(), first.end());
        reports.push_back("40 09 00 C0 00 93 00 00");
        const auto second = blockWriteReports(484, extendedBytes);
        reports.insert(reports.end(), second.begin(), second.end());
        reports.push_back("40 09 01 E4 00 0C 00 00");
        reports.insert(reports.end(), tail.begin(), tail.end());
        return reports;
    };

    // A digit typed into fire key 3's interval: 600 ms (02 58) for it and for profile 3 button 3
    // (0617 0258, the section's check byte CE becomes E8); profile 2 button 3 keeps fire key 1
    // held.
    QTest::keyClick(edit("Edt_DelayTime3"), Qt::Key_End);
    QTest::keyClick(edit("Edt_DelayTime3"), Qt::Key_0);
    EXPECT_EQ(edit("Edt_DelayTime3")->text(), QStringLiteral("600"));
    std::vector<std::uint8_t> changed = profiles;
    changed[298 - 192 + 2] = 0x02;
    changed[298 - 192 + 3] = 0x58;
    changed[338 - 192] = 0xE8;
    extended[9] = 0x02;
    extended[10] = 0x58;
    EXPECT_EQ(sentReports(), fireWrite(changed, extended));

    // The corrections: above 15 clicks at once, 1 on leaving, an empty or too long interval.
    auto* count = edit("Edt_Repeat1");
    count->setText(QStringLiteral("16"));
    EXPECT_EQ(count->text(), QStringLiteral("15"));
    EXPECT_EQ(config::rapidFire(window->state().config.dataBuf, 1).shots, 15);
    count->setText(QStringLiteral("1"));
    EXPECT_EQ(count->text(), QStringLiteral("1")); // kept while typing
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(count, &leave);
    EXPECT_EQ(count->text(), QStringLiteral("2")); // on leaving
    auto* interval = edit("Edt_DelayTime2");
    interval->setText(QString());
    EXPECT_EQ(interval->text(), QStringLiteral("1"));
    interval->setText(QStringLiteral("5000"));
    EXPECT_EQ(interval->text(), QStringLiteral("4094"));
    EXPECT_EQ(config::rapidFire(window->state().config.dataBuf, 2).interval, 4094);

    // Fire key 1's switch turned off: profile 2 button 3 becomes 2 clicks, 60 ms, not held:
    // 0611003C, with the section's check byte.
    clearTrace();
    click(QStringLiteral("lbl_Fire1Continue"));
    EXPECT_EQ(picture(QStringLiteral("Img_Fire1Continue")), QStringLiteral("CbS_D"));
    changed[249 - 192 + 1] = 0x11;
    changed[289 - 192] = 0x8D; // profile 2's check byte
    // Fire key 1: 2 clicks (01) 60 ms; fire key 2: 4094 ms (0F FE); fire key 3 as typed.
    const std::vector<std::uint8_t> corrected = {extended[0], extended[1], 0x01, 0x00, 0x3C, 0x04,
                                                 0x0F,        0xFE,        0x07, 0x02, 0x58, 0xE0};
    EXPECT_EQ(sentReports(), fireWrite(changed, corrected));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CpiWindowTest, RapidFireEditLandsOnTheExtendedSectionTheMouseHoldsNow)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    const auto extendedOf = [this] {
        const auto& memory = sim.mouse().memory();
        return std::vector<std::uint8_t>(memory.begin() + 484, memory.begin() + 496);
    };
    const auto typeIntervalDigit = [this] {
        auto* interval = window->control<QLineEdit>(QStringLiteral("Edt_DelayTime3"));
        QTest::keyClick(interval, Qt::Key_End);
        QTest::keyClick(interval, Qt::Key_0);
    };
    // Another program changes the vendor number and fire key 2's clicks after the window's read.
    sim.mouse().memory()[484] = 0x12;
    sim.mouse().memory()[489] = 0x09;
    typeIntervalDigit(); // fire key 3: 60 ms becomes 600 (02 58)
    EXPECT_EQ(extendedOf(), (std::vector<std::uint8_t>{0x12, 0xFF, 0x02, 0x00, 0x3C, 0x09, 0x00, 0x3C, 0x07,
                                                       0x02, 0x58, 0xE0}));
    // Fire key 2's column shows the 10 clicks the mouse holds now, and the next change keeps them.
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("Edt_Repeat2"))->text(), QStringLiteral("10"));
    click(QStringLiteral("lbl_Fire3Continue"));
    EXPECT_EQ(extendedOf()[5], 0x09);
    EXPECT_TRUE(messages.empty());

    // Two of the three reads refused, or three reads that all differ: nothing is written and the
    // user is told.
    const auto memory = [this] {
        return std::vector<std::uint8_t>(sim.mouse().memory().begin(), sim.mouse().memory().end());
    };
    const std::vector<std::uint8_t> before = memory();
    for (const char* faults : {"refuse@1,refuse@2", "garbage@2,garbage@4,garbage@6"}) {
        SCOPED_TRACE(faults);
        clearTrace();
        sim.injectFaults(device::parseSimFaults(faults).value());
        typeIntervalDigit();
        EXPECT_EQ(
            std::ranges::count_if(sentReports(), [](const std::string& r) { return r.starts_with("40 07"); }),
            0);
        EXPECT_EQ(memory(), before);
        ASSERT_EQ(messages.size(), 1u);
        messages.clear();
    }
}

TEST_F(CpiWindowTest, AimBarRewritesEveryAimKeyOrAsksForOne)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    // Factory image 1 carries the AIM key on button 5 of profile 2.
    click(QStringLiteral("Img_AIMDPI_5"));
    EXPECT_EQ(text(QStringLiteral("lbl_AIMDPIValue")), QStringLiteral("1000"));
    EXPECT_EQ(picture(QStringLiteral("Img_AIMDPI_5")), QStringLiteral("Bar2_E"));
    const auto code = config::readCode(window->state().config.dataBuf, config::buttonOffset(2, 5));
    EXPECT_EQ(config::buttonCodeText(code), "05040000");
    // The three profiles go out as one block of 147 bytes at 192 and are read back, the User
    // section is read again until two reads agree and the profile byte poked; the mouse holds the
    // new code at profile 2's button 5 (257).
    EXPECT_EQ(trace.commands(),
              (std::vector<std::string>{"40 07 00 C0 00 93 00 00", "40 09 00 C0 00 93 00 00",
                                        "40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00",
                                        registerWrite(164, {0x0F}), registerWrite(164, {0x00})}));
    EXPECT_EQ(
        std::vector<std::uint8_t>(sim.mouse().memory().begin() + 257, sim.mouse().memory().begin() + 261),
        (std::vector<std::uint8_t>{0x05, 0x04, 0x00, 0x00}));
    EXPECT_TRUE(messages.empty());

    // Without an AIM key the step goes back to 1 and the user is asked to choose one.
    config::writeCode(window->state().config.dataBuf, config::buttonOffset(2, 5), {0x01, 0x01, 0x00, 0x00});
    clearTrace();
    click(QStringLiteral("Img_AIMDPI_7"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Please select a AIM Key"));
    EXPECT_EQ(picture(QStringLiteral("Img_AIMDPI_1")), QStringLiteral("Bar2_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_AIMDPI_7")), QStringLiteral("Bar2_D"));
    EXPECT_EQ(text(QStringLiteral("lbl_AIMDPIValue")), QStringLiteral("200"));
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(CpiWindowTest, PointerBarsStoreTheirValuesAndNeverTouchTheMouse)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    click(QStringLiteral("Img_Spd11"));
    click(QStringLiteral("Img_DbSpd8"));
    click(QStringLiteral("Img_ScrSpd5"));
    click(QStringLiteral("lbl_IsScreen"));
    EXPECT_FALSE(window->control<QLabel>(QStringLiteral("Img_ScrSpd5"))->isEnabled());
    EXPECT_TRUE(sentReports().empty());
    // The program's own file is applied by no desktop: the first change says so, once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("This desktop does not apply these pointer settings")))
        << messages[0].toStdString();
    const hostmouse::PointerValues stored =
        hostmouse::makeFileBackend(hostmouse::pointerSettingsFile())->read();
    EXPECT_EQ(stored.sensitivity, 20);
    EXPECT_EQ(stored.doubleClickMs, 410);
    EXPECT_EQ(stored.wheelLines, -1);
    click(QStringLiteral("lbl_IsScreen"));
    EXPECT_EQ(hostmouse::makeFileBackend(hostmouse::pointerSettingsFile())->read().wheelLines, 5);
    EXPECT_EQ(picture(QStringLiteral("Img_Spd11")), QStringLiteral("Bar1_E"));

    // A change made elsewhere shows after the next whole read of the mouse.
    ASSERT_TRUE(
        hostmouse::makeFileBackend(hostmouse::pointerSettingsFile())->write({4, std::nullopt, 900, 2, {}}));
    window->Btn_Read();
    EXPECT_EQ(picture(QStringLiteral("Img_Spd3")), QStringLiteral("Bar1_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_Spd11")), QStringLiteral("Bar1_D"));
    EXPECT_EQ(picture(QStringLiteral("Img_DbSpd1")), QStringLiteral("Bar1_E"));
    EXPECT_TRUE(window->control<QLabel>(QStringLiteral("Img_ScrSpd2"))->isEnabled());
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
