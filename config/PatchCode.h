#pragma once
// Patch code: the block of code that extends the mouse's fixed firmware, its header (address,
// length and checksum of the code), the patch files it is loaded from and the writes that program
// it.
#include "common/Result.h"
#include "config/ConfigImage.h"
#include "config/ImageReport.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvik::config {

// One range of a patch file and the piece it is loaded into, from the piece's first byte.
struct PatchFileRange
{
    Piece piece;
    std::uint32_t fileOffset;
    std::uint32_t length;
};
// The ranges a patch file gives for the storage kind, in file order.
std::span<const PatchFileRange> patchFileRanges(StorageKind kind);
// The shortest file that covers every range of the kind.
std::uint32_t patchFileMinimumSize(StorageKind kind);

// Refuses a file too short for the ranges of `kind`, naming it and its length.
[[nodiscard]] Status checkPatchFile(std::span<const std::uint8_t> file, const std::string& fileName,
                                    StorageKind kind);
// Loads the ranges of `file` (named `fileName` in messages) into `pieces`. A file too short for the
// ranges of its kind is refused before anything changes: programming it would mix its bytes with
// the mouse's old patch code.
[[nodiscard]] Status LoadPatchFile(std::span<const std::uint8_t> file, const std::string& fileName,
                                   StorageKind kind, ImagePieces& pieces);

// The header fields the program computes from the patch code: address and length of the code, the
// constant 0x001A and the checksum, big-endian. "I2C": header bytes 0 to 7; "Flash": 8 to 15.
void CheckEEPatchCodeSection(ImagePieces& pieces);
void CheckPatchCodeSection(ImagePieces& pieces);
// The fields of the patch header of the kind, as it holds them.
struct PatchHeaderFields
{
    std::uint16_t codeAddress = 0;
    std::uint16_t codeLength = 0;
    std::uint16_t constant = 0;
    std::uint16_t checksum = 0;
};
PatchHeaderFields patchHeaderFields(const ImagePieces& pieces, StorageKind kind);
// The checksum the patch header of the kind carries.
std::uint16_t headerChecksum(const ImagePieces& pieces, StorageKind kind);
// The patch header of the kind and where it lies in the mouse's memory.
Piece patchHeaderPiece(StorageKind kind);

// After programming and the restart: the patch header the mouse holds carries `written`, and the
// code it holds has that checksum; an error that says which one does not.
[[nodiscard]] Status checkProgrammedPatch(const ImagePieces& pieces, StorageKind kind, std::uint16_t written);

// A "Flash" mouse already runs patch code: its header's byte 0 is 0x80. Never for "I2C".
bool patchPresent(const ImagePieces& pieces);

// The patch header and code in plain words: the header's bytes and fields, the checksum of the
// code itself and whether the header agrees, and (for "Flash") `PatchPresent`.
std::vector<ReportGroup> describePatch(const ImagePieces& pieces, StorageKind kind);

// One block write of programming.
struct PatchWrite
{
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const PatchWrite&) const = default;
};
struct PatchProgram
{
    std::vector<PatchWrite> writes; // in sending order
    std::uint16_t checksum = 0;     // what the written header carries
};
// "Update": computes the header into `state` and gives the writes in order. "I2C": the 16-byte
// header, then the 512-byte code. "Flash": the 1024-byte code unless patch code is present, then
// the 256-byte block with the header, the profiles and the reserved block.
PatchProgram ProgramPatch(ConfigState& state, StorageKind kind);

} // namespace tarvik::config
