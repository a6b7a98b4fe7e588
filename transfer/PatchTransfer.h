#pragma once
// Patch code moved between the program and the mouse.
#include "common/Result.h"
#include "config/PatchCode.h"
#include "device/CommandProtocol.h"

namespace tarvik::config {

// Sends the writes of a patch program in order, each read back (`WriteBlockVerified`); a write that
// does not land ends it with an error.
[[nodiscard]] Status SendPatchProgram(device::CommandProtocol& protocol, const PatchProgram& program);

// The patch header and patch code of the kind as the mouse holds them now (other pieces empty).
[[nodiscard]] Result<ImagePieces> ReadMousePatch(device::CommandProtocol& protocol, StorageKind kind);

} // namespace tarvik::config
