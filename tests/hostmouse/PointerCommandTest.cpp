// tarvikctl's pointer command on the program's own file and on GSettings (the private keyfile
// that this test program's main sets up).
#include "tests/app/CliRunner.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvik::cli {
namespace {

TEST(PointerCommand, SetsAndShowsOnTheFileBackend)
{
    ::setenv("TARVIK_POINTER_BACKEND", "file", 1);
    ASSERT_EQ(runCli({"pointer", "set", "wheel", "5"}).code, 0);
    ASSERT_EQ(runCli({"pointer", "set", "one-screen", "on"}).code, 0);
    const Outcome shown = runCli({"pointer", "show", "--json"});
    // One-screen mode off in another run brings back the wheel step chosen before.
    ASSERT_EQ(runCli({"pointer", "set", "one-screen", "off"}).code, 0);
    const Outcome after = runCli({"pointer", "show", "--json"});
    ::unsetenv("TARVIK_POINTER_BACKEND");
    ASSERT_EQ(shown.code, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["kept_by"], "file");
    EXPECT_EQ(json["applied_by_desktop"], false);
    EXPECT_EQ(json["wheel_step"], 5);
    EXPECT_EQ(json["one_screen"], true);
    const auto later = nlohmann::json::parse(after.out);
    EXPECT_EQ(later["wheel_step"], 5);
    EXPECT_EQ(later["one_screen"], false);
    EXPECT_EQ(runCli({"pointer", "set", "speed", "12"}).code, kExitUsage);
    EXPECT_EQ(runCli({"pointer", "set", "precision", "maybe"}).code, kExitUsage);
}

TEST(PointerCommand, SpeedReachesGSettings)
{
    ::setenv("TARVIK_POINTER_BACKEND", "gsettings", 1);
    const Outcome set = runCli({"pointer", "set", "speed", "11"});
    ASSERT_EQ(runCli({"pointer", "set", "double-click", "2"}).code, 0);
    ASSERT_EQ(runCli({"pointer", "set", "precision", "off"}).code, 0);
    ::unsetenv("TARVIK_POINTER_BACKEND");
    ASSERT_EQ(set.code, 0) << set.err;
    GSettings* settings = g_settings_new("org.gnome.desktop.peripherals.mouse");
    EXPECT_DOUBLE_EQ(g_settings_get_double(settings, "speed"), 1.0);
    EXPECT_EQ(g_settings_get_int(settings, "double-click"), 830);
    gchar* profile = g_settings_get_string(settings, "accel-profile");
    EXPECT_STREQ(profile, "flat");
    g_free(profile);
    g_object_unref(settings);
}

// The desktop's own values that the user did not change stay as they are: a double-click time
// between the steps, the "default" acceleration profile, and everything on a wheel change (GNOME
// has no wheel key).
TEST(PointerCommand, GSettingsKeepsWhatWasNotChanged)
{
    GSettings* settings = g_settings_new("org.gnome.desktop.peripherals.mouse");
    g_settings_set_int(settings, "double-click", 400);
    g_settings_set_string(settings, "accel-profile", "default");
    g_settings_set_double(settings, "speed", 0.25);
    g_settings_sync();
    ::setenv("TARVIK_POINTER_BACKEND", "gsettings", 1);
    const Outcome wheel = runCli({"pointer", "set", "wheel", "5"});
    const Outcome speed = runCli({"pointer", "set", "speed", "8"});
    ::unsetenv("TARVIK_POINTER_BACKEND");
    ASSERT_EQ(wheel.code, 0) << wheel.err;
    EXPECT_NE(speed.out.find("Applied by the desktop: yes"), std::string::npos) << speed.out;
    ASSERT_EQ(speed.code, 0) << speed.err;
    EXPECT_DOUBLE_EQ(g_settings_get_double(settings, "speed"), 0.4);
    EXPECT_EQ(g_settings_get_int(settings, "double-click"), 400);
    gchar* profile = g_settings_get_string(settings, "accel-profile");
    EXPECT_STREQ(profile, "default");
    g_free(profile);
    g_object_unref(settings);
}

// On KDE the command writes KDE's files in XDG_CONFIG_HOME (set by this program's main) and tells the
// session bus; with no bus it says the running desktop did not take the change.
TEST(PointerCommand, KdeFilesAndASessionWithoutBus)
{
    const std::filesystem::path globals = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "kdeglobals";
    std::ofstream(globals) << "[KDE]\nDoubleClickInterval=400\nSingleClick=false\n";
    ::setenv("TARVIK_POINTER_BACKEND", "kde", 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string userBus = bus ? bus : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvik-test-bus", 1); // never the user's session
    const Outcome set = runCli({"pointer", "set", "double-click", "2"});
    const Outcome shown = runCli({"pointer", "show", "--json"});
    ::unsetenv("TARVIK_POINTER_BACKEND");
    if (bus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", userBus.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_NE(set.code, 0);
    EXPECT_NE(set.err.find("they apply at the next login"), std::string::npos) << set.err;
    std::ifstream in(globals);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[KDE]\nDoubleClickInterval=830\nSingleClick=false\n");
    ASSERT_EQ(shown.code, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["kept_by"], "kde");
    EXPECT_EQ(json["applied_by_desktop"], true);
    EXPECT_EQ(json["double_click_step"], 2);
}

} // namespace
} // namespace tarvik::cli
