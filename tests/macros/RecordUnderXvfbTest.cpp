// The recorder on a real X server with the German layout (started by record-under-xvfb.sh): keys
// pressed through XTEST arrive with the layout's symbols, and each is recorded by its position.
// What a key typed is learnt from the same events.
#include "buttons/QtKeyMapping.h"
#include "macros/ui/RecordingCapture.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik::macros::ui {
namespace {

TEST(RecordUnderXvfb, GermanLayoutRecordsKeyPositions)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    RecordingCapture capture(&window, MacroRecorder(RecorderSettings{DelayMode::None}), {}, [] {}, [] {});

    // XKB keycodes (evdev code + 8) as xdotool sends them, what the German layout types there, and
    // the steps recorded: the usages of the keys' positions.
    struct Case
    {
        const char* keys;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"29", {"1 Y CODE:821C", "2 Y CODE:021C"}},                // types z
        {"52", {"1 Z CODE:821D", "2 Z CODE:021D"}},                // types y
        {"20", {"1 OEM_Minus CODE:822D", "2 OEM_Minus CODE:022D"}}, // types ß
        // Right Alt (AltGr) and the key at Q type @; xdotool lets go of them in the order it
        // pressed them.
        {"108+24", {"1 Right Alt CODE:8140", "1 Q CODE:8214", "2 Right Alt CODE:0140", "2 Q CODE:0214"}},
        {"94", {"1 OEM_102 CODE:8264", "2 OEM_102 CODE:0264"}}, // the ISO key, types <
        {"104", {"1 Enter (numeric pad) CODE:8258", "2 Enter (numeric pad) CODE:0258"}},
        {"105", {"1 Right Ctrl CODE:8110", "2 Right Ctrl CODE:0110"}},
    };
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    std::vector<std::string> expected{"00"};
    for (const Case& c : cases) {
        keys << QLatin1String(c.keys);
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    }
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), keys);
    ASSERT_TRUE(xdotool.waitForFinished(20000)) << "xdotool did not end";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    // The last release is recorded once no repeat follows it.
    for (int wait = 0; wait < 500 && capture.recorder().lines().size() < expected.size(); ++wait)
        QTest::qWait(10);
    EXPECT_EQ(capture.recorder().lines(), expected);

    const std::pair<std::uint8_t, QString> typed[] = {
        {0x1C, QStringLiteral("Z")}, {0x1D, QStringLiteral("Y")}, {0x2D, QStringLiteral("\u00DF")},
        {0x64, QStringLiteral("<")}};
    for (const auto& [usage, text] : typed)
        EXPECT_EQ(buttons::typedText(usage), text) << int(usage);
    EXPECT_NE(buttons::typedText(0x14), QStringLiteral("@")); // what AltGr makes of Q is not Q's own
}

} // namespace
} // namespace tarvik::macros::ui

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
