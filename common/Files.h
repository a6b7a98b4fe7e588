#pragma once
// Whole-file reads and atomic writes, and the per-user data folder.

#include "common/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

// The file's bytes; a file longer than `maxBytes` is an error (nothing past the limit is read).
// Only regular files are read: a FIFO, device or socket is refused at once, without blocking.
[[nodiscard]] Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                              std::size_t maxBytes);

// A name the user chose to save a file under: an error for an empty name or a folder, saying that
// it cannot `action` ("save", "export") there.
[[nodiscard]] Status checkChosenFileName(const std::filesystem::path& chosen, std::string_view action);

// Writes to a fresh temporary file beside `path` (created exclusively under a unique name, never
// through a link), flushes it to the disk and renames it into place, so that `path` holds either
// its old content or all of `bytes`, never a part. A file that is replaced keeps its permission
// bits; the folder is flushed too before success is reported. Nothing is left behind on failure.
[[nodiscard]] Status writeFileAtomically(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);

// Writes `bytes` atomically as a new file in `folder` that no other writer holds, never replacing
// one: "STEM.EXT", else "STEM-2.EXT", "STEM-3.EXT"... Two processes writing at once get two
// different files. The path of the file written.
[[nodiscard]] Result<std::filesystem::path> writeNewFile(const std::filesystem::path& folder,
                                                         std::string_view stem, std::string_view extension,
                                                         std::span<const std::uint8_t> bytes);

// An exclusive lock on the file `path` (created when missing), held while the object lives, by one
// holder at a time across processes. `acquire` waits up to `wait` for another holder to let go, then
// gives an error that names the process holding it.
class FileLock
{
public:
    [[nodiscard]] static Result<FileLock> acquire(const std::filesystem::path& path,
                                                  std::chrono::milliseconds wait);
    FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// Where the program keeps its files for the user: $XDG_DATA_HOME/tarvik-mouse, else
// ~/.local/share/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userDataFolder();

// Where the program keeps its own settings for the user: $XDG_CONFIG_HOME/tarvik-mouse, else
// ~/.config/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userConfigFolder();

} // namespace tarvik
