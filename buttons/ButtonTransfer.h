#pragma once
// Sending what a button change asks for to the mouse.

#include "buttons/ButtonRewrites.h"
#include "buttons/CodeText.h"
#include "transfer/ConfigTransfer.h"

namespace tarvik::buttons {

// `writes` in their order: the Vendor section (sealed), then the Profile sections with the User
// section read back and the profile poke (`WriteProfiles`). Stops at the first refusal, which is
// the device's fault.
[[nodiscard]] Status sendWrites(device::CommandProtocol& protocol, config::StorageKind kind,
                                config::ConfigState& state, config::StagedExtended& stagedExtended,
                                const Writes& writes);

// A change of combo-key slot `slot` (1 to 9): the slot's code as `DataBuf` holds it, sent as one quad
// register write at the slot's address, then `writes`.
[[nodiscard]] Status sendComboSlot(device::CommandProtocol& protocol, config::StorageKind kind,
                                   config::ConfigState& state, config::StagedExtended& stagedExtended, int slot,
                                   const Writes& writes);

} // namespace tarvik::buttons
