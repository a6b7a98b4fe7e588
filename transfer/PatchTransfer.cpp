/*
 * Sends patch programs as verified block writes and reads the patch header and patch code back
 * from the mouse into an `ImagePieces`.
 */
#include "transfer/PatchTransfer.h"

#include "transfer/ConfigTransfer.h"

#include <string>

namespace tarvik::config {

Status SendPatchProgram(device::CommandProtocol& protocol, const PatchProgram& program)
{
    // Stops at the first write that still fails after `WriteBlockVerified` retries it. Writes
    // already sent stay on the mouse, and the error names the address in decimal.
    for (const PatchWrite& write : program.writes)
        if (Status written = WriteBlockVerified(protocol, write.address, write.bytes,
                                                "patch write at " + std::to_string(write.address));
            !written)
            return written;
    return Done{};
}

Result<ImagePieces> ReadMousePatch(device::CommandProtocol& protocol, StorageKind kind)
{
    ImagePieces pieces;
    pieces.resize(kind);
    for (Piece piece : {patchHeaderPiece(kind), Piece::PatchCode}) {
        const PieceLocation location = *pieceLocation(piece, kind);
        // Each piece is filled by one block read whose length is the size of `pieces[piece]`. Any
        // refused read ends the whole read with an error.
        if (!protocol.BlockRead(static_cast<std::uint16_t>(location.address), pieces[piece]))
            return deviceError("The mouse did not accept the patch read at " +
                               std::to_string(location.address) + ".");
    }
    return pieces;
}

} // namespace tarvik::config
