#include "common/Files.h"
#include "hostmouse/GSettingsPointerBackend.h"
#include "hostmouse/KdePointerBackend.h"
#include "hostmouse/PointerBackend.h"
#include "hostmouse/PointerFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tarvik::hostmouse {

#ifdef _WIN32
std::unique_ptr<PointerBackend> makeWindowsBackend(); // WindowsPointerBackend.cpp
#endif

namespace {

// XDG_CURRENT_DESKTOP names: GNOME and the desktops whose settings daemon is GNOME's, KDE Plasma.
constexpr std::pair<std::string_view, PointerDesktop> kDesktops[] = {
    {"GNOME", PointerDesktop::Gnome},  {"GNOME-Flashback", PointerDesktop::Gnome},
    {"GNOME-Classic", PointerDesktop::Gnome}, {"Unity", PointerDesktop::Gnome},
    {"Budgie", PointerDesktop::Gnome}, {"Pantheon", PointerDesktop::Gnome},
    {"KDE", PointerDesktop::Kde}};
// How long a call on the session bus may take before it counts as failed.
constexpr std::chrono::milliseconds kSessionBusWait{2000};

// A settings file is a few lines; anything longer is not ours.
constexpr std::size_t kMaxFileBytes = 4096;
// How long a change waits for another program's change of the file to end.
constexpr std::chrono::milliseconds kLockWait{5000};

class FileBackend final : public PointerBackend
{
public:
    explicit FileBackend(std::filesystem::path file) : m_file(std::move(file)) {}

    std::string_view name() const override { return "file"; }
    bool appliedByDesktop() const override { return false; }

    PointerValues read() override
    {
        const auto bytes = readWholeFile(m_file, kMaxFileBytes);
        if (!bytes)
            return {}; // no file yet (or an unreadable one): nothing is known
        return parsePointerFile(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }

    // Under the file's lock, the present values go over what the file holds now; a file that cannot
    // be read (or is no settings file by its kind or size) is an error and left as it is.
    Status write(const PointerValues& values) override
    {
        if (auto folder = createFolderOf(m_file); !folder)
            return folder;
        return changeFileLocked(
            m_file, kMaxFileBytes, kLockWait,
            [&values](std::optional<std::span<const std::uint8_t>> current) -> Result<std::vector<std::uint8_t>> {
                const PointerValues stored =
                    current ? parsePointerFile(std::string_view(reinterpret_cast<const char*>(current->data()),
                                                                current->size()))
                            : PointerValues{};
                const std::string text = formatPointerFile(overlaid(stored, values));
                return std::vector<std::uint8_t>(text.begin(), text.end());
            });
    }

private:
    std::filesystem::path m_file;
};

class NoBackend final : public PointerBackend
{
public:
    std::string_view name() const override { return "none"; }
    bool appliedByDesktop() const override { return false; }
    PointerValues read() override { return {}; }
    Status write(const PointerValues&) override { return Done{}; }
};

} // namespace

Result<FileLock> lockPointerSettings(const std::filesystem::path& file)
{
    if (auto folder = createFolderOf(file); !folder)
        return folder.error();
    return FileLock::acquire(file.string() + ".lock", kLockWait);
}

PointerDesktop pointerDesktopOf(std::string_view currentDesktop)
{
    while (!currentDesktop.empty()) {
        const auto end = std::min(currentDesktop.find(':'), currentDesktop.size());
        const auto name = currentDesktop.substr(0, end);
        for (const auto& [known, desktop] : kDesktops)
            if (known == name)
                return desktop;
        currentDesktop.remove_prefix(std::min(end + 1, currentDesktop.size()));
    }
    return PointerDesktop::Other;
}

std::filesystem::path pointerSettingsFile() { return userConfigFolder() / "pointer.conf"; }

std::unique_ptr<PointerBackend> makeFileBackend(std::filesystem::path file)
{
    return std::make_unique<FileBackend>(std::move(file));
}

std::unique_ptr<PointerBackend> makeNoBackend() { return std::make_unique<NoBackend>(); }

std::unique_ptr<PointerBackend> openPointerBackend()
{
    const char* chosen = std::getenv("TARVIK_POINTER_BACKEND");
    const std::string choice = chosen ? chosen : "";
    if (choice == "none")
        return makeNoBackend();
    if (choice == "file")
        return makeFileBackend(pointerSettingsFile());
#ifdef _WIN32
    if (choice.empty())
        return makeWindowsBackend();
#else
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    const PointerDesktop desktop = pointerDesktopOf(current ? current : "");
#ifdef TARVIK_HAVE_GSETTINGS
    if (choice == "gsettings" || (choice.empty() && desktop == PointerDesktop::Gnome))
        if (auto gsettings = makeGSettingsBackend(pointerSettingsFile()))
            return gsettings;
#endif
    if (choice == "kde" || (choice.empty() && desktop == PointerDesktop::Kde))
        // The user's configuration folder is the one that holds the program's own folder.
        return makeKdeBackend(userConfigFolder().parent_path(), pointerSettingsFile(),
                              [](const std::vector<std::string>& command) {
                                  return runProgram(command, kSessionBusWait);
                              });
#endif
    return makeFileBackend(pointerSettingsFile());
}

} // namespace tarvik::hostmouse
