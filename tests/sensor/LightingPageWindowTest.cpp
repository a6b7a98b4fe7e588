// The lighting page in the window against the simulated mouse: clicks on the real controls, the
// reports the mouse receives as the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "sensor/ui/LedPreviewWidget.h"
#include "sensor/ui/LightingPageView.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace tarvik::sensor::ui {
namespace {

using config::StorageKind;
using tarvik::ui::HoverLabel;
using tarvik::ui::windowtest::mouseMemory;

// Adds the simulated mouse, the window and the trace helpers from WindowTest.
class LightingPageWindowTest : public tarvik::ui::windowtest::WindowTest
{
protected:
    // The window with the mouse read and the lighting page shown; the trace starts empty.
    void
    openLightingPage(std::vector<std::uint8_t> memory = config::factoryFreshImage(StorageKind::I2C).bytes)
    {
        // The memory defaults to a factory-fresh I2C image. The mouse is added before the window
        // is created, and the test waits until the window reports it connected.
        sim.addMouse(StorageKind::I2C, std::move(memory));
        createWindow();
        runUntil([this] { return connected(); });
        ASSERT_TRUE(connected());
        // Btn_Breath_1 opens the lighting page. clearTrace then drops the connection traffic, so
        // sentReports shows only the test's own clicks.
        click(QStringLiteral("Btn_Breath_1"));
        ASSERT_EQ(window->currentPage(), shell::Page::Breathing);
        clearTrace();
    }

    // A click on a control that takes clicks now.
    void click(const QString& name)
    {
        auto* label = window->control<HoverLabel>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        // A disabled control fails the test instead of being clicked, because emitting clicked()
        // directly would ignore its state.
        ASSERT_TRUE(label->isEnabled()) << name.toStdString();
        emit label->clicked();
    }

    bool shown(const QString& name) const
    {
        // isVisibleTo(window) answers whether the control would show, even while the window itself
        // is hidden.
        return window->control<QWidget>(name)->isVisibleTo(window.get());
    }
};

TEST_F(LightingPageWindowTest, ModeButtonSendsTheModeAndMarksIt)
{
    openLightingPage(); // "RGB", "Blend" (0x04)
    // RdS_E marks the chosen mode button and RdS_D the others. lbl_LED2 is button 2, so code 1
    // goes out as "A5 01" and lands in byte 165.
    EXPECT_EQ(picture(QStringLiteral("Img_LED5")), QStringLiteral("RdS_E"));
    click(QStringLiteral("lbl_LED2"));
    EXPECT_EQ(sentReports(), std::vector<std::string>{"40 05 00 A5 01 00 00 01"});
    EXPECT_EQ(picture(QStringLiteral("Img_LED2")), QStringLiteral("RdS_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_LED5")), QStringLiteral("RdS_D"));
    EXPECT_EQ(sim.mouse().memory()[165], 0x01);

    // "Off" takes the speed bar's clicks away.
    click(QStringLiteral("lbl_LED1"));
    EXPECT_EQ(sentReports().back(), "40 05 00 A5 00 00 00 01");
    // Once Off is chosen, the speed bar no longer takes clicks.
    EXPECT_FALSE(window->control<QWidget>(QStringLiteral("Img_Fall1"))->isEnabled());
}

TEST_F(LightingPageWindowTest, SpeedBarEndsSetFiveAndFifty)
{
    openLightingPage();
    // Segment 1 sets step time 5 and segment 10 sets 50 (0x32); each is sent twice.
    click(QStringLiteral("Img_Fall1"));
    EXPECT_EQ(sentReports(),
              (std::vector<std::string>{"40 05 00 38 05 00 00 01", "40 05 00 38 05 00 00 01"}));
    EXPECT_EQ(picture(QStringLiteral("Img_Fall1")), QStringLiteral("Bar1_E"));
    clearTrace();
    click(QStringLiteral("Img_Fall10"));
    EXPECT_EQ(sentReports(),
              (std::vector<std::string>{"40 05 00 38 32 00 00 01", "40 05 00 38 32 00 00 01"}));
    EXPECT_EQ(window->state().config.dataBuf[56], 50);
    // The shipped layout lights only the chosen segment.
    EXPECT_EQ(picture(QStringLiteral("Img_Fall10")), QStringLiteral("Bar1_E"));
    EXPECT_EQ(picture(QStringLiteral("Img_Fall1")), QStringLiteral("Bar1_D"));
}

TEST_F(LightingPageWindowTest, ColourDialogSendsEachChannelThenTheColour)
{
    openLightingPage();
    // The hook stands in for the colour dialog and checks the colour it opens with. Channels go to
    // 60, 61 and 62, then all three together.
    tarvik::ui::setColourHook([](const QColor& initial) -> std::optional<QColor> {
        EXPECT_EQ(initial, QColor(0, 255, 0)); // colour 2 of factory image 1
        return QColor(0x12, 0x34, 0x56);
    });
    click(QStringLiteral("lbl_Col2"));
    EXPECT_EQ(sentReports(),
              (std::vector<std::string>{"40 05 00 3C 12 00 00 01", "40 05 00 3D 34 00 00 01",
                                        "40 05 00 3E 56 00 00 01", "40 05 00 3C 12 34 56 03"}));
    EXPECT_EQ(window->control<QLabel>(QStringLiteral("cs_Col2"))->palette().color(QPalette::Window),
              QColor(0x12, 0x34, 0x56));

    // A cancelled dialog sends nothing.
    clearTrace();
    // A hook returning no colour acts as a cancelled dialog.
    tarvik::ui::setColourHook([](const QColor&) { return std::optional<QColor>(); });
    click(QStringLiteral("lbl_Col3"));
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(LightingPageWindowTest, MaskHidesTheButtonOfAModeNotOffered)
{
    // 0x3B has bit 2 clear, so the button for code 2, the third one, is hidden.
    openLightingPage(mouseMemory([](config::DataBuf& d) { d[42] = 0x3B; })); // mode 2 not offered
    EXPECT_FALSE(shown(QStringLiteral("lbl_LED3")));
    EXPECT_FALSE(shown(QStringLiteral("Img_LED3")));
    for (const int k : {1, 2, 4, 5, 6})
        EXPECT_TRUE(shown(QStringLiteral("lbl_LED%1").arg(k))) << k;
}

TEST_F(LightingPageWindowTest, SyncHidesTheColoursAndOffersThreeModes)
{
    // 0x42 is Sync with code 2: the type combo sits at index 1, colours and buttons 4 to 6 are
    // hidden, and the third button is marked.
    openLightingPage(mouseMemory([](config::DataBuf& d) { d[165] = 0x42; }));
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_LEDMode"))->currentIndex(), 1);
    EXPECT_EQ(window->state().ledTypeText, "Sync");
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(shown(QStringLiteral("cs_Col%1").arg(k)) || shown(QStringLiteral("lbl_Col%1").arg(k)))
            << k;
    for (int k = 4; k <= 6; ++k)
        EXPECT_FALSE(shown(QStringLiteral("lbl_LED%1").arg(k))) << k;
    EXPECT_EQ(picture(QStringLiteral("Img_LED3")), QStringLiteral("RdS_E"));
}

TEST_F(LightingPageWindowTest, PreviewAnimatesOnlyWhileThePageIsShown)
{
    openLightingPage();
    // The preview animates only while the window is visible and the lighting page is current.
    window->show();
    auto* preview = window->control<LedPreviewWidget>(QStringLiteral("LedPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->animating());
    EXPECT_EQ(preview->input().modeCode, 4);
    click(QStringLiteral("lbl_LED6"));
    EXPECT_EQ(preview->input().modeCode, 5);
    // Pointing at a mode previews it; leaving it shows the mode in effect again.
    auto* random = window->control<HoverLabel>(QStringLiteral("lbl_LED2"));
    EXPECT_EQ(random->toolTip(), QStringLiteral("Random"));
    // Emitting entered() and left() directly stands in for pointer hover.
    emit random->entered();
    EXPECT_EQ(preview->input().modeCode, 1);
    emit random->left();
    EXPECT_EQ(preview->input().modeCode, 5);

    // Btn_Adv_3 leaves the page and stops the animation; Btn_Breath_2 comes back and starts it
    // again.
    click(QStringLiteral("Btn_Adv_3"));
    EXPECT_FALSE(preview->animating());
    click(QStringLiteral("Btn_Breath_2"));
    EXPECT_TRUE(preview->animating());
    window->hide();
    EXPECT_FALSE(preview->animating());
}

// Antialiased drawing may move a channel by one.
bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by at most one.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

TEST(LedPreviewPicture, LedsAreDrawnInTheirFrameColours)
{
    LedPreviewInput input;
    input.type = LedType::NT;
    input.ledCount = 3;
    input.modeCode = 4; // "Fixed"
    input.profileColour = {200, 40, 10};
    input.breathing = {0, 255, 100, 100, 10};
    const QSize size(332, 70);
    // Draws the frame at time 0. ledCentre gives the pixel at the middle of LED led out of the
    // given count.
    QImage image = LedPreviewWidget::frameImage(input, 0, size);
    for (int led = 0; led < 3; ++led)
        EXPECT_TRUE(
            near(image.pixelColor(LedPreviewWidget::ledCentre(led, 3, size).toPoint()), QColor(200, 40, 10)))
            << led;

    input.type = LedType::RGB;
    // RGB has a single LED, at index 0 of 1.
    input.modeCode = 0; // "Off": the LED is dark
    image = LedPreviewWidget::frameImage(input, 0, size);
    EXPECT_TRUE(near(image.pixelColor(LedPreviewWidget::ledCentre(0, 1, size).toPoint()), QColor(0, 0, 0)));
}

} // namespace
} // namespace tarvik::sensor::ui

// Test start-up is left to runWindowTests.
int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
