#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvik::config {

// The two kinds of configuration memory a mouse of this family can have.
enum class StorageKind { I2C, Flash };

std::string_view storageKindName(StorageKind kind); // "I2C" or "Flash"

// Size of the whole configuration memory (`DeviceImage`).
constexpr std::uint32_t kI2cMemorySize = 2048;    // external EEPROM
constexpr std::uint32_t kFlashMemorySize = 65536; // controller flash, handled as 32 blocks
constexpr std::uint32_t kFlashBlockSize = 2048;
std::uint32_t memorySize(StorageKind kind);

// The sections of `DataBuf`, the 351-byte working copy of the configuration, with their place in
// the mouse's memory for each storage kind.
enum class Section { Vendor, User, Profile1, Profile2, Profile3, Extended };

// The section's name in messages: "Vendor", "User", "Profile 1" to "Profile 3", "Extended".
constexpr std::string_view sectionName(Section section)
{
    constexpr std::string_view kNames[] = {"Vendor", "User", "Profile 1", "Profile 2", "Profile 3", "Extended"};
    return kNames[static_cast<std::size_t>(section)];
}

struct SectionLayout
{
    Section section;
    std::uint16_t offset;       // first byte in `DataBuf`
    std::uint16_t size;         // bytes, check byte included
    bool checked;               // ends in a check byte
    std::uint16_t i2cAddress;   // memory address in an "I2C" mouse
    std::uint16_t flashAddress; // memory address in a "Flash" mouse
};

constexpr std::uint16_t kDataBufSize = 351;

// The 351-byte working copy of the configuration sections.
using DataBuf = std::array<std::uint8_t, kDataBufSize>;

constexpr std::array<SectionLayout, 6> kSections{{
    {Section::Vendor, 0, 164, true, 0x000, 0x0000},
    {Section::User, 164, 28, true, 0x0A4, 0x2000},
    {Section::Profile1, 192, 49, true, 0x0C0, 0x1018},
    {Section::Profile2, 241, 49, true, 0x0F1, 0x1049},
    {Section::Profile3, 290, 49, true, 0x122, 0x107A},
    {Section::Extended, 339, 12, false, 0x1E4, 0x6000},
}};

constexpr bool sectionsInEnumOrder()
{
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        if (static_cast<std::size_t>(kSections[i].section) != i)
            return false;
    }
    return kSections.back().offset + kSections.back().size == kDataBufSize;
}
static_assert(sectionsInEnumOrder(), "kSections is indexed by Section and covers DataBuf");

const SectionLayout& sectionLayout(Section section);
std::uint16_t sectionAddress(Section section, StorageKind kind);

// The section that holds `DataBuf` byte `offset`, if any.
const SectionLayout* sectionAt(std::uint16_t offset);

// Memory address of `DataBuf` byte `offset` for the storage kind; nothing past the end of `DataBuf`.
// A register address is the `DataBuf` offset of a field, so this is where a register write lands.
std::optional<std::uint16_t> memoryAddressOf(std::uint16_t offset, StorageKind kind);

// Pieces of the memory kept beside `DataBuf` and written back as they were unless their own
// feature changes them.
enum class Piece {
    ReservedBlock,    // never interpreted
    FlashPatchHeader, // "Flash" only
    I2cPatchHeader,   // "I2C" only
    PatchCode,
    MacroArea,       // "I2C": the packed macro area
    FlashMacroNames, // "Flash": 32 names of 16 bytes
    FlashMacroSlots, // "Flash": 32 slots of 256 bytes
    FireMacroArea,
};
constexpr std::size_t kPieceCount = 8;

struct PieceLocation
{
    std::uint32_t address;
    std::uint32_t size;
};

// Where a piece lies for the storage kind; nothing for a piece the kind does not have.
std::optional<PieceLocation> pieceLocation(Piece piece, StorageKind kind);

constexpr std::uint32_t kReservedBlockSize = 41;
constexpr std::uint32_t kFlashPatchHeaderSize = 24;
constexpr std::uint32_t kI2cPatchHeaderSize = 16;
constexpr std::uint32_t kFireMacroAreaSize = 512;

// The storage marker, last byte of the Extended section: which kind of image it belongs to.
constexpr std::uint8_t kI2cStorageMarker = 0xE0;
constexpr std::uint8_t kFlashStorageMarker = 0xF0;
std::uint8_t storageMarker(StorageKind kind);
constexpr std::uint16_t kStorageMarkerIndex = 11; // within the Extended section

// Where the identity check reads the Extended section (vendor and product numbers first).
inline std::uint16_t identityAddress(StorageKind kind) { return sectionAddress(Section::Extended, kind); }
constexpr std::uint16_t kIdentityLength = 12;

// Checksum of a patch code area, as its patch header carries it: the 16-bit sum of all its bytes,
// XOR 0x015A.
std::uint16_t patchCodeChecksum(std::span<const std::uint8_t> code);

// Check byte of a checksummed section: (sum of all bytes but the last, modulo 256) XOR 0x5A.
std::uint8_t ComputeCheckByte(std::span<const std::uint8_t> section);

} // namespace tarvik::config
