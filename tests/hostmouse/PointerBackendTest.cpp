// The backends against private stores: the program's own file in a temporary folder and GSettings
// through GIO's keyfile backend in a temporary XDG_CONFIG_HOME, so no real desktop is touched.
#include "hostmouse/PointerBackend.h"
#include "hostmouse/GSettingsPointerBackend.h"
#include "tests/common/TempFolder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    ::unsetenv("TARVIK_POINTER_BACKEND");
    // Without a choice the desktop decides (the schema is installed here on every desktop).
    const std::pair<const char*, std::string_view> desktops[] = {
        {"GNOME", "gsettings"},
        {"ubuntu:GNOME", "gsettings"},
        {"Budgie:GNOME", "gsettings"},
        {"Unity", "gsettings"},
        {"KDE", "file"},
        {"XFCE", "file"},
        {"X-Cinnamon", "file"},
        {"", "file"},
        {"GNOMEISH", "file"},
    };
    for (const auto& [desktop, backend] : desktops) {
        ::setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        const auto chosen = openPointerBackend();
        EXPECT_EQ(chosen->name(), backend) << desktop;
        EXPECT_EQ(chosen->appliedByDesktop(), backend == "gsettings") << desktop;
    }
    ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(openPointerBackend()->name(), "file");
}

TEST(GSettingsSpeed, StepsMapToSpeedsAndBackToTheNearestStep)
{
    EXPECT_DOUBLE_EQ(gsettingsSpeedOf(sensitivityOfStep(1)), -0.9);
    EXPECT_DOUBLE_EQ(gsettingsSpeedOf(sensitivityOfStep(6)), 0.0);
    EXPECT_DOUBLE_EQ(gsettingsSpeedOf(sensitivityOfStep(11)), 1.0);
    EXPECT_EQ(sensitivityOfGSettingsSpeed(-1.0), 1);
    EXPECT_EQ(sensitivityOfGSettingsSpeed(0.37), 14);
    EXPECT_EQ(sensitivityOfGSettingsSpeed(0.0), 10);
    EXPECT_EQ(sensitivityOfGSettingsSpeed(0.95), 20);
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
