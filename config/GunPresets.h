#pragma once
// The seven gun presets and the fire macro button code that plays them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvik::config {

// A fire macro button code: class 0x0B; b1 the keep-left bit plus the first fire macro slot (0 to
// 9), or a colour with the offset-type bit; b2 the number of macros; b3 the combo bit.
constexpr std::uint8_t kFireMacroButtonClass = 0x0B;
constexpr std::uint8_t kKeepLeftBit = 0x10;

struct GunPreset
{
    int gun;                 // 1 to 7
    std::string_view button; // its button on the gun page
    std::string_view nameId; // language-table id of its name
    int firstMacro;          // fire macros firstMacro .. firstMacro + macroCount - 1
    int macroCount;          // parameter groups (the variants of guns 6 and 7)
};
constexpr int kGunCount = 7;
inline constexpr std::array<GunPreset, kGunCount> kGunPresets{{
    {1, "Btn_Fire1", "Str600", 1, 1},
    {2, "Btn_Fire2", "Str601", 2, 1},
    {3, "Btn_Fire3", "Str602", 3, 1},
    {4, "Btn_Fire4", "Str603", 4, 1},
    {5, "Btn_Fire5", "Str604", 5, 1},
    {6, "Btn_Fire6", "Str605", 6, 2},
    {7, "Btn_Fire7", "Str606", 8, 3},
}};
inline std::span<const GunPreset, kGunCount> gunPresets() { return kGunPresets; }
// Gun 1 to 7 (clamped).
inline const GunPreset& gunPreset(int gun)
{
    return kGunPresets[static_cast<std::size_t>(std::clamp(gun, 1, kGunCount) - 1)];
}

} // namespace tarvik::config
