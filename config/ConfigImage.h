#pragma once
// `DataBuf`, `DeviceImage` and the pieces kept beside them, and the copies between them.

#include "config/ImageLayout.h"
#include "config/SectionDefaults.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::config {

// The bytes of one section of `DataBuf`.
std::span<std::uint8_t> sectionBytes(DataBuf& dataBuf, Section section);
std::span<const std::uint8_t> sectionBytes(const DataBuf& dataBuf, Section section);

// Stores the check byte of a checksummed section in its last byte.
void SealSection(std::span<std::uint8_t> section);
void SealSection(DataBuf& dataBuf, Section section);
bool sectionValid(const DataBuf& dataBuf, Section section);

// The byte-for-byte copy of the mouse's configuration memory, and the content of a profile file.
struct DeviceImage
{
    StorageKind kind = StorageKind::I2C;
    std::vector<std::uint8_t> bytes; // memorySize(kind) bytes

    static DeviceImage filled(StorageKind kind, std::uint8_t value);
    bool operator==(const DeviceImage&) const = default;
};

// The companion buffers: every piece of the image the storage kind has, as read.
class ImagePieces
{
public:
    std::span<std::uint8_t> operator[](Piece piece) { return m_buffers[static_cast<std::size_t>(piece)]; }
    std::span<const std::uint8_t> operator[](Piece piece) const
    {
        return m_buffers[static_cast<std::size_t>(piece)];
    }
    // Gives every piece of the kind its size, zero-filled; pieces the kind lacks stay empty.
    void resize(StorageKind kind);

private:
    std::array<std::vector<std::uint8_t>, kPieceCount> m_buffers;
};

// The configuration as the program holds it between the mouse and the screen.
struct ConfigState
{
    DataBuf dataBuf{};
    ImagePieces pieces;
    // The sections the last `SplitImage` rebuilt from the built-in defaults: shown, but not what the
    // mouse holds, so a change that writes them back is refused (see `RequireReadSections`).
    std::vector<Section> rebuilt;
};

// What `SplitImage` found: the sections that failed their check and were rebuilt.
struct SplitReport
{
    std::vector<Section> repaired;
};

// Copies the sections and pieces out of `image` in the fixed copy order of its kind,
// checking each checksummed section right after it is copied and rebuilding a damaged one from
// the built-in defaults. The Extended section is copied but never checked.
SplitReport SplitImage(const DeviceImage& image, const BuilderInputs& inputs, ConfigState& state);

// The reverse copy: `DataBuf` and the pieces into `image` at the same addresses. Bytes of the
// image that belong to no section or piece are left as they are.
void JoinImage(const ConfigState& state, DeviceImage& image);

// A "Flash" mouse keeps the patch header, the three Profile sections and the reserved block in
// one 256-byte block at 0x1000, zero-filled after them; the block is written whole.
constexpr std::uint16_t kFlashProfileBlockSize = 256;
std::array<std::uint8_t, kFlashProfileBlockSize> flashProfileBlock(const ConfigState& state);

// Big-endian 16-bit fields.
inline std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
inline void writeBe16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace tarvik::config
