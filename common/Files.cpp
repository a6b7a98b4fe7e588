/*
 * Reads, writes and locks files, with one POSIX and one Windows body behind the same functions.
 * writeFileAtomically and writeNewFile both first write a temporary file that is created
 * exclusively beside the target and flushed to the disk. The first then moves it over the target;
 * the second claims the first free numbered name with it. changeFileLocked joins the pieces: it
 * takes an exclusive lock on a sibling ".lock" file, reads the current bytes if the file is there,
 * passes them to the change callback and writes the result atomically while the lock is still
 * held. The user data and config folders come from the environment or from the system's known
 * folders.
 */
#include "common/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include "common/WindowsText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <share.h>
#include <shlobj.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Turns an errno value into the system's message text through the generic category.
std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

#ifndef _WIN32

namespace {

// Closes a descriptor when it goes out of scope.
struct FileDescriptor
{
    // -1 means no descriptor is owned; code that hands the descriptor on uses std::exchange(fd,
    // -1) so this destructor does not close it a second time.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// One write() may take fewer bytes than asked, so the loop goes on with the rest: 10 bytes with 4
// written leaves subspan(4), 6 bytes, for the next call. EINTR is retried. Any other failure, or a
// zero return, gives false and leaves errno for the caller's message.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A name no other writer is likely to pick: process id, a counter and random bits.
std::string temporaryName(const fs::path& path)
{
    // The atomic counter keeps names apart between threads, the process id keeps them apart
    // between processes, and the per-thread generator is seeded only once. The leading "." hides
    // the temporary file from plain listings.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    return "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(random());
}

// Flushes the folder's entries, so that a rename into it survives a power loss.
bool syncFolder(const fs::path& folder)
{
    // A path with no folder part lies in the current directory, so "." is opened and flushed
    // instead.
    FileDescriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

// Writes `bytes` into a new temporary file beside `path`, flushed to the disk, with the permission
// bits of `modeOf` when that is a regular file; the temporary file's path.
Result<fs::path> writeTemporary(const fs::path& path, std::span<const std::uint8_t> bytes,
                                const fs::path& modeOf)
{
    const fs::path folder = path.parent_path();
    fs::path temp;
    FileDescriptor file;
    // Up to 100 names are tried. Only EEXIST, a name already taken, leads to a new name; any other
    // error stops at once.
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = folder / temporaryName(path);
        // Exclusive creation never opens an existing file, nor follows a link left in its place.
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            return fileError("Cannot create a file in the folder of " + quoted(path) + ": " +
                             reasonOf(errno) + ".");
    }
    // Each of the 100 names was taken.
    if (file.fd < 0)
        return fileError("Cannot create a temporary file beside " + quoted(path) + ".");
    // errno is saved before unlink() can change it. The descriptor stays open here and is closed
    // by the FileDescriptor destructor on return.
    const auto fail = [&](const std::string& what) -> Error {
        const int error = errno;
        ::unlink(temp.c_str());
        return fileError("Cannot write " + quoted(path) + ": " + what + " (" + reasonOf(error) + ").");
    };
    struct stat existing
    {
    };
    // Permission bits are copied only when `modeOf` exists and is a regular file. writeNewFile
    // passes an empty path, so stat fails and the file keeps 0666 as narrowed by the umask. The
    // 07777 mask keeps the setuid, setgid and sticky bits along with the permissions.
    if (::stat(modeOf.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(file.fd, existing.st_mode & 07777) != 0)
        return fail("cannot keep its permissions");
    if (!writeAll(file.fd, bytes))
        return fail("the data did not fit (is the disk full?)");
    if (::fsync(file.fd) != 0)
        return fail("cannot flush it to the disk");
    // The descriptor is taken out of `file` before close(), so a failing close is not retried by
    // the destructor, and a close failure counts as a failed write.
    const int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0)
        return fail("cannot close it");
    return temp;
}

} // namespace

// The buffer holds maxBytes + 1 bytes, so an overlong file is caught without reading all of it.
// With maxBytes 4 and a 10-byte file, 5 bytes are read, filled is 5 > 4, and the call returns the
// error.
Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return fileError("Cannot open " + quoted(path) + ": " + reasonOf(errno) + ".");
    struct stat status
    {
    };
    if (::fstat(file.fd, &status) != 0)
        return fileError("Cannot read " + quoted(path) + ": " + reasonOf(errno) + ".");
    // The type is checked on the open descriptor, not on the path, so it cannot change between the
    // check and the read.
    if (!S_ISREG(status.st_mode))
        return fileError(quoted(path) + " is not a regular file" +
                         (S_ISDIR(status.st_mode) ? " but a folder." : " (a FIFO, device or socket)."));
    std::vector<std::uint8_t> bytes(maxBytes + 1);
    std::size_t filled = 0;
    // Stops when the buffer is full or read() reports the end of the file with 0.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fileError("Cannot read " + quoted(path) + ": " + reasonOf(errno) + ".");
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes)
        return fileError(quoted(path) + " is longer than " + std::to_string(maxBytes) + " bytes.");
    bytes.resize(filled);
    return bytes;
}

// The temporary file takes the permission bits of `path` itself, if it exists. When only the
// folder flush fails, `path` already holds the new bytes, and the message says so.
Status writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    auto temp = writeTemporary(path, bytes, path);
    if (!temp)
        return temp.error();
    // rename() replaces `path` itself, even when it is a link: the file a link points to is never
    // written.
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp->c_str());
        return fileError("Cannot replace " + quoted(path) + ": " + reasonOf(error) + ".");
    }
    if (!syncFolder(path.parent_path()))
        return fileError("Wrote " + quoted(path) +
                         " but cannot flush its folder to the disk: " + reasonOf(errno) + ".");
    return Done{};
}

// The temporary file is written once and then linked under `first`, then stem-2, stem-3 and on up
// to stem-9999; a taken "shot.png" gives "shot-2.png". No "-1" name is ever used.
Result<fs::path> writeNewFile(const fs::path& folder, std::string_view stem, std::string_view extension,
                              std::span<const std::uint8_t> bytes)
{
    const fs::path first = folder / (std::string(stem) + std::string(extension));
    auto temp = writeTemporary(first, bytes, fs::path());
    if (!temp)
        return temp.error();
    for (int n = 1; n < 10000; ++n) {
        const fs::path candidate =
            n == 1 ? first : folder / (std::string(stem) + "-" + std::to_string(n) + std::string(extension));
        // link() fails on an existing name instead of replacing it, so two writers never share one.
        if (::link(temp->c_str(), candidate.c_str()) == 0) {
            ::unlink(temp->c_str());
            if (!syncFolder(folder))
                return fileError("Wrote " + quoted(candidate) +
                                 " but cannot flush its folder to the disk: " + reasonOf(errno) + ".");
            return candidate;
        }
        if (errno != EEXIST) {
            const int error = errno;
            ::unlink(temp->c_str());
            return fileError("Cannot create " + quoted(candidate) + ": " + reasonOf(error) + ".");
        }
    }
    ::unlink(temp->c_str());
    return fileError("Cannot find a free name for " + quoted(first) + ".");
}

// The lock file is created if missing, and a link or non-regular file in its place is refused. The
// non-blocking flock is tried again every 20 ms until `wait` has passed.
Result<FileLock> FileLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644)};
    if (file.fd < 0)
        return fileError("Cannot open the lock file " + quoted(path) + ": " + reasonOf(errno) + ".");
    struct stat status
    {
    };
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return fileError("The lock file " + quoted(path) + " is not a regular file.");
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder has the lock and EINTR means a signal came; both wait
        // and retry, and any other error fails.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return fileError("Cannot lock " + quoted(path) + ": " + reasonOf(errno) + ".");
        if (std::chrono::steady_clock::now() >= deadline) {
            // Up to 31 bytes of the holder's text are read from offset 0 and cut at the first
            // newline; "?" stands in when nothing could be read.
            char holder[32] = {};
            const ssize_t got = ::pread(file.fd, holder, sizeof holder - 1, 0);
            const std::string pid = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : "?";
            return fileError(quoted(path) + " is held by process " + pid.substr(0, pid.find('\n')) +
                             "; it is still in use after " + std::to_string(wait.count()) + " ms.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The holder's process id, for the message of the next one that has to wait.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The file is truncated before the write, so a shorter process id does not leave digits of the
    // previous holder's behind it.
    if (::ftruncate(file.fd, 0) != 0 || ::pwrite(file.fd, pid.data(), pid.size(), 0) < 0)
        return fileError("Cannot write the lock file " + quoted(path) + ": " + reasonOf(errno) + ".");
    // The descriptor moves into the FileLock and no longer belongs to `file`, so the lock stays
    // held after this function returns.
    return FileLock(std::exchange(file.fd, -1));
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

#else // Windows: the same guarantees through the system's wide-path file calls.

namespace {

// The text for the calling thread's last Windows error code.
std::string reasonOfLastError() { return systemErrorText(GetLastError()); }

// Closes a handle when it goes out of scope.
struct FileHandle
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// Writes `bytes` into a new temporary file beside `path`, created exclusively and flushed to the
// disk; the temporary file's path.
Result<fs::path> writeTemporary(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    // Unlike the POSIX name, this one has no leading dot: the filename, ".tmp-", the process id, a
    // counter and random bits.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    fs::path temp;
    FileHandle file;
    for (int attempt = 0; attempt < 100 && file.handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp = path.parent_path() /
               (path.filename().wstring() + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++) + L"-" + std::to_wstring(random()));
        // Share mode 0 with CREATE_NEW fails on an existing name and keeps every other opener out
        // while the file is written.
        file.handle =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return fileError("Cannot create a file in the folder of " + quoted(path) + ": " +
                             reasonOfLastError() + ".");
    }
    if (file.handle == INVALID_HANDLE_VALUE)
        return fileError("Cannot create a temporary file beside " + quoted(path) + ".");
    // The error text is read first, because CloseHandle and DeleteFileW overwrite the last error.
    // The file must be closed before it can be deleted.
    const auto fail = [&](const std::string& what) -> Error {
        const std::string reason = reasonOfLastError();
        CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
        DeleteFileW(temp.c_str());
        return fileError("Cannot write " + quoted(path) + ": " + what + " (" + reason + ").");
    };
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so the data goes in chunks of at most 1 GiB (1 << 30
        // bytes).
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file.handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return fail("the data did not fit (is the disk full?)");
        bytes = bytes.subspan(written);
    }
    if (!FlushFileBuffers(file.handle))
        return fail("cannot flush it to the disk");
    // The handle is already released here, so `fail`, which closes it again, cannot be used.
    if (!CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE))) {
        const std::string reason = reasonOfLastError();
        DeleteFileW(temp.c_str());
        return fileError("Cannot write " + quoted(path) + ": cannot close it (" + reason + ").");
    }
    return temp;
}

} // namespace

// The type is checked before opening. One read asks for maxBytes + 1 bytes, and gcount() gives how
// many came. A short read at the end of the file sets only failbit, so only bad() counts as a read
// error.
Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t maxBytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return fileError(quoted(path) +
                         (fs::exists(path, error) ? " is not a regular file." : " does not exist."));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fileError("Cannot open " + quoted(path) + ": " + reasonOf(errno) + ".");
    std::vector<std::uint8_t> bytes(maxBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return fileError("Cannot read " + quoted(path) + ".");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes)
        return fileError(quoted(path) + " is longer than " + std::to_string(maxBytes) + " bytes.");
    return bytes;
}

// When `path` does not exist, ReplaceFileW fails with "not found" and the file is moved there with
// MoveFileExW instead. Any other ReplaceFileW failure is not retried.
Status writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    auto temp = writeTemporary(path, bytes);
    if (!temp)
        return temp.error();
    // ReplaceFileW keeps the replaced file's attributes and security; a new file is moved into place.
    const bool replaced =
        ReplaceFileW(path.c_str(), temp->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr) ||
        ((GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) &&
         MoveFileExW(temp->c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (!replaced) {
        const std::string reason = reasonOfLastError();
        DeleteFileW(temp->c_str());
        return fileError("Cannot replace " + quoted(path) + ": " + reason + ".");
    }
    return Done{};
}

Result<fs::path> writeNewFile(const fs::path& folder, std::string_view stem, std::string_view extension,
                              std::span<const std::uint8_t> bytes)
{
    const fs::path first = folder / fs::path(std::string(stem) + std::string(extension));
    auto temp = writeTemporary(first, bytes);
    if (!temp)
        return temp.error();
    // The same numbering as the POSIX version. The temporary file is moved rather than linked, so
    // nothing is left to remove on success.
    for (int n = 1; n < 10000; ++n) {
        const fs::path candidate =
            n == 1 ? first
                   : folder / fs::path(std::string(stem) + "-" + std::to_string(n) + std::string(extension));
        // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name, so two writers never share
        // one.
        if (MoveFileExW(temp->c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH))
            return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) {
            const std::string reason = reasonOfLastError();
            DeleteFileW(temp->c_str());
            return fileError("Cannot create " + quoted(candidate) + ": " + reason + ".");
        }
    }
    DeleteFileW(temp->c_str());
    return fileError("Cannot find a free name for " + quoted(first) + ".");
}

// _SH_DENYNO lets others open the lock file too, so a waiter can read the holder's process id. The
// FileLock owns the descriptor from the start.
Result<FileLock> FileLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return fileError("Cannot open the lock file " + quoted(path) + ": " + reasonOf(errno) + ".");
    FileLock lock(fd); // closes the file, and so releases the lock, on every way out
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // The locked byte lies past the holder's process id, which the next one to wait can then read.
    OVERLAPPED region{};
    // The locked byte lies at offset OffsetHigh << 32 = 4294967296, far past the few bytes of the
    // process id at offset 0.
    region.OffsetHigh = 1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &region)) {
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return fileError("Cannot lock " + quoted(path) + ": " + reasonOfLastError() + ".");
        if (std::chrono::steady_clock::now() >= deadline) {
            char holder[32] = {};
            // _read reads from the current file position, so the position is first moved back to
            // 0.
            const int got = _lseek(fd, 0, SEEK_SET) == 0 ? _read(fd, holder, sizeof holder - 1) : -1;
            const std::string pid = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : "?";
            return fileError(quoted(path) + " is held by process " + pid.substr(0, pid.find('\n')) +
                             "; it is still in use after " + std::to_string(wait.count()) + " ms.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
    // Truncate, go back to the start, then write the process id and a newline.
    if (_chsize_s(fd, 0) != 0 || _lseek(fd, 0, SEEK_SET) != 0 ||
        _write(fd, pid.data(), static_cast<unsigned>(pid.size())) < 0)
        return fileError("Cannot write the lock file " + quoted(path) + ": " + reasonOf(errno) + ".");
    return lock;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        _close(m_fd); // releases the lock
}

namespace {

// The user's roaming application data folder (%APPDATA%), from the system's known folders.
fs::path roamingAppData()
{
    // The returned buffer is freed with CoTaskMemFree whether or not the call succeeded; on
    // failure the result stays empty.
    wchar_t* folder = nullptr;
    fs::path result;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        result = folder;
    CoTaskMemFree(folder);
    return result;
}

} // namespace

#endif

// Rejects an empty path, a path ending in a separator such as "out/" (no filename), and an
// existing folder. `action` is the verb put into the message, as in "Cannot <action> to ...".
Status checkChosenFileName(const std::filesystem::path& chosen, std::string_view action)
{
    std::error_code ignored;
    if (chosen.empty() || !chosen.has_filename() || std::filesystem::is_directory(chosen, ignored))
        return userError("Cannot " + std::string(action) + " to \"" + chosen.string() +
                         "\": give the name of a file, not " +
                         (chosen.empty() ? std::string("an empty name.") : "a folder."));
    return Done{};
}

// A bare filename has no parent, so there is nothing to create. Folders that already exist are not
// an error for create_directories.
Status createFolderOf(const fs::path& file)
{
    if (!file.has_parent_path())
        return Done{};
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return fileError("Cannot create the folder \"" + file.parent_path().string() + "\": " + error.message() +
                         ".");
    return Done{};
}

// The lock is taken on `file` + ".lock" and held through the read, the change and the write. It is
// released when `lock` goes out of scope after the write.
Status changeFileLocked(const fs::path& file, std::size_t maxBytes, std::chrono::milliseconds wait,
                        const FileChange& change)
{
    auto lock = FileLock::acquire(file.string() + ".lock", wait);
    if (!lock)
        return lock.error();
    std::error_code error;
    // symlink_status does not follow links. `none` means the status could not be found;
    // `not_found` means the file is missing, and the change then gets std::nullopt.
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::none)
        return fileError("Cannot look for " + quoted(file) + ": " + error.message() + ".");
    std::optional<std::vector<std::uint8_t>> current;
    // A link counts as there (a dangling one is an error to read, never replaced by a new file).
    if (status.type() != fs::file_type::not_found) {
        auto bytes = readWholeFile(file, maxBytes);
        if (!bytes)
            return bytes.error();
        current = std::move(bytes).value();
    }
    // A missing file gives std::nullopt. An empty file gives an empty span, which is a different
    // case.
    auto changed = change(current ? std::optional<std::span<const std::uint8_t>>(*current) : std::nullopt);
    if (!changed)
        return changed.error();
    return writeFileAtomically(file, *changed);
}

// XDG_DATA_HOME is used only when it holds an absolute path; otherwise the folder is
// ~/.local/share, and "." takes the place of an unset or empty HOME. On Windows the same fallback
// applies when the known folder lookup fails.
fs::path userDataFolder()
{
#ifdef _WIN32
    if (const fs::path appData = roamingAppData(); !appData.empty())
        return appData / "tarvik-mouse";
#else
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return fs::path(dataHome) / "tarvik-mouse";
#endif
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "tarvik-mouse";
}

// On Windows, config and data share one folder. Elsewhere, XDG_CONFIG_HOME is used only when it is
// absolute, and otherwise HOME/.config, with "." taking the place of an unset or empty HOME.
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
