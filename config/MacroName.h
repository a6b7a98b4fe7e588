#pragma once
// Macro and fire-macro names: 16 bytes holding up to 8 UTF-16 code units, each high byte first,
// zero-filled. Zero units are padding, not part of the name.

#include "common/Result.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::config {

constexpr std::size_t kNameSize = 16;
constexpr std::size_t kMaxNameUnits = kNameSize / 2;
using NameField = std::array<std::uint8_t, kNameSize>;

// The field of a UTF-8 name. Fails (Blame::User) on an empty name, one of more than 8 UTF-16 code
// units, and text that is not UTF-8.
[[nodiscard]] Result<NameField> encodeName(std::string_view name);

// The name a field holds, as UTF-8; zero units are left out and a lone surrogate reads as U+FFFD.
std::string decodeName(std::span<const std::uint8_t, kNameSize> field);

// A slot whose first name unit is zero holds no macro.
inline bool nameInUse(std::span<const std::uint8_t, kNameSize> field)
{
    return field[0] != 0 || field[1] != 0;
}

// The "I2C" macro area ends at a name whose first unit has a 0xFF byte ("ÿ", "仿", full-width
// letters), so a macro named so would read back as an empty slot: such names are refused.
inline bool nameStorable(std::span<const std::uint8_t, kNameSize> field)
{
    return field[0] != 0xFF && field[1] != 0xFF;
}
// The refusal (Blame::User) of a name that is not `nameStorable`, naming it.
Error unstorableNameError(std::span<const std::uint8_t, kNameSize> field);

// "Flash" device slots and fire macros count a name of 0xFF 0xFF (erased memory) as unused too.
inline bool nameInUseOrErased(std::span<const std::uint8_t, kNameSize> field)
{
    return nameInUse(field) && !(field[0] == 0xFF && field[1] == 0xFF);
}

} // namespace tarvik::config
