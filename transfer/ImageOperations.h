#pragma once
// Whole-image operations on a connected mouse, shared by the window and the command line: save a
// profile, write an image with a backup first and a read-back after, restore a factory image.

#include "common/Result.h"
#include "transfer/ConfigTransfer.h"

#include <chrono>
#include <filesystem>

namespace tarvik::session {

// The storage kind the mouse reports in answer to the device query.
[[nodiscard]] Result<config::StorageKind> queryStorageKind(device::CommandProtocol& protocol);

// The mouse's whole memory, of the kind it reports. The mouse is asked again after the read, so
// that a mouse that went away halfway (its image then reads 0xFF) is an error, not an image.
[[nodiscard]] Result<config::DeviceImage> readMouseImage(device::CommandProtocol& protocol);

// Where backups of the mouse's memory go: the "backups" folder of the user's data folder.
std::filesystem::path backupFolder();

// Backup file name for an image taken at `when`, e.g. "tarvik-I2C-20261212-140502.bin".
std::string backupFileName(config::StorageKind kind, std::chrono::system_clock::time_point when);

// Writes `image` as a backup into `folder` (created when missing); the path of the file.
[[nodiscard]] Result<std::filesystem::path> writeBackup(const config::DeviceImage& image,
                                                        const std::filesystem::path& folder,
                                                        std::chrono::system_clock::time_point when);

// The newest backup of a `kind` mouse in `folder`: by the time in its name, then by the number a
// later backup of the same second gets. A user error when there is none.
[[nodiscard]] Result<std::filesystem::path> newestBackup(const std::filesystem::path& folder,
                                                         config::StorageKind kind);

// The mouse's whole memory, read until two reads agree (at most three reads, a failed one among
// them), so that a report lost or damaged on the way cannot end up in a file.
[[nodiscard]] Result<config::DeviceImage> readConfirmedImage(device::CommandProtocol& protocol);

// The mouse's memory before a whole write (`readConfirmedImage`), written as a backup into
// `folder`. The path of the backup.
[[nodiscard]] Result<std::filesystem::path> backUpMouse(device::CommandProtocol& protocol,
                                                        const std::filesystem::path& folder,
                                                        std::chrono::system_clock::time_point when);

// The first address where two images differ and how many bytes do.
struct ImageDifference
{
    std::uint32_t firstAddress = 0;
    std::size_t count = 0;
};
std::optional<ImageDifference> compareImages(const config::DeviceImage& expected,
                                             const config::DeviceImage& actual);

// Compares the image read back from the mouse with the image written to it; an error that says how
// many bytes differ and where the first one is.
[[nodiscard]] Status checkReadBack(const config::DeviceImage& written, const config::DeviceImage& readBack);

// Writes the whole image and reads it back, a second time when the first attempt failed; a refused
// transfer or any byte that reads back differently is then an error that says where.
[[nodiscard]] Status writeImageVerified(device::CommandProtocol& protocol, const config::DeviceImage& image);

} // namespace tarvik::session
