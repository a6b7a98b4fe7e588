// The layout text parser and the program options over any text.
#include "skin/layout/LayoutText.h"
#include "skin/layout/ProgramOptions.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto section = tarvik::skin::LayoutSection::parse("org1", text)) {
        (void)section->integer("Width");
        (void)section->text("Path");
    }
    (void)tarvik::skin::parseOptions("org", text);
    return 0;
}
