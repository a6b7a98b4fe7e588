// "Fire Macro.bin" and the gun macro import file over any content.
#include "macros/FireMacros.h"

#include <array>
#include <cstdlib>

// Feeds any bytes to both the gun key list and the fire macro import.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::macros;
    const std::span<const std::uint8_t> bytes(data, size);
    GunKeyList list = GunKeyList::fromBytes(bytes);
    for (int i = 1; i <= GunKeyList::kEntryCount; ++i) {
        if (!list.used(i))
            continue;
        // A stored code's settings build a valid code again.
        if (!gunKeyCode(gunKeySettings(list.code(i))))
            std::abort();
    }
    // The remove and add paths run on whatever list the input produced, and the result of the add
    // is ignored.
    if (list.size() > 0)
        list.remove(1);
    (void)list.add({0x0B, 0x10, 0x01, 0x00});

    std::array<std::uint8_t, kFireBlockSize> block{};
    importFireMacros(block, bytes);
    tarvik::config::DataBuf dataBuf{};
    // For every slot from 1 to kFireMacroCount, each parameter the block yields must be accepted
    // when it is set back unchanged.
    for (int s = 1; s <= kFireMacroCount; ++s) {
        for (FireParameter parameter :
             {FireParameter::Count, FireParameter::X, FireParameter::Y, FireParameter::Interval}) {
            if (const auto value = fireParameter(block, dataBuf, s, parameter))
                if (!setFireParameter(block, dataBuf, s, parameter, *value))
                    std::abort();
        }
    }
    return 0;
}
