// The macro decoder, the stored-length scan and the fire macro reader over any bytes. A decoded
// step list encodes into bytes that decode to the same list.
#include "macros/FireMacros.h"
#include "macros/MacroCode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::macros;
    const std::span<const std::uint8_t> bytes(data, size);
    auto name = [](std::uint8_t usage) {
        return usage % 3 ? std::string("K") + std::to_string(usage) : std::string();
    };

    (void)macroLength(bytes);
    (void)fireMacroPlaces(bytes);
    const DecodedMacro decoded = decodeMacro(bytes, name);
    for (std::size_t i = 1; i < decoded.lines.size(); ++i)
        if (!drawStep(decoded.lines[i]))
            std::abort();
    const auto code = encodeMacro(decoded.lines, 1 << 20);
    if (!code)
        std::abort();
    if (decodeMacro(*code, name).lines != decoded.lines)
        std::abort();
    return 0;
}
