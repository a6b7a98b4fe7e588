#pragma once
// Whole-file reads and atomic writes, and the per-user data folder.

#include "common/Result.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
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

// Makes the folder `file` lies in when it is missing.
[[nodiscard]] Status createFolderOf(const std::filesystem::path& file);

// Changes `file` with one writer at a time across processes: under the lock `file` + ".lock"
// (waited for up to `wait`), reads what the file holds now (nothing when there is none), hands it to
// `change` and writes what `change` returns atomically. A file that cannot be read (not a regular
// file, longer than `maxBytes`) and an error from `change` leave the file as it is.
using FileChange =
    std::function<Result<std::vector<std::uint8_t>>(std::optional<std::span<const std::uint8_t>> current)>;
[[nodiscard]] Status changeFileLocked(const std::filesystem::path& file, std::size_t maxBytes,
                                      std::chrono::milliseconds wait, const FileChange& change);

// Changes a file of which the program keeps a copy, `known` (a `List` with `fromBytes` and `bytes`),
// through `changeFileLocked`: `change` is made on what the file holds now. When that is no longer
// `known` (a missing file counts as holding it), another program changed the file: `known` takes
// its content and `outside` is called; a change by position (`byPosition`) is then refused, as the
// position may hold something else now, and other changes apply to the new content. On success
// `known` is what was written; the result of `change` is passed on. `what` names the file.
template <class T, class List>
[[nodiscard]] Result<T> changeKeptFile(const std::filesystem::path& file, std::size_t maxBytes,
                                       std::chrono::milliseconds wait, std::string_view what, List& known,
                                       bool byPosition, const std::function<Result<T>(List&)>& change,
                                       const std::function<void()>& outside = {})
{
    List changed;
    std::optional<Result<T>> result;
    const Status written = changeFileLocked(
        file, maxBytes, wait,
        [&](std::optional<std::span<const std::uint8_t>> current) -> Result<std::vector<std::uint8_t>> {
            if (current) {
                List now = List::fromBytes(*current);
                if (!std::ranges::equal(now.bytes(), known.bytes())) {
                    known = std::move(now);
                    if (outside)
                        outside();
                    if (byPosition)
                        return fileError("Another program changed " + std::string(what) +
                                         " meanwhile; it has been read again and nothing was changed. Try again.");
                }
            }
            changed = known;
            result = change(changed);
            if (!*result)
                return result->error();
            return std::vector<std::uint8_t>(changed.bytes().begin(), changed.bytes().end());
        });
    if (!written)
        return written.error();
    known = std::move(changed);
    return std::move(*result);
}

// Where the program keeps its files for the user: $XDG_DATA_HOME/tarvik-mouse, else
// ~/.local/share/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userDataFolder();

// Where the program keeps its own settings for the user: $XDG_CONFIG_HOME/tarvik-mouse, else
// ~/.config/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userConfigFolder();

} // namespace tarvik
