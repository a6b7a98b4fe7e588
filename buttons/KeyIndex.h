#pragma once
// `KeyIndex`: the program's own key numbers 0 to 143, each with the Windows virtual key(s) that map
// to it, its English name and the HID usage the mouse firmware sends for it.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvik::buttons {

constexpr int kKeyIndexCount = 144;

struct KeyIndexEntry
{
    std::uint8_t virtualKey; // 0: reached by no virtual key ("None", "Demo")
    std::string_view name;
    std::uint8_t usage; // 0: no usage
};

// Row i is key index i.
std::span<const KeyIndexEntry, kKeyIndexCount> keyIndexTable();

// The index of a Windows virtual key; a key not in the table is index 0 ("None").
int KeyIndexOf(int virtualKey);
// Name and usage of an index; an index outside 0..143 reads as index 0.
std::string_view KeyName(int index);
std::uint8_t KeyUsage(int index);

// A key by its position: its usage and the name it is shown and typed with. The key index table
// names most; keys it lacks, and keypad Enter (whose usage 88 the table gives the separator
// key), have names of their own.
struct PositionKeyName
{
    std::uint8_t usage;
    std::string_view name;
};
std::span<const PositionKeyName> positionKeyNames();

// The name of the key with `usage`: its own name from `positionKeyNames`, else that of the first
// key index row with the usage ("None" for 0); empty for a usage no key has.
std::string_view KeyNameOfUsage(std::uint8_t usage);

// Windows virtual keys the dialogs and the recorder treat specially.
constexpr std::uint8_t kVkShift = 0x10;
constexpr std::uint8_t kVkControl = 0x11;
constexpr std::uint8_t kVkAlt = 0x12;
constexpr std::uint8_t kVkLeftWindows = 0x5B;
constexpr std::uint8_t kVkRightWindows = 0x5C;

} // namespace tarvik::buttons
