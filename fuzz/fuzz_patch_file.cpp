// Loading a patch file and programming it: the first byte picks the storage kind, the rest is the
// file. A refused file changes nothing; a loaded one gives a header whose checksum is its code's.
#include "config/FactoryImages.h"
#include "config/PatchCode.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::config;
    if (size == 0)
        return 0;
    const StorageKind kind = data[0] & 1 ? StorageKind::Flash : StorageKind::I2C;
    static const ConfigState fresh[] = {
        [] {
            ConfigState state;
            (void)SplitImage(factoryFreshImage(StorageKind::I2C), {}, state);
            return state;
        }(),
        [] {
            ConfigState state;
            (void)SplitImage(factoryFreshImage(StorageKind::Flash), {}, state);
            return state;
        }(),
    };
    ConfigState state = fresh[kind == StorageKind::Flash];
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    if (!LoadPatchFile(file, "fuzz.bin", kind, state.pieces)) {
        for (std::size_t p = 0; p < kPieceCount; ++p)
            if (!std::ranges::equal(state.pieces[static_cast<Piece>(p)],
                                    fresh[kind == StorageKind::Flash].pieces[static_cast<Piece>(p)]))
                std::abort(); // a refused file must leave every buffer as it was
        return 0;
    }
    const PatchProgram program = ProgramPatch(state, kind);
    if (program.checksum != patchCodeChecksum(state.pieces[Piece::PatchCode]) || program.writes.empty())
        std::abort();
    return 0;
}
