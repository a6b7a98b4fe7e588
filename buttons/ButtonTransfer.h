#pragma once
// Sending what a button change asks for to the mouse, and the mouse's macros as the button menu
// and the display texts list them.

#include "buttons/ButtonRewrites.h"
#include "buttons/CodeText.h"
#include "config/ConfigTransfer.h"
#include "macros/DeviceMacros.h"

#include <vector>

namespace tarvik::buttons {

// `writes` in their order: the Vendor section (sealed), then the Profile sections with the User
// section read back and the profile poke (`WriteProfiles`). Stops at the first refusal, which is
// the device's fault.
[[nodiscard]] Status sendWrites(device::CommandProtocol& protocol, config::StorageKind kind,
                                config::ConfigState& state, config::StagedExtended& stagedExtended,
                                const Writes& writes);

// The device macro list: each macro's start address and name, in slot order.
std::vector<DeviceMacro> deviceMacroList(const macros::DeviceMacros& macros);

} // namespace tarvik::buttons
