#pragma once
// The path the pointer takes while a gun's fire macros play: what the gun page draws over its
// spray pattern area, from the same bytes the mouse gets.

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::macros {

// One pointer move of a fire macro: where the pointer is after it, in pointer counts from where the
// first macro started (x to the right, y down), and when, in ms from the start.
struct SprayPoint
{
    int x = 0;
    int y = 0;
    int ms = 0;
    bool operator==(const SprayPoint&) const = default;
};

// A shot count of 0 leaves the number of shots to the firmware; the path shows this many.
constexpr int kShotsShownForCountZero = 30;
// No path is longer than this, whatever the counts say.
constexpr std::size_t kMaxSprayPoints = 600;

// The moves of `macros` played one after another, each from where the last one left the pointer:
// 0x04 x y moves by the signed x and y, 0xFE h l waits h x 256 + l ms, 0xFD c starts a repeat of c
// passes (0: `kShotsShownForCountZero`) that 0xFC closes, 0xA1 and 0x21 press and release the left
// button, 0x00 ends the macro. A macro also ends at any other byte or at a step cut short.
std::vector<SprayPoint> sprayPath(std::span<const std::span<const std::uint8_t>> macros);

} // namespace tarvik::macros
