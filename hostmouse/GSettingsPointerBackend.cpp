/*
 * Reads and writes the desktop's pointer speed, acceleration profile and double-click time through
 * GSettings, with GIO opened by dlopen at run time, so the program runs without it.
 * makeGSettingsBackend loads GIO through gio(), checks that the mouse schema has all three keys
 * and that the default backend stores changes, and only then hands a GSettings object to
 * GSettingsBackend, which owns it. Wheel values have no key in the schema, so reads and writes of
 * them pass through to a file backend for the program's own file.
 */
#include "hostmouse/GSettingsPointerBackend.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <dlfcn.h>

#include <cstring>
#include <optional>
#include <string>

namespace tarvik::hostmouse {

namespace {

// The schema and key names must all exist for the backend to be made; makeGSettingsBackend checks
// each one before creating the settings object.
constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeed = "speed";
constexpr const char* kAccelProfile = "accel-profile";
constexpr const char* kDoubleClick = "double-click";

// The GIO functions the backend calls. GIO and the libraries it needs are loaded when the pointer
// settings are first wanted, not with the program: the window is up sooner.
struct Gio
{
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_has_key) schemaHasKey;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_settings_backend_get_default) backendGetDefault;
    decltype(&g_settings_new_full) settingsNewFull;
    decltype(&g_settings_get_double) getDouble;
    decltype(&g_settings_get_string) getString;
    decltype(&g_settings_get_int) getInt;
    decltype(&g_settings_set_double) setDouble;
    decltype(&g_settings_set_string) setString;
    decltype(&g_settings_set_int) setInt;
    decltype(&g_settings_sync) sync;
    decltype(&g_type_name) typeName;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_free) free;
};

// A missing symbol gives a null pointer and false, which makes gio() give up on the whole library.
template <typename Function>
bool bind(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// GIO, loaded once and kept; nothing when it is not installed.
const Gio* gio()
{
    // The lambda runs once, on the first call, so later calls reuse the same result, including a
    // failed load. The library handle is never closed, so the bound pointers stay valid for the
    // rest of the program.
    static const std::optional<Gio> loaded = []() -> std::optional<Gio> {
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Gio f{};
        const bool bound = bind(library, f.schemaSourceGetDefault, "g_settings_schema_source_get_default") &&
                           bind(library, f.schemaSourceLookup, "g_settings_schema_source_lookup") &&
                           bind(library, f.schemaHasKey, "g_settings_schema_has_key") &&
                           bind(library, f.schemaUnref, "g_settings_schema_unref") &&
                           bind(library, f.backendGetDefault, "g_settings_backend_get_default") &&
                           bind(library, f.settingsNewFull, "g_settings_new_full") &&
                           bind(library, f.getDouble, "g_settings_get_double") &&
                           bind(library, f.getString, "g_settings_get_string") &&
                           bind(library, f.getInt, "g_settings_get_int") &&
                           bind(library, f.setDouble, "g_settings_set_double") &&
                           bind(library, f.setString, "g_settings_set_string") &&
                           bind(library, f.setInt, "g_settings_set_int") &&
                           bind(library, f.sync, "g_settings_sync") &&
                           bind(library, f.typeName, "g_type_name") &&
                           bind(library, f.objectUnref, "g_object_unref") && bind(library, f.free, "g_free");
        if (!bound)
            return std::nullopt;
        return f;
    }();
    return loaded ? &*loaded : nullptr;
}

// GSettings keeps its changes in memory only when no storing backend (dconf, keyfile) is there;
// the program's own file is better then.
bool storesChanges(const Gio& f)
{
    GSettingsBackend* backend = f.backendGetDefault();
    // The default backend is asked for its GType name; only the in-memory backend counts as not
    // storing.
    const bool memory = std::strcmp(f.typeName(G_OBJECT_TYPE(backend)), "GMemorySettingsBackend") == 0;
    f.objectUnref(backend);
    return !memory;
}

class GSettingsBackend final : public PointerBackend
{
public:
    GSettingsBackend(const Gio& gio, GSettings* settings, std::unique_ptr<PointerBackend> ownFile)
        : m_gio(gio), m_settings(settings), m_ownFile(std::move(ownFile))
    {
    }
    // Copying is deleted, so each GSettings reference is released exactly once.
    ~GSettingsBackend() override { m_gio.objectUnref(m_settings); }
    GSettingsBackend(const GSettingsBackend&) = delete;
    GSettingsBackend& operator=(const GSettingsBackend&) = delete;

    std::string_view name() const override { return "gsettings"; }

    PointerValues read() override
    {
        // Wheel lines and the wheel bar step come from the program's own file; the other values
        // come from the desktop.
        const PointerValues own = m_ownFile->read();
        PointerValues values;
        values.wheelLines = own.wheelLines;
        values.wheelBarStep = own.wheelBarStep;
        values.sensitivity = sensitivityOfLibinputSpeed(m_gio.getDouble(m_settings, kSpeed));
        gchar* profile = m_gio.getString(m_settings, kAccelProfile);
        // Any other profile, such as "default", leaves precision unset.
        if (std::strcmp(profile, "adaptive") == 0)
            values.precision = kPrecisionOn;
        else if (std::strcmp(profile, "flat") == 0)
            values.precision = kPrecisionOff;
        m_gio.free(profile);
        // The double-click time is always read and set, unlike precision.
        values.doubleClickMs = m_gio.getInt(m_settings, kDoubleClick);
        return values;
    }

    Status write(const PointerValues& values) override
    {
        std::string failed;
        // Collects the keys the desktop refused, separated by commas; for example, refusals of
        // speed and double-click give "speed, double-click".
        auto note = [&](bool ok, const char* key) {
            if (!ok)
                failed += failed.empty() ? key : std::string(", ") + key;
        };
        // Only the values that are set are written; unset ones leave the desktop's keys as they
        // are.
        if (values.sensitivity)
            note(m_gio.setDouble(m_settings, kSpeed, libinputSpeedOf(*values.sensitivity)), kSpeed);
        if (values.precision)
            note(m_gio.setString(m_settings, kAccelProfile, values.precision->on() ? "adaptive" : "flat"),
                 kAccelProfile);
        if (values.doubleClickMs)
            note(m_gio.setInt(m_settings, kDoubleClick, *values.doubleClickMs), kDoubleClick);
        // Flushes pending writes to the storing backend before returning.
        m_gio.sync();
        PointerValues own;
        own.wheelLines = values.wheelLines;
        own.wheelBarStep = values.wheelBarStep;
        // The own file is written only when a wheel value is set. A desktop refusal is reported
        // before the own file's status, which is then not returned.
        Status stored = own == PointerValues{} ? Status(Done{}) : m_ownFile->write(own);
        if (!failed.empty())
            return fileError("The desktop did not take the pointer settings " + failed + ".");
        return stored;
    }

private:
    // Refers to the static Gio kept by gio(), which outlives every backend.
    const Gio& m_gio;
    GSettings* m_settings;
    std::unique_ptr<PointerBackend> m_ownFile;
};

} // namespace

std::unique_ptr<PointerBackend> makeGSettingsBackend(std::filesystem::path ownFile)
{
    const Gio* f = gio();
    if (!f)
        return nullptr;
    GSettingsSchemaSource* source = f->schemaSourceGetDefault();
    if (!source)
        return nullptr;
    // TRUE also searches the parent schema sources of the default source.
    GSettingsSchema* schema = f->schemaSourceLookup(source, kSchema, TRUE);
    if (!schema)
        return nullptr;
    const bool complete = f->schemaHasKey(schema, kSpeed) && f->schemaHasKey(schema, kAccelProfile) &&
                          f->schemaHasKey(schema, kDoubleClick);
    GSettings* settings =
        complete && storesChanges(*f) ? f->settingsNewFull(schema, nullptr, nullptr) : nullptr;
    // The settings object holds its own schema reference, so the lookup's reference is dropped
    // here on both paths.
    f->schemaUnref(schema);
    if (!settings)
        return nullptr;
    // Wheel values are kept in the file at ownFile.
    return std::make_unique<GSettingsBackend>(*f, settings, makeFileBackend(std::move(ownFile)));
}

} // namespace tarvik::hostmouse
