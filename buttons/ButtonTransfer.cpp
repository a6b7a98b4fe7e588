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

std::vector<DeviceMacro> deviceMacroList(const macros::DeviceMacros& macros)
{
    std::vector<DeviceMacro> list;
    for (std::size_t k = 0; k < macros.size(); ++k)
        list.push_back({macros.macros()[k].start, macros.name(k)});
    return list;
}

} // namespace tarvik::buttons
