// The program's own pointer settings file over any text: whatever it reads writes back the same.
#include "hostmouse/PointerFile.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::hostmouse;
    const PointerValues values =
        parsePointerFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsePointerFile(formatPointerFile(values)) != values)
        std::abort();
    (void)readPointerValues({}, values);
    return 0;
}
