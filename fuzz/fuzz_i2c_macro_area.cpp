// The "I2C" macro area parser over any bytes: what it reads packs into an area that reads back
// the same, and adding a macro keeps the area within its 512 bytes.
#include "macros/DeviceMacros.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::macros;
    const std::span<const std::uint8_t> bytes(data, size);
    DeviceMacros parsed = DeviceMacros::parseI2cArea(bytes);
    if (parsed.i2cArea().size() != kI2cAreaSize || parsed.size() > kI2cMacroCount)
        std::abort();
    if (DeviceMacros::parseI2cArea(parsed.i2cArea()).macros() != parsed.macros())
        std::abort();
    for (std::size_t k = 0; k < parsed.size(); ++k)
        (void)decodeMacro(parsed.steps(k), nullptr);

    // The bytes past the area, if any, as a library macro added to it.
    if (size > kI2cAreaSize) {
        const auto added = parsed.add(encodeName("f").value(), bytes.subspan(kI2cAreaSize));
        if (added && DeviceMacros::parseI2cArea(parsed.i2cArea()).macros() != parsed.macros())
            std::abort();
    }
    if (parsed.size() > 0)
        parsed.remove(0);
    (void)DeviceMacros::fromExportFile(tarvik::config::StorageKind::Flash, bytes);
    return 0;
}
