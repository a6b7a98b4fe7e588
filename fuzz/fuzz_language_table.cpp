// The language table parser over any resource bytes.
#include "skin/language/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto table = tarvik::skin::LanguageTable::parse(std::span<const std::uint8_t>(data, size), "lang1");
    if (table)
        (void)table->Text("Str106");
    return 0;
}
