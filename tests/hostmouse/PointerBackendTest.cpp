// The backends against private stores: the program's own file in a temporary folder and GSettings
// through GIO's keyfile backend in a temporary XDG_CONFIG_HOME, so no real desktop is touched.
#include "hostmouse/PointerBackend.h"
#include "hostmouse/GSettingsPointerBackend.h"
#include "hostmouse/KdePointerBackend.h"
#include "tests/common/TempFolder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tarvik::hostmouse {

std::filesystem::path g_configHome; // the private XDG_CONFIG_HOME of this run

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PointerFileBackend, KeepsEveryValueBetweenRuns)
{
    const tarvik::testing::UniqueFolder folder("tarvik-pointer-file");
    const auto file = folder.path() / "settings" / "pointer.conf";
    EXPECT_EQ(makeFileBackend(file)->read(), PointerValues{}); // no file yet
    const PointerValues values{4, kPrecisionOff, 830, 7, 7};
    ASSERT_TRUE(makeFileBackend(file)->write(values));
    EXPECT_EQ(makeFileBackend(file)->read(), values);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(PointerFileBackend, AWriteKeepsTheValuesItDoesNotCarry)
{
    const auto file = g_configHome / "merge-test" / "pointer.conf";
    ASSERT_TRUE(makeFileBackend(file)->write({4, kPrecisionOff, 830, 7, 7}));
    ASSERT_TRUE(makeFileBackend(file)->write({{}, {}, 410, kOneScreen, {}}));
    EXPECT_EQ(makeFileBackend(file)->read(), (PointerValues{4, kPrecisionOff, 410, kOneScreen, 7}));
}

// A file that is not a settings file (too long, a folder) is an error for a change, and left as it is.
TEST(PointerFileBackend, AFileThatCannotBeReadIsLeftAsItIs)
{
    const auto folder = g_configHome / "bad-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "folder.conf");
    const auto tooLong = folder / "long.conf";
    const std::string text(5000, '#');
    std::ofstream(tooLong) << text;
    for (const auto& file : {tooLong, folder / "folder.conf"}) {
        SCOPED_TRACE(file.string());
        const Status written = makeFileBackend(file)->write({4, {}, {}, {}, {}});
        EXPECT_FALSE(written);
        EXPECT_EQ(written.ok() ? Blame::Program : written.error().blame, Blame::File);
    }
    EXPECT_EQ(fileText(tooLong), text);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.conf"));
    std::filesystem::remove_all(folder);
}

TEST(PointerBackendChoice, EnvironmentChoosesTheBackend)
{
    ::setenv("TARVIK_POINTER_BACKEND", "file", 1);
    EXPECT_EQ(openPointerBackend()->name(), "file");
    ::setenv("TARVIK_POINTER_BACKEND", "none", 1);
    EXPECT_EQ(openPointerBackend()->name(), "none");
    ::setenv("TARVIK_POINTER_BACKEND", "gsettings", 1);
    EXPECT_EQ(openPointerBackend()->name(), "gsettings");
    ::setenv("TARVIK_POINTER_BACKEND", "kde", 1);
    EXPECT_EQ(openPointerBackend()->name(), "kde");
    ::unsetenv("TARVIK_POINTER_BACKEND");
    // Without a choice the desktop decides (the schema is installed here on every desktop).
    const std::pair<const char*, std::string_view> desktops[] = {
        {"GNOME", "gsettings"},
        {"ubuntu:GNOME", "gsettings"},
        {"Budgie:GNOME", "gsettings"},
        {"Unity", "gsettings"},
        {"KDE", "kde"},
        {"XFCE", "file"},
        {"X-Cinnamon", "file"},
        {"", "file"},
        {"GNOMEISH", "file"},
    };
    for (const auto& [desktop, backend] : desktops) {
        ::setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        const auto chosen = openPointerBackend();
        EXPECT_EQ(chosen->name(), backend) << desktop;
        EXPECT_EQ(chosen->appliedByDesktop(), backend != "file") << desktop;
    }
    ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(openPointerBackend()->name(), "file");
}

// KDE's files as the desktop leaves them, with values of other programs and comments.
constexpr std::string_view kKcminputrc = "# KDE input settings\n"
                                         "[Keyboard]\n"
                                         "RepeatDelay=600\n"
                                         "\n"
                                         "[Libinput][1133][49291][Gaming Mouse]\n"
                                         "PointerAcceleration=0.200\n"
                                         "\n"
                                         "[Mouse]\n"
                                         "X11LibInputXAccelProfileFlat=false\n"
                                         "cursorTheme=breeze_cursors\n"
                                         "XLbInptPointerAcceleration=0.2\n";
constexpr std::string_view kKdeglobals = "[General]\n"
                                         "ColorScheme=BreezeDark\n"
                                         "WheelScrollLines=9\n"
                                         "\n"
                                         "[KDE]\n"
                                         "LookAndFeelPackage=org.kde.breezedark.desktop\n"
                                         "DoubleClickInterval=400\n"
                                         "\n"
                                         "[WM]\n"
                                         "activeBackground=49,54,59\n";

// The session bus as dbus-send shows it: KWin with a mouse (event3), a touchpad (event7) and a
// keyboard (event9). Every command is kept; an answer not listed is an empty reply.
struct FakeSessionBus
{
    std::vector<std::vector<std::string>> commands;
    std::map<std::string, std::string> answers; // by the command's last two words
    bool kwinThere = true;

    FakeSessionBus()
    {
        const std::string reply = "method return time=1765650000.1 sender=:1.5 -> destination=:1.9 serial=7 reply_serial=2\n";
        answers["string:org.kde.KWin.InputDeviceManager string:devicesSysNames"] =
            reply + "   variant       array [\n         string \"event3\"\n         string \"event7\"\n"
                    "         string \"event9\"\n      ]";
        for (const auto& [device, pointer, touchpad] :
             {std::tuple("event3", "true", "false"), std::tuple("event7", "true", "true"),
              std::tuple("event9", "false", "false")}) {
            answers[std::string("/org/kde/KWin/InputDevice/") + device + " pointer"] = reply + "   variant       boolean " + pointer;
            answers[std::string("/org/kde/KWin/InputDevice/") + device + " touchpad"] = reply + "   variant       boolean " + touchpad;
        }
    }

    ProgramRunner runner()
    {
        return [this](const std::vector<std::string>& command) -> Result<std::string> {
            commands.push_back(command);
            if (!kwinThere && command.size() > 3 && command[3] == "--dest=org.kde.KWin")
                return programError("Error org.freedesktop.DBus.Error.ServiceUnknown");
            const std::string lastTwo = command[command.size() - 2] + " " + command.back();
            const std::string deviceQuery = command.size() > 4 ? command[4] + " " + command.back().substr(7) : "";
            if (const auto it = answers.find(lastTwo); it != answers.end())
                return it->second;
            if (const auto it = answers.find(deviceQuery); it != answers.end())
                return it->second;
            return std::string("method return");
        };
    }

    // The commands that change something: property sets and signals.
    std::vector<std::string> changes() const
    {
        std::vector<std::string> lines;
        for (const auto& command : commands) {
            std::string line;
            for (const auto& word : command)
                line += (line.empty() ? "" : " ") + word;
            if (line.find("Properties.Get") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

class KdeBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(home.path() / "kcminputrc", std::ios::binary) << kKcminputrc;
        std::ofstream(home.path() / "kdeglobals", std::ios::binary) << kKdeglobals;
    }
    std::unique_ptr<PointerBackend> backend() { return makeKdeBackend(home.path(), ownFile(), bus.runner()); }
    std::filesystem::path ownFile() const { return home.path() / "tarvik-mouse" / "pointer.conf"; }
    std::string input() const { return fileText(home.path() / "kcminputrc"); }
    std::string globals() const { return fileText(home.path() / "kdeglobals"); }

    const tarvik::testing::UniqueFolder home{"tarvik-kde-config"};
    FakeSessionBus bus;
};

TEST_F(KdeBackendTest, ReadsTheMouseValuesOfTheDesktop)
{
    // 0.2 is pointer speed 12; a profile that is not flat is precision on; 400 ms lies between the
    // steps; [General]'s wheel lines are not KDE's.
    EXPECT_EQ(backend()->read(), (PointerValues{12, kPrecisionOn, 400, {}, {}}));
    std::ofstream(home.path() / "kdeglobals", std::ios::binary) << "[KDE]\nWheelScrollLines=7\nDoubleClickInterval=fast\n";
    std::ofstream(home.path() / "kcminputrc", std::ios::binary) << "[Mouse]\nX11LibInputXAccelProfileFlat=true\n";
    EXPECT_EQ(backend()->read(), (PointerValues{{}, kPrecisionOff, {}, 7, {}}));
    EXPECT_TRUE(bus.commands.empty()); // reading asks nothing of the session
}

// Each change writes its own line of its own file and tells the running session; everything else
// of KDE's files stays byte for byte.
TEST_F(KdeBackendTest, AChangeWritesOnlyItsValueAndAppliesIt)
{
    const std::string device = "dbus-send --session --print-reply --dest=org.kde.KWin /org/kde/KWin/InputDevice/event3 "
                               "org.freedesktop.DBus.Properties.Set string:org.kde.KWin.InputDevice ";
    const std::string broadcast = "dbus-send --session --type=signal /KGlobalSettings "
                                  "org.kde.KGlobalSettings.notifyChange int32:3 int32:0";
    std::string expectedInput(kKcminputrc);

    ASSERT_TRUE(backend()->write(clickBar({}, PointerBar::Speed, 3).stored));
    expectedInput.replace(expectedInput.find("XLbInptPointerAcceleration=0.2"), 30, "XLbInptPointerAcceleration=-0.6");
    EXPECT_EQ(input(), expectedInput);
    EXPECT_EQ(globals(), kKdeglobals);
    EXPECT_EQ(bus.changes(), (std::vector<std::string>{device + "string:pointerAcceleration variant:double:-0.6"}));

    bus.commands.clear();
    ASSERT_TRUE(backend()->write(setPrecision({}, false).stored));
    expectedInput.replace(expectedInput.find("Flat=false"), 10, "Flat=true");
    EXPECT_EQ(input(), expectedInput);
    EXPECT_EQ(bus.changes(), (std::vector<std::string>{device + "string:pointerAccelerationProfileFlat variant:boolean:true"}));

    bus.commands.clear();
    ASSERT_TRUE(backend()->write(clickBar({}, PointerBar::DoubleClick, 2).stored));
    ASSERT_TRUE(backend()->write(clickBar({}, PointerBar::Wheel, 5).stored));
    std::string expectedGlobals(kKdeglobals);
    expectedGlobals.replace(expectedGlobals.find("DoubleClickInterval=400\n"), 24,
                            "DoubleClickInterval=830\nWheelScrollLines=5\n");
    EXPECT_EQ(globals(), expectedGlobals);
    EXPECT_EQ(input(), expectedInput);
    EXPECT_EQ(bus.changes(), (std::vector<std::string>{broadcast, broadcast}));
    EXPECT_EQ(backend()->read(), (PointerValues{4, kPrecisionOff, 830, 5, 5}));
}

// KDE has no one-screen mode: the own file keeps it, and turning it off writes the remembered
// step to KDE's wheel lines.
TEST_F(KdeBackendTest, OneScreenModeIsKeptInTheOwnFile)
{
    PointerState state = readPointerValues({}, backend()->read());
    state = clickBar(state, PointerBar::Wheel, 5).state;
    ASSERT_TRUE(backend()->write(clickBar({}, PointerBar::Wheel, 5).stored));
    ASSERT_TRUE(backend()->write(setOneScreen(state, true).stored));
    EXPECT_NE(globals().find("WheelScrollLines=5\n"), std::string::npos);
    EXPECT_EQ(fileText(ownFile()), "WheelScrollLines=-1\nWheelBarStep=5\n");
    state = readPointerValues({}, backend()->read());
    EXPECT_TRUE(state.oneScreen());
    EXPECT_EQ(state.lastWheelBarStep, 5);

    ASSERT_TRUE(backend()->write(setOneScreen(state, false).stored));
    state = readPointerValues({}, backend()->read());
    EXPECT_FALSE(state.oneScreen());
    EXPECT_EQ(state.wheelStep, 5);
}

// Without KWin (another session, no bus) the files still hold the change, and the write says the
// running desktop did not take it.
TEST_F(KdeBackendTest, ASessionThatDoesNotAnswerIsReported)
{
    bus.kwinThere = false;
    const Status written = backend()->write(clickBar({}, PointerBar::Speed, 11).stored);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("next login"), std::string::npos) << written.error().message;
    EXPECT_NE(input().find("XLbInptPointerAcceleration=1\n"), std::string::npos);
}

// A KDE file that cannot be read (too long for a settings file) is left as it is.
TEST_F(KdeBackendTest, AFileThatCannotBeReadIsLeftAsItIs)
{
    const std::string huge = "[KDE]\n" + std::string(2 << 20, '#');
    std::ofstream(home.path() / "kdeglobals", std::ios::binary) << huge;
    EXPECT_FALSE(backend()->write(clickBar({}, PointerBar::DoubleClick, 2).stored));
    EXPECT_EQ(globals(), huge);
    EXPECT_TRUE(bus.commands.empty());
}

TEST(RunProgram, OutputExitCodeAndTimeout)
{
    using namespace std::chrono_literals;
    const auto echoed = runProgram({"sh", "-c", "echo out; echo err >&2"}, 5s);
    ASSERT_TRUE(echoed) << echoed.error().message;
    EXPECT_EQ(*echoed, "out\nerr");
    const auto failed = runProgram({"sh", "-c", "echo why; exit 3"}, 5s);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "\"sh\" failed: why");
    EXPECT_FALSE(runProgram({"tarvik-no-such-program"}, 5s));
    // A program that does not end is killed, also one that closed its output.
    for (const char* script : {"exec sleep 30", "exec >&- 2>&-; exec sleep 30"}) {
        const auto started = std::chrono::steady_clock::now();
        const auto hung = runProgram({"sh", "-c", script}, 200ms);
        ASSERT_FALSE(hung) << script;
        EXPECT_EQ(hung.error().message, "\"sh\" did not end within 200 ms.");
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << script;
    }
}

TEST(GSettingsBackend, WritesTheDesktopKeysAndKeepsTheWheelInTheOwnFile)
{
    const auto ownFile = g_configHome / "gsettings-test" / "pointer.conf";
    auto backend = makeGSettingsBackend(ownFile);
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->write({sensitivityOfStep(3), kPrecisionOff, 410, kOneScreen, {}}));

    GSettings* settings = g_settings_new("org.gnome.desktop.peripherals.mouse");
    EXPECT_DOUBLE_EQ(g_settings_get_double(settings, "speed"), -0.6);
    gchar* profile = g_settings_get_string(settings, "accel-profile");
    EXPECT_STREQ(profile, "flat");
    g_free(profile);
    EXPECT_EQ(g_settings_get_int(settings, "double-click"), 410);
    EXPECT_EQ(fileText(ownFile), "WheelScrollLines=-1\n");
    // The keyfile under the private XDG_CONFIG_HOME holds the change.
    EXPECT_NE(fileText(g_configHome / "glib-2.0" / "settings" / "keyfile").find("double-click=410"),
              std::string::npos);

    EXPECT_EQ(backend->read(), (PointerValues{4, kPrecisionOff, 410, kOneScreen, {}}));
    g_settings_set_string(settings, "accel-profile", "default");
    g_settings_set_double(settings, "speed", 0.41);
    const PointerValues read = makeGSettingsBackend(ownFile)->read();
    EXPECT_FALSE(read.precision); // "default" says nothing about precision
    EXPECT_EQ(read.sensitivity, 14);
    g_object_unref(settings);
}

} // namespace
} // namespace tarvik::hostmouse

int main(int argc, char** argv)
{
    // Before GIO picks its backend: every change stays in a private keyfile.
    tarvik::hostmouse::g_configHome =
        std::filesystem::temp_directory_path() / ("tarvik-pointer-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tarvik::hostmouse::g_configHome);
    ::setenv("XDG_CONFIG_HOME", tarvik::hostmouse::g_configHome.c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(tarvik::hostmouse::g_configHome);
    return result;
}
