#pragma once
// Profile files: the raw memory image of the mouse, no header, tested by its storage marker.

#include "common/Result.h"
#include "config/ConfigImage.h"

#include <filesystem>
#include <string>

namespace tarvik::config {

// The text shown when a file's storage marker does not match the mouse.
constexpr std::string_view kWrongProfileMessage = "Loading .bin is error!";

// The file a chosen name is saved as: ".bin" is added unless the name already ends in it.
std::filesystem::path profileFileName(const std::filesystem::path& chosen);

// The file `save` writes for a name the user typed: `profileFileName` of it. An empty name or a
// folder is refused (it would give a hidden ".bin").
[[nodiscard]] Result<std::filesystem::path> profileSavePath(const std::filesystem::path& chosen);

// Tests the bytes of a profile file for a mouse of `kind`: its length must be the memory size
// of the kind and its storage marker that of the kind. The image when it is accepted.
[[nodiscard]] Result<DeviceImage> profileImage(std::span<const std::uint8_t> bytes, StorageKind kind);

// Reads and tests a profile file. A refused file changes nothing. The error names the file and the
// cause; a file with the other kind's storage marker has the window's text `kWrongProfileMessage`.
[[nodiscard]] Result<DeviceImage> readProfileFile(const std::filesystem::path& path, StorageKind kind);

// Writes the image as a profile file, atomically.
[[nodiscard]] Status writeProfileFile(const std::filesystem::path& path, const DeviceImage& image);

} // namespace tarvik::config
