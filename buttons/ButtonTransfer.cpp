#include "buttons/ButtonTransfer.h"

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

} // namespace tarvik::buttons
