/*
 * Answers layout questions from the fixed section and piece tables: the memory size of each
 * storage kind, where a section or a `DataBuf` byte lies in either kind's memory, and where each
 * piece lies. Also computes the patch code checksum and a section's check byte.
 */
#include "config/ImageLayout.h"

#include <algorithm>
#include <iterator>

namespace tarvik::config {

std::string_view storageKindName(StorageKind kind) { return kind == StorageKind::I2C ? "I2C" : "Flash"; }

std::uint32_t memorySize(StorageKind kind)
{
    return kind == StorageKind::I2C ? kI2cMemorySize : kFlashMemorySize;
}

// Indexing by enum value is valid because a static assertion keeps `kSections` in `Section` order.
const SectionLayout& sectionLayout(Section section) { return kSections[static_cast<std::size_t>(section)]; }

std::uint16_t sectionAddress(Section section, StorageKind kind)
{
    const SectionLayout& layout = sectionLayout(section);
    return kind == StorageKind::I2C ? layout.i2cAddress : layout.flashAddress;
}

// The sections cover `DataBuf` without gaps, so each offset below 351 finds one; for example, 200
// finds Profile1. Offset 351 and above give null.
const SectionLayout* sectionAt(std::uint16_t offset)
{
    for (const SectionLayout& layout : kSections) {
        if (offset >= layout.offset && offset < layout.offset + layout.size)
            return &layout;
    }
    return nullptr;
}

std::optional<std::uint16_t> memoryAddressOf(std::uint16_t offset, StorageKind kind)
{
    const SectionLayout* layout = sectionAt(offset);
    if (!layout)
        return std::nullopt;
    const std::uint16_t base = kind == StorageKind::I2C ? layout->i2cAddress : layout->flashAddress;
    // For example, offset 200 is 8 bytes into Profile1: I2C 0x0C0 + 8 = 0x0C8, Flash 0x1018 + 8 =
    // 0x1020.
    return static_cast<std::uint16_t>(base + (offset - layout->offset));
}

namespace {

struct PieceRow
{
    Piece piece;
    std::optional<PieceLocation> i2c;
    std::optional<PieceLocation> flash;
};

// The rows must stay in `Piece` order, because `pieceLocation` indexes by enum value; the
// assertion below checks only the count.
constexpr PieceRow kPieces[] = {
    {Piece::ReservedBlock, PieceLocation{339, kReservedBlockSize}, PieceLocation{0x10AB, kReservedBlockSize}},
    {Piece::FlashPatchHeader, std::nullopt, PieceLocation{0x1000, kFlashPatchHeaderSize}},
    {Piece::I2cPatchHeader, PieceLocation{1008, kI2cPatchHeaderSize}, std::nullopt},
    {Piece::PatchCode, PieceLocation{1024, 512}, PieceLocation{0xC000, 1024}},
    {Piece::MacroArea, PieceLocation{496, 512}, std::nullopt},
    {Piece::FlashMacroNames, std::nullopt, PieceLocation{0x3000, 512}},
    {Piece::FlashMacroSlots, std::nullopt, PieceLocation{0x4000, 8192}},
    {Piece::FireMacroArea, PieceLocation{1536, kFireMacroAreaSize},
     PieceLocation{0x7000, kFireMacroAreaSize}},
};
static_assert(std::size(kPieces) == kPieceCount);

} // namespace

std::optional<PieceLocation> pieceLocation(Piece piece, StorageKind kind)
{
    const PieceRow& row = kPieces[static_cast<std::size_t>(piece)];
    return kind == StorageKind::I2C ? row.i2c : row.flash;
}

std::uint8_t storageMarker(StorageKind kind)
{
    return kind == StorageKind::I2C ? kI2cStorageMarker : kFlashStorageMarker;
}

std::uint16_t patchCodeChecksum(std::span<const std::uint8_t> code)
{
    // The sum wraps at 16 bits. For example, 1024 bytes of 0xFF sum to 261120, which wraps to
    // 0xFC00; XOR 0x015A gives 0xFD5A.
    std::uint16_t sum = 0;
    for (std::uint8_t b : code)
        sum = static_cast<std::uint16_t>(sum + b);
    return static_cast<std::uint16_t>(sum ^ 0x015A);
}

std::uint8_t ComputeCheckByte(std::span<const std::uint8_t> section)
{
    std::uint8_t sum = 0;
    // The last byte is left out. For example, {1, 2, x} gives 3 XOR 0x5A = 0x59, and an empty or
    // one-byte span gives 0x5A.
    for (std::size_t i = 0; i + 1 < section.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + section[i]);
    return static_cast<std::uint8_t>(sum ^ 0x5A);
}

} // namespace tarvik::config
