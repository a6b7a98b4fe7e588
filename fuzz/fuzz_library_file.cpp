// The PC macro library loader and its imports over any file content.
#include "macros/MacroLibrary.h"

#include <algorithm>
#include <cstdlib>

// Loading must accept input of any length, empty or oversized, and always give a full-size file
// image with no more than the slot count of macros.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::macros;
    const std::span<const std::uint8_t> bytes(data, size);
    MacroLibrary library = MacroLibrary::fromBytes(bytes);
    if (library.bytes().size() != MacroLibrary::kFileSize || library.size() > MacroLibrary::kSlotCount)
        std::abort();
    for (std::size_t slot = 0; slot < library.size(); ++slot) {
        (void)library.name(slot);
        // Only slots with a known code length are decoded, cut to that length, with no name
        // lookup.
        if (const auto length = library.codeLength(slot))
            (void)decodeMacro(library.code(slot).first(*length), nullptr);
    }
    // Saving and loading again changes nothing.
    const MacroLibrary again = MacroLibrary::fromBytes(library.bytes());
    if (!std::ranges::equal(again.bytes(), library.bytes()) || again.size() != library.size())
        std::abort();
    (void)library.importOne(bytes);
    // Importing the same bytes into an already loaded library must still keep it within the slot
    // limit.
    library.importAll(bytes);
    if (library.size() > MacroLibrary::kSlotCount)
        std::abort();
    return 0;
}
