/*
 * Sends to the mouse what a button change asks for. `sendWrites` writes the Vendor section first
 * and then hands the Profile sections to `WriteProfiles`. `sendComboSlot` first pushes one combo
 * slot's code and then does the same. Each returns at the first step that fails.
 */
#include "buttons/ButtonTransfer.h"

#include <string>

namespace tarvik::buttons {

Status sendWrites(device::CommandProtocol& protocol, config::StorageKind kind, config::ConfigState& state,
                  config::StagedExtended& stagedExtended, const Writes& writes)
{
    if (writes.vendorSection)
        if (Status sent = config::WriteVendorSection(protocol, state.dataBuf); !sent)
            return sent;
    if (writes.profiles)
        return config::WriteProfiles(protocol, kind, state, stagedExtended, writes.extended);
    return Done{};
}

Status sendComboSlot(device::CommandProtocol& protocol, config::StorageKind kind, config::ConfigState& state,
                     config::StagedExtended& stagedExtended, int slot, const Writes& writes)
{
    const std::uint8_t address = config::comboKeyOffset(slot);
    // The code sent is read back from `state.dataBuf`, so the rewrite must already be stored
    // there; a refused write returns before any section is sent.
    if (!protocol.QuadRegisterWrite(address, config::readCode(state.dataBuf, address)))
        return deviceError("The mouse did not accept the code of combo key " + std::to_string(slot) + ".");
    return sendWrites(protocol, kind, state, stagedExtended, writes);
}

} // namespace tarvik::buttons
