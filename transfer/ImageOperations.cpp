/*
 * Reads, backs up, compares and writes the mouse's whole memory for the window and the command
 * line. Each read first asks the mouse for its storage kind, which fixes the block layout that
 * `ReadWholeImage` walks. A confirmed read repeats whole reads until two agree, and only then may
 * the image go to a backup file. Backup files are named by kind and local time, and `newestBackup`
 * picks among them by that stamp and by the numbered suffix a same-second backup carries. Writes
 * go through `writeImageVerified`, which reads the whole image back and compares it byte by byte.
 */
#include "transfer/ImageOperations.h"

#include "common/ConfirmedRead.h"
#include "common/Files.h"
#include "common/Hex.h"

#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace tarvik::session {

namespace fs = std::filesystem;

Result<config::StorageKind> queryStorageKind(device::CommandProtocol& protocol)
{
    const device::DeviceQueryResult answer = protocol.DeviceQuery();
    if (!answer.ok)
        return deviceError("The mouse did not accept the device query.");
    // An empty `storageKind()` means the three answer bytes name no known kind, so they are shown
    // in hex and the error carries what the mouse sent.
    if (!answer.storageKind()) {
        const std::uint8_t bytes[] = {answer.d0, answer.d1, answer.d2};
        return deviceError("The mouse's answer to the device query is not valid: " + hexBytes(bytes) + ".");
    }
    return *answer.storageKind();
}

Result<config::DeviceImage> readMouseImage(device::CommandProtocol& protocol)
{
    const auto kind = queryStorageKind(protocol);
    if (!kind)
        return kind.error();
    auto image = config::ReadWholeImage(protocol, *kind);
    if (!image)
        return image.error();
    // This second query is the only sign that the mouse went away halfway, because
    // `ReadWholeImage` fills failed fetches with 0xFF instead of failing. Only whether the mouse
    // answers is checked here, not which kind it reports.
    if (!queryStorageKind(protocol))
        return deviceError(
            "The mouse stopped answering while its memory was read; nothing was kept of the read.");
    return image;
}

fs::path backupFolder() { return userDataFolder() / "backups"; }

std::string backupFileName(config::StorageKind kind, std::chrono::system_clock::time_point when)
{
    // `to_time_t` drops fractions of a second, so two backups within one second get the same
    // stamp. The Windows and POSIX calls take their arguments in opposite order.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[32];
    // The format always gives 15 characters, e.g. "20261212-140502", which `newestBackup` relies
    // on as `kStampLength`.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "tarvik-" + std::string(config::storageKindName(kind)) + "-" + stamp + ".bin";
}

Result<fs::path> writeBackup(const config::DeviceImage& image, const fs::path& folder,
                             std::chrono::system_clock::time_point when)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return fileError("Cannot create the backup folder \"" + folder.string() + "\": " + error.message() +
                         ".");
    // Backups taken in the same second (two mice, two processes) get names of their own.
    return writeNewFile(folder, fs::path(backupFileName(image.kind, when)).stem().string(), ".bin",
                        image.bytes);
}

Result<fs::path> newestBackup(const fs::path& folder, config::StorageKind kind)
{
    // "tarvik-I2C-20261212-140502.bin", "tarvik-I2C-20261212-140502-2.bin", ...
    const std::string prefix = "tarvik-" + std::string(config::storageKindName(kind)) + "-";
    constexpr std::size_t kStampLength = 15; // YYYYMMDD-HHMMSS
    // The key pairs the stamp with the suffix number. The stamp is fixed-width digits, so string
    // order is time order, and the number breaks ties; a name without a suffix counts as 1.
    std::optional<std::pair<std::pair<std::string, unsigned long>, fs::path>> newest;
    std::error_code error;
    // A folder that cannot be opened, or a failed step, ends the loop, so a missing folder gives
    // the "no backup" user error.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string stem = entry->path().stem().string();
        if (entry->path().extension() != ".bin" || !stem.starts_with(prefix) ||
            stem.size() < prefix.size() + kStampLength || !entry->is_regular_file(error))
            continue;
        const std::string stamp = stem.substr(prefix.size(), kStampLength);
        const std::string rest = stem.substr(prefix.size() + kStampLength);
        unsigned long number = 1;
        if (!rest.empty()) {
            // A suffix must be '-' followed by one to five digits, so "-2" gives 2 while "-x" or
            // "-123456" are skipped.
            if (rest.size() < 2 || rest[0] != '-' ||
                rest.find_first_not_of("0123456789", 1) != std::string::npos || rest.size() > 6)
                continue;
            number = std::stoul(rest.substr(1));
        }
        auto key = std::make_pair(stamp, number);
        if (!newest || key > newest->first)
            newest.emplace(std::move(key), entry->path());
    }
    if (!newest)
        return userError("There is no backup of a mouse with " + std::string(config::storageKindName(kind)) +
                         " memory in " + folder.string() + "; nothing was written.");
    return newest->second;
}

Result<config::DeviceImage> readConfirmedImage(device::CommandProtocol& protocol)
{
    return readUntilTwoAgree<config::DeviceImage>([&] { return readMouseImage(protocol); },
                                                  "The mouse's memory");
}

Result<fs::path> backUpMouse(device::CommandProtocol& protocol, const fs::path& folder,
                             std::chrono::system_clock::time_point when)
{
    auto image = readConfirmedImage(protocol);
    if (!image)
        return image.error();
    return writeBackup(*image, folder, when);
}

std::optional<ImageDifference> compareImages(const config::DeviceImage& expected,
                                             const config::DeviceImage& actual)
{
    std::optional<ImageDifference> difference;
    // Bytes beyond the shorter image count as differing. For example, lengths 4 and 6 with equal
    // first four bytes give first address 4 and count 2.
    const std::size_t length = std::max(expected.bytes.size(), actual.bytes.size());
    for (std::size_t i = 0; i < length; ++i) {
        const bool same =
            i < expected.bytes.size() && i < actual.bytes.size() && expected.bytes[i] == actual.bytes[i];
        if (same)
            continue;
        if (!difference)
            difference = ImageDifference{static_cast<std::uint32_t>(i), 0};
        ++difference->count;
    }
    return difference;
}

Status checkReadBack(const config::DeviceImage& written, const config::DeviceImage& readBack)
{
    if (const auto difference = compareImages(written, readBack)) {
        return deviceError(
            "The mouse's memory does not match what was written: " + std::to_string(difference->count) +
            " byte(s) differ, the first at address 0x" + hexNumber(difference->firstAddress, 4) + ".");
    }
    return Done{};
}

Status writeImageVerified(device::CommandProtocol& protocol, const config::DeviceImage& image)
{
    // A report lost on the way leaves the memory half written (and a restart would then find the
    // mouse under other ids): one more whole write mends it.
    constexpr int kAttempts = 2;
    Status result = Done{};
    // A refused write or a failed or differing read-back starts the whole write again. `result`
    // keeps the last attempt's error, so if the second write is refused, that refusal is returned.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result = config::WriteWholeImage(protocol, image);
        if (!result)
            continue;
        auto readBack = config::ReadWholeImage(protocol, image.kind);
        result = readBack ? checkReadBack(image, *readBack) : Status(readBack.error());
        if (result)
            break;
    }
    return result;
}

} // namespace tarvik::session
