#pragma once
// Where the PC's pointer settings are kept and applied: the desktop's own settings (GSettings on
// GNOME and other GSettings desktops, KDE Plasma's files, the registry on Windows) with the
// program's own settings file for what the desktop has no setting for. The backend is chosen at
// run time.

#include "common/Files.h"
#include "common/Result.h"
#include "hostmouse/PointerSettings.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace tarvik::hostmouse {

class PointerBackend
{
public:
    virtual ~PointerBackend() = default;
    // "gsettings", "kde", "windows", "file" or "none".
    virtual std::string_view name() const = 0;
    // Whether the desktop applies what the store holds; the program's own file is read by no
    // desktop.
    virtual bool appliedByDesktop() const { return true; }
    // The values the store holds; what it does not hold or cannot read is empty.
    virtual PointerValues read() = 0;
    // Stores every present value and applies it to the running desktop; a value not present stays
    // as it is stored. An error names what could not be stored; the other values are stored all
    // the same.
    [[nodiscard]] virtual Status write(const PointerValues& values) = 0;
};

// The program's own settings file: "pointer.conf" in the user's configuration folder.
std::filesystem::path pointerSettingsFile();

// The program's own file alone; `file` is written atomically.
std::unique_ptr<PointerBackend> makeFileBackend(std::filesystem::path file);
// Keeps and applies nothing (the bars still move).
std::unique_ptr<PointerBackend> makeNoBackend();

// Takes the lock that every change of the pointer settings files holds: the program's own `file`
// and, on KDE, the desktop's files (created with its folder when missing). Waits a few seconds for
// another program's change to end.
[[nodiscard]] Result<FileLock> lockPointerSettings(const std::filesystem::path& file);

// Whose pointer settings the desktop of XDG_CURRENT_DESKTOP (names separated by ":") applies: GNOME's
// keys (org.gnome.desktop.peripherals; GNOME and the desktops built on its settings daemon), KDE
// Plasma's files, or neither.
enum class PointerDesktop { Gnome, Kde, Other };
PointerDesktop pointerDesktopOf(std::string_view currentDesktop);

// The backend for this desktop: TARVIK_POINTER_BACKEND=file|gsettings|kde|none chooses one; else
// Windows uses the registry, and elsewhere GSettings is used on a desktop that applies GNOME's keys
// when the mouse schema is installed and a storing GSettings backend is there, KDE's files on KDE
// Plasma, the own file otherwise. A GSettings choice that is not available gives the file.
std::unique_ptr<PointerBackend> openPointerBackend();

} // namespace tarvik::hostmouse
