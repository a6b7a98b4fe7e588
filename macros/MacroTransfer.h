#pragma once
// Writing macros and fire macros into the mouse over the command protocol.

#include "common/Result.h"
#include "transfer/ConfigTransfer.h"
#include "macros/DeviceMacros.h"

namespace tarvik::macros {

// The stored form of the device macros: "I2C" the area in its two halves, "Flash" the names and
// every slot at its address. The table is also put into `state.pieces`.
[[nodiscard]] Status WriteDeviceMacros(device::CommandProtocol& protocol, const DeviceMacros& macros,
                                       config::ConfigState& state);

// Save to mouse, after the buttons followed their macros (`followMacroMoves`): seals the three Profile
// sections, writes them ("I2C" 147 bytes at 192, "Flash" the 256-byte block at 0x1000) and then
// the device macros.
[[nodiscard]] Status SaveMacrosToMouse(device::CommandProtocol& protocol, const DeviceMacros& macros,
                                       config::ConfigState& state);

// The gun page's Confirm: the ten LED colours as register writes, the sealed User section, the
// Profile and Extended sections, the fire macro block, then the profile refresh and poke of
// `WriteProfiles`; each write read back.
[[nodiscard]] Status WriteFireConfirm(device::CommandProtocol& protocol, config::StorageKind kind,
                                      config::ConfigState& state, config::StagedExtended& stagedExtended);

// The engineer's gun macro import: the fire macro block alone.
[[nodiscard]] Status WriteFireBlock(device::CommandProtocol& protocol, config::StorageKind kind,
                                    const config::ConfigState& state);

} // namespace tarvik::macros
