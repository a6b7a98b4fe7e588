#include "common/Files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace fs = std::filesystem;

Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fileError("Cannot open \"" + path.string() +
                         "\": " + std::error_code(errno, std::generic_category()).message() + ".");
    std::vector<std::uint8_t> bytes(maxBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return fileError("Cannot read \"" + path.string() + "\".");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes)
        return fileError("\"" + path.string() + "\" is longer than " + std::to_string(maxBytes) + " bytes.");
    return bytes;
}

namespace {

// Pushes the file's content to the disk before the rename makes it visible.
bool syncToDisk([[maybe_unused]] const fs::path& path)
{
#ifdef _WIN32
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace

Status writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fileError("Cannot create \"" + temp.string() +
                             "\": " + std::error_code(errno, std::generic_category()).message() + ".");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return fileError("Cannot write \"" + temp.string() + "\" (is the disk full?).");
        }
    }
    std::error_code error;
    if (!syncToDisk(temp) || (fs::rename(temp, path, error), error)) {
        const std::string reason = error ? error.message() : "cannot flush it to the disk";
        fs::remove(temp, error);
        return fileError("Cannot replace \"" + path.string() + "\": " + reason + ".");
    }
    return Done{};
}

fs::path userDataFolder()
{
#ifdef _WIN32
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return fs::path(appData) / "tarvik-mouse";
#else
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return fs::path(dataHome) / "tarvik-mouse";
#endif
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "tarvik-mouse";
}

fs::path userConfigFolder()
{
#ifdef _WIN32
    return userDataFolder();
#else
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
        return fs::path(configHome) / "tarvik-mouse";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".config" / "tarvik-mouse";
#endif
}

} // namespace tarvik
