/*
 * Names, reads, checks and writes profile files that hold a whole device image. readProfileFile
 * reads the bytes and passes them to profileImage. profileImage requires exactly the memory size
 * of the kind and that kind's storage marker, and readProfileFile puts the path in front of any
 * refusal. writeProfileFile writes the image bytes atomically.
 */
#include "config/ProfileFile.h"

#include "common/Files.h"

namespace tarvik::config {

namespace fs = std::filesystem;

fs::path profileFileName(const fs::path& chosen)
{
    // The comparison is case-sensitive: "x.BIN" becomes "x.BIN.bin".
    if (chosen.extension() == ".bin")
        return chosen;
    fs::path name = chosen;
    name += ".bin";
    return name;
}

Result<fs::path> profileSavePath(const fs::path& chosen)
{
    // The chosen name is checked before ".bin" is appended.
    if (Status checked = checkChosenFileName(chosen, "save"); !checked)
        return checked.error();
    return profileFileName(chosen);
}

Result<DeviceImage> profileImage(std::span<const std::uint8_t> bytes, StorageKind kind)
{
    const std::size_t expected = memorySize(kind);
    if (bytes.size() != expected)
        return fileError("The file is " + std::to_string(bytes.size()) + " bytes long; a profile for the \"" +
                         std::string(storageKindName(kind)) + "\" storage kind is " +
                         std::to_string(expected) + " bytes.");
    // The marker is read on its own, so that a refused file leaves every buffer as it was.
    const std::size_t markerAddress = identityAddress(kind) + kStorageMarkerIndex;
    const std::uint8_t marker = bytes[markerAddress];
    if (marker != storageMarker(kind)) {
        std::string cause =
            "its storage marker (byte " + std::to_string(markerAddress) + ") is " + std::to_string(marker);
        // When the marker belongs to the other kind, the message names that kind.
        for (StorageKind other : {StorageKind::I2C, StorageKind::Flash})
            if (other != kind && marker == storageMarker(other))
                cause += ", the marker of an \"" + std::string(storageKindName(other)) + "\" mouse";
        cause += "; an \"" + std::string(storageKindName(kind)) + "\" profile has " +
                 std::to_string(storageMarker(kind)) + ".";
        return Error{Blame::File,
                     "Not a profile for this \"" + std::string(storageKindName(kind)) + "\" mouse: " + cause,
                     std::string(kWrongProfileMessage)};
    }
    return DeviceImage{kind, {bytes.begin(), bytes.end()}};
}

Result<DeviceImage> readProfileFile(const fs::path& path, StorageKind kind)
{
    auto bytes = readWholeFile(path, kFlashMemorySize);
    if (!bytes)
        return bytes.error();
    auto image = profileImage(*bytes, kind);
    if (!image) {
        Error named = image.error();
        // Only the message gains the path; blame and the other fields stay as they were.
        named.message = "\"" + path.string() + "\": " + named.message;
        return named;
    }
    return image;
}

Status writeProfileFile(const fs::path& path, const DeviceImage& image)
{
    return writeFileAtomically(path, image.bytes);
}

} // namespace tarvik::config
