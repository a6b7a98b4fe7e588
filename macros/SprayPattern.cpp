/*
 * Plays fire macro bytes the way a small interpreter would, keeping one running point of position
 * and time across all the macros and recording it after every move step. Each macro tracks at most
 * one open repeat: a new 0xFD replaces it, and it is dropped when the next macro begins.
 */
#include "macros/SprayPattern.h"

#include <optional>

namespace tarvik::macros {

namespace {

// Repeat state: the index to jump back to, the number of passes, and the passes played so far,
// which starts at 1 because the body is already being played once.
struct Repeat
{
    std::size_t start = 0; // the step after 0xFD c
    int passes = 0;
    int done = 1;
};

} // namespace

std::vector<SprayPoint> sprayPath(std::span<const std::span<const std::uint8_t>> macros)
{
    std::vector<SprayPoint> path;
    SprayPoint at;
    for (const std::span<const std::uint8_t> code : macros) {
        std::optional<Repeat> repeat;
        std::size_t i = 0;
        bool playing = true;
        // The point cap ends the walk even when repeats would go on, for example a count-0 repeat
        // around many moves.
        while (playing && i < code.size() && path.size() < kMaxSprayPoints) {
            const std::size_t left = code.size() - i;
            switch (code[i]) {
            case 0xA1:
            case 0x21:
                i += 1;
                break;
            case 0xFE:
                if (left < 3) {
                    playing = false;
                    break;
                }
                // The wait is big-endian: FE 01 2C adds 300 ms.
                at.ms += code[i + 1] * 256 + code[i + 2];
                i += 3;
                break;
            case 0x04:
                if (left < 3) {
                    playing = false;
                    break;
                }
                // The offsets are read as signed bytes, so 0xFB moves by -5.
                at.x += static_cast<std::int8_t>(code[i + 1]);
                at.y += static_cast<std::int8_t>(code[i + 2]);
                path.push_back(at);
                i += 3;
                break;
            case 0xFD:
                if (left < 2) {
                    playing = false;
                    break;
                }
                // A count byte of 0 stands for kShotsShownForCountZero passes.
                repeat = Repeat{i + 2, code[i + 1] == 0 ? kShotsShownForCountZero : code[i + 1]};
                i += 2;
                break;
            case 0xFC:
                // With a count of 3 the body plays three times; a 0xFC with no open repeat just
                // steps past it.
                if (repeat && repeat->done < repeat->passes) {
                    ++repeat->done;
                    i = repeat->start;
                } else {
                    repeat.reset();
                    i += 1;
                }
                break;
            default: // 0x00 ends the macro, and so does a byte no fire macro has
                playing = false;
                break;
            }
        }
    }
    return path;
}

} // namespace tarvik::macros
