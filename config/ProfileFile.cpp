#include "config/ProfileFile.h"

#include "common/Files.h"

namespace tarvik::config {

namespace fs = std::filesystem;

fs::path profileFileName(const fs::path& chosen)
{
    if (chosen.extension() == ".bin")
        return chosen;
    fs::path name = chosen;
    name += ".bin";
    return name;
}

Result<DeviceImage> profileImage(std::span<const std::uint8_t> bytes, StorageKind kind)
{
    const std::size_t expected = memorySize(kind);
    if (bytes.size() != expected)
        return fileError("The file is " + std::to_string(bytes.size()) + " bytes long; a profile for the \"" +
                         std::string(storageKindName(kind)) + "\" storage kind is " +
                         std::to_string(expected) + " bytes.");
    // The marker is read on its own, so that a refused file leaves every buffer as it was.
    const std::uint8_t marker = bytes[identityAddress(kind) + kStorageMarkerIndex];
    if (marker != storageMarker(kind))
        return fileError(std::string(kWrongProfileMessage));
    return DeviceImage{kind, {bytes.begin(), bytes.end()}};
}

Result<DeviceImage> readProfileFile(const fs::path& path, StorageKind kind)
{
    auto bytes = readWholeFile(path, kFlashMemorySize);
    if (!bytes)
        return bytes.error();
    return profileImage(*bytes, kind);
}

Status writeProfileFile(const fs::path& path, const DeviceImage& image)
{
    return writeFileAtomically(path, image.bytes);
}

} // namespace tarvik::config
