#include "hostmouse/GSettingsPointerBackend.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tarvik::hostmouse {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeed = "speed";
constexpr const char* kAccelProfile = "accel-profile";
constexpr const char* kDoubleClick = "double-click";

// GSettings keeps its changes in memory only when no storing backend (dconf, keyfile) is there;
// the program's own file is better then.
bool storesChanges()
{
    GSettingsBackend* backend = g_settings_backend_get_default();
    const bool memory = std::strcmp(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
    g_object_unref(backend);
    return !memory;
}

class GSettingsBackend final : public PointerBackend
{
public:
    GSettingsBackend(GSettings* settings, std::unique_ptr<PointerBackend> ownFile)
        : m_settings(settings), m_ownFile(std::move(ownFile))
    {
    }
    ~GSettingsBackend() override { g_object_unref(m_settings); }
    GSettingsBackend(const GSettingsBackend&) = delete;
    GSettingsBackend& operator=(const GSettingsBackend&) = delete;

    std::string_view name() const override { return "gsettings"; }

    PointerValues read() override
    {
        const PointerValues own = m_ownFile->read();
        PointerValues values;
        values.wheelLines = own.wheelLines;
        values.wheelBarStep = own.wheelBarStep;
        values.sensitivity = sensitivityOfGSettingsSpeed(g_settings_get_double(m_settings, kSpeed));
        gchar* profile = g_settings_get_string(m_settings, kAccelProfile);
        if (std::strcmp(profile, "adaptive") == 0)
            values.precision = kPrecisionOn;
        else if (std::strcmp(profile, "flat") == 0)
            values.precision = kPrecisionOff;
        g_free(profile);
        values.doubleClickMs = g_settings_get_int(m_settings, kDoubleClick);
        return values;
    }

    Status write(const PointerValues& values) override
    {
        std::string failed;
        auto note = [&](bool ok, const char* key) {
            if (!ok)
                failed += failed.empty() ? key : std::string(", ") + key;
        };
        if (values.sensitivity)
            note(g_settings_set_double(m_settings, kSpeed, gsettingsSpeedOf(*values.sensitivity)), kSpeed);
        if (values.precision)
            note(g_settings_set_string(m_settings, kAccelProfile,
                                       values.precision->on() ? "adaptive" : "flat"),
                 kAccelProfile);
        if (values.doubleClickMs)
            note(g_settings_set_int(m_settings, kDoubleClick, *values.doubleClickMs), kDoubleClick);
        g_settings_sync();
        PointerValues own;
        own.wheelLines = values.wheelLines;
        own.wheelBarStep = values.wheelBarStep;
        Status stored = own == PointerValues{} ? Status(Done{}) : m_ownFile->write(own);
        if (!failed.empty())
            return fileError("The desktop did not take the pointer settings " + failed + ".");
        return stored;
    }

private:
    GSettings* m_settings;
    std::unique_ptr<PointerBackend> m_ownFile;
};

} // namespace

double gsettingsSpeedOf(int sensitivity) { return (sensitivity - 10) / 10.0; }

int sensitivityOfGSettingsSpeed(double speed)
{
    int best = sensitivityOfStep(1);
    for (int step = 2; step <= kStepCount; ++step) {
        const int candidate = sensitivityOfStep(step);
        if (std::fabs(gsettingsSpeedOf(candidate) - speed) < std::fabs(gsettingsSpeedOf(best) - speed))
            best = candidate;
    }
    return best;
}

std::unique_ptr<PointerBackend> makeGSettingsBackend(std::filesystem::path ownFile)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema)
        return nullptr;
    const bool complete = g_settings_schema_has_key(schema, kSpeed) &&
                          g_settings_schema_has_key(schema, kAccelProfile) &&
                          g_settings_schema_has_key(schema, kDoubleClick);
    GSettings* settings =
        complete && storesChanges() ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    g_settings_schema_unref(schema);
    if (!settings)
        return nullptr;
    return std::make_unique<GSettingsBackend>(settings, makeFileBackend(std::move(ownFile)));
}

} // namespace tarvik::hostmouse
