// KDE's configuration text over any bytes: a value set reads back as set, and setting it again
// changes nothing.
#include "hostmouse/KdeConfigFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::hostmouse;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kdeConfigValue(text, "Mouse", "XLbInptPointerAcceleration");
    const std::string set = withKdeConfigValue(text, "KDE", "WheelScrollLines", "5");
    if (kdeConfigValue(set, "KDE", "WheelScrollLines") != "5")
        std::abort();
    if (withKdeConfigValue(set, "KDE", "WheelScrollLines", "5") != set)
        std::abort();
    return 0;
}
