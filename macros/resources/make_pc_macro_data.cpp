// Writes "PCMacroData", the default PC macro library a first start creates its library file from:
// 27200 bytes holding one macro, "macro1" (right button press, 94 ms, right button release).
// Run: tarvik-make-pc-macro-data OUTFILE; the tests compare its output with the committed file.
#include "common/Files.h"
#include "macros/MacroLibrary.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace tarvik::macros;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTFILE\n", argv[0]);
        return 2;
    }
    const MouseButton& right = mouseButtons()[1];
    const std::vector<std::string> steps = {delayModeLine(DelayMode::Record, 0), mouseButtonLine(right, true),
                                            delayLine(94), mouseButtonLine(right, false)};
    MacroLibrary library;
    const auto slot = library.add("macro1");
    const auto stored = slot ? library.storeSteps(*slot, steps) : tarvik::Result<std::size_t>(slot.error());
    if (!stored) {
        std::fprintf(stderr, "%s\n", stored.error().message.c_str());
        return 1;
    }
    if (const tarvik::Status written = tarvik::writeFileAtomically(argv[1], library.bytes()); !written) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
