/*
 * Holds the key index table and derives two arrays from it at compile time, one from virtual key
 * to index and one from usage to name, so every lookup is one array read. The row order is the
 * index, and both derived arrays depend on it: the first row with a usage names that usage, and
 * each nonzero virtual key must sit in one row only, which a static_assert checks. Position names
 * are laid over the usage names afterwards. Out-of-range indices and virtual keys fall back to row
 * 0, "None".
 */
#include "buttons/KeyIndex.h"

#include <array>

namespace tarvik::buttons {

namespace {

// Row i is key index i; the comment gives the index.
constexpr std::array<KeyIndexEntry, kKeyIndexCount> kKeyIndex{{
    {0x00, "None", 0},                     // 0
    {0x00, "Demo", 0},                     // 1
    {0xFF, "255", 0},                      // 2
    {0x08, "Backspace", 42},               // 3
    {0x09, "Tab", 43},                     // 4
    {0x0C, "Clear", 156},                  // 5
    {0x0D, "Enter", 40},                   // 6
    {0x10, "Shift", 225},                  // 7
    {0x11, "Ctrl", 224},                   // 8
    {0x12, "Alt", 226},                    // 9
    {0x13, "Pause", 72},                   // 10
    {0x14, "Caps Lock", 57},               // 11
    {0x1B, "Esc", 41},                     // 12
    {0x20, "Space bar", 44},               // 13
    {0x21, "Page Up", 75},                 // 14
    {0x22, "Page Down", 78},               // 15
    {0x23, "End", 77},                     // 16
    {0x24, "Home", 74},                    // 17
    {0x25, "Left Arrow", 80},              // 18
    {0x26, "Up Arrow", 82},                // 19
    {0x27, "Right Arrow", 79},             // 20
    {0x28, "Down Arrow", 81},              // 21
    {0x29, "Select", 119},                 // 22
    {0x2C, "Print Screen", 70},            // 23
    {0x2D, "Insert", 73},                  // 24
    {0x2E, "Delete", 76},                  // 25
    {0x2F, "Help", 117},                   // 26
    {0x5B, "Left Windows", 227},           // 27
    {0x5C, "Right Windows", 231},          // 28
    {0x5D, "Applications", 101},           // 29
    {0x60, "0 (numeric pad)", 98},         // 30
    {0x61, "1 (numeric pad)", 89},         // 31
    {0x62, "2 (numeric pad)", 90},         // 32
    {0x63, "3 (numeric pad)", 91},         // 33
    {0x64, "4 (numeric pad)", 92},         // 34
    {0x65, "5 (numeric pad)", 93},         // 35
    {0x66, "6 (numeric pad)", 94},         // 36
    {0x67, "7 (numeric pad)", 95},         // 37
    {0x68, "8 (numeric pad)", 96},         // 38
    {0x69, "9 (numeric pad)", 97},         // 39
    {0x6A, "Multiply (numeric pad)", 85},  // 40
    {0x6B, "Add (numeric pad)", 87},       // 41
    {0x6C, "Separator (numeric pad)", 88}, // 42
    {0x6D, "Subtract (numeric pad)", 86},  // 43
    {0x6E, "Decimal (numeric pad)", 99},   // 44
    {0x6F, "Divide (numeric pad)", 84},    // 45
    {0x70, "F1", 58},                      // 46
    {0x71, "F2", 59},                      // 47
    {0x72, "F3", 60},                      // 48
    {0x73, "F4", 61},                      // 49
    {0x74, "F5", 62},                      // 50
    {0x75, "F6", 63},                      // 51
    {0x76, "F7", 64},                      // 52
    {0x77, "F8", 65},                      // 53
    {0x78, "F9", 66},                      // 54
    {0x79, "F10", 67},                     // 55
    {0x7A, "F11", 68},                     // 56
    {0x7B, "F12", 69},                     // 57
    {0x7C, "F13", 104},                    // 58
    {0x7D, "F14", 105},                    // 59
    {0x7E, "F15", 106},                    // 60
    {0x7F, "F16", 107},                    // 61
    {0x80, "F17", 108},                    // 62
    {0x81, "F18", 109},                    // 63
    {0x82, "F19", 110},                    // 64
    {0x83, "F20", 111},                    // 65
    {0x84, "F21", 112},                    // 66
    {0x85, "F22", 113},                    // 67
    {0x86, "F23", 114},                    // 68
    {0x87, "F24", 115},                    // 69
    {0x90, "Num Lock", 83},                // 70
    {0x91, "Scroll Lock", 71},             // 71
    {0xA0, "Left Shift", 225},             // 72
    {0xA1, "Right Shift", 229},            // 73
    {0xA2, "Left Ctrl", 224},              // 74
    {0xA3, "Right Ctrl", 228},             // 75
    {0xA4, "Left Alt", 226},               // 76
    {0xA5, "Right Alt", 230},              // 77
    {0x41, "A", 4},                        // 78
    {0x42, "B", 5},                        // 79
    {0x43, "C", 6},                        // 80
    {0x44, "D", 7},                        // 81
    {0x45, "E", 8},                        // 82
    {0x46, "F", 9},                        // 83
    {0x47, "G", 10},                       // 84
    {0x48, "H", 11},                       // 85
    {0x49, "I", 12},                       // 86
    {0x4A, "J", 13},                       // 87
    {0x4B, "K", 14},                       // 88
    {0x4C, "L", 15},                       // 89
    {0x4D, "M", 16},                       // 90
    {0x4E, "N", 17},                       // 91
    {0x4F, "O", 18},                       // 92
    {0x50, "P", 19},                       // 93
    {0x51, "Q", 20},                       // 94
    {0x52, "R", 21},                       // 95
    {0x53, "S", 22},                       // 96
    {0x54, "T", 23},                       // 97
    {0x55, "U", 24},                       // 98
    {0x56, "V", 25},                       // 99
    {0x57, "W", 26},                       // 100
    {0x58, "X", 27},                       // 101
    {0x59, "Y", 28},                       // 102
    {0x5A, "Z", 29},                       // 103
    {0x30, "0", 39},                       // 104
    {0x31, "1", 30},                       // 105
    {0x32, "2", 31},                       // 106
    {0x33, "3", 32},                       // 107
    {0x34, "4", 33},                       // 108
    {0x35, "5", 34},                       // 109
    {0x36, "6", 35},                       // 110
    {0x37, "7", 36},                       // 111
    {0x38, "8", 37},                       // 112
    {0x39, "9", 38},                       // 113
    {0xBA, "OEM_1", 51},                   // 114
    {0xBF, "OEM_2", 56},                   // 115
    {0xC0, "OEM_3", 53},                   // 116
    {0xDB, "OEM_4", 47},                   // 117
    {0xDC, "OEM_5", 49},                   // 118
    {0xDD, "OEM_6", 48},                   // 119
    {0xDE, "OEM_7", 52},                   // 120
    {0xDF, "OEM_8", 0},                    // 121
    {0xBB, "OEM_Plus", 46},                // 122
    {0xBC, "OEM_Comma", 54},               // 123
    {0xBD, "OEM_Minus", 45},               // 124
    {0xBE, "OEM_Period", 55},              // 125
    {0xA6, "Browser_Back", 202},           // 126
    {0xA7, "Browser_Forward", 203},        // 127
    {0xA8, "Browser_Refresh", 205},        // 128
    {0xA9, "Browser_Stop", 204},           // 129
    {0xAA, "Browser_Search", 200},         // 130
    {0xAB, "Browser_Favorites", 206},      // 131
    {0xAC, "Browser_Home", 201},           // 132
    {0xAD, "Volume_Mute", 196},            // 133
    {0xAE, "Volume_Down", 198},            // 134
    {0xAF, "Volume_Up", 197},              // 135
    {0xB0, "Media_Next_Track", 192},       // 136
    {0xB1, "Media_Prev_Track", 193},       // 137
    {0xB2, "Media_Stop", 194},             // 138
    {0xB3, "Media_Play_Pause", 195},       // 139
    {0xB4, "Launch_Mail", 199},            // 140
    {0xB5, "Launch_Media_Select", 209},    // 141
    {0xB6, "Launch_App1", 0},              // 142
    {0xB7, "Launch_App2", 0},              // 143
}};

// Names for usages the key index table either lacks or names differently; kNameOfUsage writes them
// after the table, so they win. Of these usages only 0x58 (88) also has a table row, the separator
// key at index 42, so KeyNameOfUsage(88) is "Enter (numeric pad)" while KeyName(42) stays
// "Separator (numeric pad)".
constexpr auto kPositionKeyNames = std::to_array<PositionKeyName>({
    {0x58, "Enter (numeric pad)"},
    {0x64, "OEM_102"}, // the ISO key left of Z
    {0x67, "= (numeric pad)"},
    {0x85, "Comma (numeric pad)"},
    {0x87, "International1"},
    {0x88, "International2"},
    {0x89, "International3"},
    {0x8A, "International4"},
    {0x8B, "International5"},
    {0x8C, "International6"},
    {0x90, "LANG1"},
    {0x91, "LANG2"},
    {0x92, "LANG3"},
    {0x93, "LANG4"},
    {0x94, "LANG5"},
});

// Checks at compile time that no nonzero virtual key appears in two rows. kIndexOfVirtualKey keeps
// one index per virtual key, so a duplicate would leave the other row unreachable from KeyIndexOf.
// Rows with virtual key 0 are exempt, since rows 0 and 1 share it.
constexpr bool virtualKeysUnique()
{
    // Compares each pair of rows once, about ten thousand pairs for 144 rows, all during
    // compilation.
    for (std::size_t i = 0; i < kKeyIndex.size(); ++i)
        for (std::size_t j = i + 1; j < kKeyIndex.size(); ++j)
            if (kKeyIndex[i].virtualKey != 0 && kKeyIndex[i].virtualKey == kKeyIndex[j].virtualKey)
                return false;
    return true;
}
// Editing the table so that two rows share a virtual key stops the build here.
static_assert(virtualKeysUnique(), "a virtual key maps to one key index");

// Virtual key to key index, built once from the table.
constexpr std::array<std::uint8_t, 256> kIndexOfVirtualKey = [] {
    // Zero-filled, so any virtual key without a row maps to index 0, "None".
    std::array<std::uint8_t, 256> index{};
    // Example: row 78 has virtual key 0x41, so index[0x41] becomes 78, and KeyIndexOf(0x41)
    // returns the index named "A".
    for (std::size_t i = 0; i < kKeyIndex.size(); ++i)
        if (kKeyIndex[i].virtualKey != 0)
            index[kKeyIndex[i].virtualKey] = static_cast<std::uint8_t>(i);
    return index;
}();

// Usage to key name, built once from both tables.
constexpr std::array<std::string_view, 256> kNameOfUsage = [] {
    // Empty views by default, so a usage that no row or position name has yields an empty name.
    std::array<std::string_view, 256> names{};
    // Walks from the last row to the first, so earlier rows overwrite later ones and the first row
    // with a usage names it. Usage 225 is in row 72 "Left Shift" and row 7 "Shift", and ends as
    // "Shift"; likewise 224 ends as "Ctrl" and 226 as "Alt". Rows with usage 0 are skipped.
    for (std::size_t i = kKeyIndex.size(); i-- > 0;)
        if (kKeyIndex[i].usage != 0)
            names[kKeyIndex[i].usage] = kKeyIndex[i].name;
    // Position names go in last and replace any table name for the same usage.
    for (const PositionKeyName& key : kPositionKeyNames)
        names[key.usage] = key.name;
    // The loops never write slot 0, because rows with usage 0 are skipped and no position name has
    // it, so it is set here.
    names[0] = kKeyIndex[0].name; // a key without a usage is "None"
    return names;
}();

// The row of an index, with anything outside 0..143 read as row 0. So KeyName(-1) and KeyName(144)
// both give "None", and KeyUsage gives 0 for them.
const KeyIndexEntry& entry(int index)
{
    return kKeyIndex[index >= 0 && index < kKeyIndexCount ? static_cast<std::size_t>(index) : 0];
}

} // namespace

// The span views the constexpr table, which lives for the whole program, so callers may keep it.
std::span<const KeyIndexEntry, kKeyIndexCount> keyIndexTable() { return kKeyIndex; }

int KeyIndexOf(int virtualKey)
{
    // Zero, negatives and values of 256 or more give index 0 without touching the array. Within
    // range, a virtual key without a row also reads 0 from its zero-filled slot. Example: 0xA2
    // gives 74, "Left Ctrl".
    return virtualKey > 0 && virtualKey < 256 ? kIndexOfVirtualKey[static_cast<std::size_t>(virtualKey)] : 0;
}

// The returned view refers to a string literal in the table, so it stays valid after the call.
std::string_view KeyName(int index) { return entry(index).name; }

std::uint8_t KeyUsage(int index) { return entry(index).usage; }

std::span<const PositionKeyName> positionKeyNames() { return kPositionKeyNames; }

// A uint8_t always indexes within the 256 slots, so no range check is needed. For example, 4 gives
// "A" and 88 gives "Enter (numeric pad)".
std::string_view KeyNameOfUsage(std::uint8_t usage) { return kNameOfUsage[usage]; }

} // namespace tarvik::buttons
