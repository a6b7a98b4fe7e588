/*
 * Loads patch files into the patch pieces, computes and reads the patch header, and builds the
 * writes that program a mouse. The ranges of each storage kind tell which file bytes go into which
 * piece, and LoadPatchFile checks the file's length before copying any of them. writeHeader stores
 * the code's address, length, a constant and the code checksum, big-endian, in the header piece at
 * the kind's offset. ProgramPatch calls it before collecting the writes, so the header sent
 * matches the code. checkProgrammedPatch later compares the header and the code read back against
 * the checksum that ProgramPatch reported.
 */
#include "config/PatchCode.h"

#include "common/Hex.h"

#include <algorithm>
#include <array>

namespace tarvik::config {

namespace {

// I2C files: the header from offset 0, then 512 code bytes from offset 16.
constexpr std::array<PatchFileRange, 2> kI2cFileRanges{{
    {Piece::I2cPatchHeader, 0, kI2cPatchHeaderSize},
    {Piece::PatchCode, 16, 512},
}};
// Flash files: 1024 code bytes from 0x8000, so such a file needs at least 0x8400 (33792) bytes.
constexpr std::array<PatchFileRange, 1> kFlashFileRanges{{
    {Piece::PatchCode, 0x8000, 1024},
}};

// Where the computed fields lie in the header of each kind.
struct HeaderFields
{
    Piece header;
    std::size_t first; // header byte of the code address; length, constant and checksum follow
};
HeaderFields headerFields(StorageKind kind)
{
    // The I2C fields start at header byte 0, the Flash fields at byte 8.
    return kind == StorageKind::I2C ? HeaderFields{Piece::I2cPatchHeader, 0}
                                    : HeaderFields{Piece::FlashPatchHeader, 8};
}
// The fixed word after the length in every patch header.
constexpr std::uint16_t kPatchHeaderConstant = 0x001A;
// Byte 0 of the "Flash" patch header when the mouse runs patch code.
constexpr std::uint8_t kPatchPresentMark = 0x80;

void writeHeader(ImagePieces& pieces, StorageKind kind)
{
    const HeaderFields fields = headerFields(kind);
    // Dereferenced unchecked: the patch code needs a location for every kind.
    const PieceLocation code = *pieceLocation(Piece::PatchCode, kind);
    const auto header = pieces[fields.header];
    writeBe16(header, fields.first, static_cast<std::uint16_t>(code.address));
    writeBe16(header, fields.first + 2, static_cast<std::uint16_t>(code.size));
    writeBe16(header, fields.first + 4, kPatchHeaderConstant);
    // The checksum covers the code piece as it stands, so the code must be loaded before this
    // runs.
    writeBe16(header, fields.first + 6, patchCodeChecksum(pieces[Piece::PatchCode]));
}

PatchWrite pieceWrite(const ImagePieces& pieces, Piece piece, StorageKind kind)
{
    // The address is cut to 16 bits; the bytes are copied out of `pieces`.
    const auto bytes = pieces[piece];
    return {static_cast<std::uint16_t>(pieceLocation(piece, kind)->address), {bytes.begin(), bytes.end()}};
}

} // namespace

std::span<const PatchFileRange> patchFileRanges(StorageKind kind)
{
    if (kind == StorageKind::I2C)
        return kI2cFileRanges;
    return kFlashFileRanges;
}

std::uint32_t patchFileMinimumSize(StorageKind kind)
{
    // The end of the furthest range; for I2C, the code's range ends at 16 + 512 = 528.
    std::uint32_t end = 0;
    for (const PatchFileRange& range : patchFileRanges(kind))
        end = std::max(end, range.fileOffset + range.length);
    return end;
}

Status checkPatchFile(std::span<const std::uint8_t> file, const std::string& fileName, StorageKind kind)
{
    const std::uint32_t needed = patchFileMinimumSize(kind);
    if (file.size() < needed)
        return fileError("The patch file \"" + fileName + "\" is " + std::to_string(file.size()) +
                         " bytes long; a patch file for a mouse with \"" +
                         std::string(storageKindName(kind)) + "\" memory has at least " +
                         std::to_string(needed) + " bytes.");
    return Done{};
}

Status LoadPatchFile(std::span<const std::uint8_t> file, const std::string& fileName, StorageKind kind,
                     ImagePieces& pieces)
{
    if (Status checked = checkPatchFile(file, fileName, kind); !checked)
        return checked;
    for (const PatchFileRange& range : patchFileRanges(kind))
        std::ranges::copy(file.subspan(range.fileOffset, range.length), pieces[range.piece].begin());
    return Done{};
}

void CheckEEPatchCodeSection(ImagePieces& pieces) { writeHeader(pieces, StorageKind::I2C); }

void CheckPatchCodeSection(ImagePieces& pieces) { writeHeader(pieces, StorageKind::Flash); }

PatchHeaderFields patchHeaderFields(const ImagePieces& pieces, StorageKind kind)
{
    const HeaderFields fields = headerFields(kind);
    const auto header = pieces[fields.header];
    // Read as the header holds them, not recomputed.
    return {readBe16(header, fields.first), readBe16(header, fields.first + 2),
            readBe16(header, fields.first + 4), readBe16(header, fields.first + 6)};
}

std::uint16_t headerChecksum(const ImagePieces& pieces, StorageKind kind)
{
    return patchHeaderFields(pieces, kind).checksum;
}

Status checkProgrammedPatch(const ImagePieces& pieces, StorageKind kind, std::uint16_t written)
{
    // The header is compared first, so its mismatch is the one reported when both differ.
    const std::uint16_t header = headerChecksum(pieces, kind);
    if (header != written)
        return deviceError("The mouse reports the patch code checksum " + hexNumber(header, 4) +
                           " after the restart; " + hexNumber(written, 4) + " was written.");
    const std::uint16_t code = patchCodeChecksum(pieces[Piece::PatchCode]);
    if (code != written)
        return deviceError("The patch code the mouse holds after the restart has the checksum " +
                           hexNumber(code, 4) + "; " + hexNumber(written, 4) + " was written.");
    return Done{};
}

std::vector<ReportGroup> describePatch(const ImagePieces& pieces, StorageKind kind)
{
    const PatchHeaderFields fields = patchHeaderFields(pieces, kind);
    const std::uint16_t computed = patchCodeChecksum(pieces[Piece::PatchCode]);
    const PieceLocation header = *pieceLocation(patchHeaderPiece(kind), kind);
    ReportGroup group{
        "Patch code",
        {
            {"Storage kind", std::string(storageKindName(kind))},
            {"Header at " + hexNumber(header.address, 4), hexBytes(pieces[patchHeaderPiece(kind)])},
            {"Code address", hexNumber(fields.codeAddress, 4)},
            {"Code length", std::to_string(fields.codeLength)},
            {"Header constant", hexNumber(fields.constant, 4)},
            {"Header checksum", hexNumber(fields.checksum, 4)},
            {"Checksum of the code", hexNumber(computed, 4)},
            {"Checksums agree", computed == fields.checksum ? "yes" : "no"},
        }};
    if (kind == StorageKind::Flash)
        group.items.push_back({"PatchPresent", patchPresent(pieces) ? "yes" : "no"});
    return {group};
}

Piece patchHeaderPiece(StorageKind kind) { return headerFields(kind).header; }

bool patchPresent(const ImagePieces& pieces)
{
    const auto header = pieces[Piece::FlashPatchHeader];
    // An empty header piece counts as no patch present.
    return !header.empty() && header[0] == kPatchPresentMark;
}

PatchProgram ProgramPatch(ConfigState& state, StorageKind kind)
{
    PatchProgram program;
    // I2C sends the header before the code; Flash sends the code, unless patch code is already
    // present, and then the profile block at the Flash header's address.
    if (kind == StorageKind::I2C) {
        CheckEEPatchCodeSection(state.pieces);
        program.writes.push_back(pieceWrite(state.pieces, Piece::I2cPatchHeader, kind));
        program.writes.push_back(pieceWrite(state.pieces, Piece::PatchCode, kind));
    } else {
        CheckPatchCodeSection(state.pieces);
        // CheckPatchCodeSection writes only header bytes 8 to 15, so byte 0 is still the value
        // that was loaded.
        if (!patchPresent(state.pieces))
            program.writes.push_back(pieceWrite(state.pieces, Piece::PatchCode, kind));
        const auto block = flashProfileBlock(state);
        program.writes.push_back(
            {static_cast<std::uint16_t>(pieceLocation(Piece::FlashPatchHeader, kind)->address),
             {block.begin(), block.end()}});
    }
    // Read after the header was computed, so it equals the code's checksum.
    program.checksum = headerChecksum(state.pieces, kind);
    return program;
}

} // namespace tarvik::config
