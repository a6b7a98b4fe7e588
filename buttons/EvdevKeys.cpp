#include "buttons/EvdevKeys.h"

#include <array>

namespace tarvik::buttons {

namespace {

struct EvdevUsage
{
    int code; // KEY_* of the kernel's input event codes
    std::uint8_t usage;
};

// Evdev code to usage, after the USB HID Usage Tables (keyboard page 0x07) and the kernel's key
// names. Consumer keys carry the firmware's numbers of the key index table.
constexpr auto kEvdevUsages = std::to_array<EvdevUsage>({
    {1, 0x29},   // KEY_ESC
    {2, 0x1E},   // KEY_1
    {3, 0x1F},   // KEY_2
    {4, 0x20},   // KEY_3
    {5, 0x21},   // KEY_4
    {6, 0x22},   // KEY_5
    {7, 0x23},   // KEY_6
    {8, 0x24},   // KEY_7
    {9, 0x25},   // KEY_8
    {10, 0x26},  // KEY_9
    {11, 0x27},  // KEY_0
    {12, 0x2D},  // KEY_MINUS
    {13, 0x2E},  // KEY_EQUAL
    {14, 0x2A},  // KEY_BACKSPACE
    {15, 0x2B},  // KEY_TAB
    {16, 0x14},  // KEY_Q
    {17, 0x1A},  // KEY_W
    {18, 0x08},  // KEY_E
    {19, 0x15},  // KEY_R
    {20, 0x17},  // KEY_T
    {21, 0x1C},  // KEY_Y
    {22, 0x18},  // KEY_U
    {23, 0x0C},  // KEY_I
    {24, 0x12},  // KEY_O
    {25, 0x13},  // KEY_P
    {26, 0x2F},  // KEY_LEFTBRACE
    {27, 0x30},  // KEY_RIGHTBRACE
    {28, 0x28},  // KEY_ENTER
    {29, 0xE0},  // KEY_LEFTCTRL
    {30, 0x04},  // KEY_A
    {31, 0x16},  // KEY_S
    {32, 0x07},  // KEY_D
    {33, 0x09},  // KEY_F
    {34, 0x0A},  // KEY_G
    {35, 0x0B},  // KEY_H
    {36, 0x0D},  // KEY_J
    {37, 0x0E},  // KEY_K
    {38, 0x0F},  // KEY_L
    {39, 0x33},  // KEY_SEMICOLON
    {40, 0x34},  // KEY_APOSTROPHE
    {41, 0x35},  // KEY_GRAVE
    {42, 0xE1},  // KEY_LEFTSHIFT
    {43, 0x31},  // KEY_BACKSLASH (also the ISO key left of Enter, usage 0x32, which hosts treat alike)
    {44, 0x1D},  // KEY_Z
    {45, 0x1B},  // KEY_X
    {46, 0x06},  // KEY_C
    {47, 0x19},  // KEY_V
    {48, 0x05},  // KEY_B
    {49, 0x11},  // KEY_N
    {50, 0x10},  // KEY_M
    {51, 0x36},  // KEY_COMMA
    {52, 0x37},  // KEY_DOT
    {53, 0x38},  // KEY_SLASH
    {54, 0xE5},  // KEY_RIGHTSHIFT
    {55, 0x55},  // KEY_KPASTERISK
    {56, 0xE2},  // KEY_LEFTALT
    {57, 0x2C},  // KEY_SPACE
    {58, 0x39},  // KEY_CAPSLOCK
    {59, 0x3A},  // KEY_F1
    {60, 0x3B},  // KEY_F2
    {61, 0x3C},  // KEY_F3
    {62, 0x3D},  // KEY_F4
    {63, 0x3E},  // KEY_F5
    {64, 0x3F},  // KEY_F6
    {65, 0x40},  // KEY_F7
    {66, 0x41},  // KEY_F8
    {67, 0x42},  // KEY_F9
    {68, 0x43},  // KEY_F10
    {69, 0x53},  // KEY_NUMLOCK
    {70, 0x47},  // KEY_SCROLLLOCK
    {71, 0x5F},  // KEY_KP7
    {72, 0x60},  // KEY_KP8
    {73, 0x61},  // KEY_KP9
    {74, 0x56},  // KEY_KPMINUS
    {75, 0x5C},  // KEY_KP4
    {76, 0x5D},  // KEY_KP5
    {77, 0x5E},  // KEY_KP6
    {78, 0x57},  // KEY_KPPLUS
    {79, 0x59},  // KEY_KP1
    {80, 0x5A},  // KEY_KP2
    {81, 0x5B},  // KEY_KP3
    {82, 0x62},  // KEY_KP0
    {83, 0x63},  // KEY_KPDOT
    {85, 0x94},  // KEY_ZENKAKUHANKAKU (LANG5)
    {86, 0x64},  // KEY_102ND: the ISO key left of Z
    {87, 0x44},  // KEY_F11
    {88, 0x45},  // KEY_F12
    {89, 0x87},  // KEY_RO (International1)
    {90, 0x92},  // KEY_KATAKANA (LANG3)
    {91, 0x93},  // KEY_HIRAGANA (LANG4)
    {92, 0x8A},  // KEY_HENKAN (International4)
    {93, 0x88},  // KEY_KATAKANAHIRAGANA (International2)
    {94, 0x8B},  // KEY_MUHENKAN (International5)
    {95, 0x8C},  // KEY_KPJPCOMMA (International6)
    {96, 0x58},  // KEY_KPENTER
    {97, 0xE4},  // KEY_RIGHTCTRL
    {98, 0x54},  // KEY_KPSLASH
    {99, 0x46},  // KEY_SYSRQ: Print Screen, with or without Alt
    {100, 0xE6}, // KEY_RIGHTALT (AltGr)
    {102, 0x4A}, // KEY_HOME
    {103, 0x52}, // KEY_UP
    {104, 0x4B}, // KEY_PAGEUP
    {105, 0x50}, // KEY_LEFT
    {106, 0x4F}, // KEY_RIGHT
    {107, 0x4D}, // KEY_END
    {108, 0x51}, // KEY_DOWN
    {109, 0x4E}, // KEY_PAGEDOWN
    {110, 0x49}, // KEY_INSERT
    {111, 0x4C}, // KEY_DELETE
    {113, 196},  // KEY_MUTE: Volume_Mute
    {114, 198},  // KEY_VOLUMEDOWN: Volume_Down
    {115, 197},  // KEY_VOLUMEUP: Volume_Up
    {117, 0x67}, // KEY_KPEQUAL
    {119, 0x48}, // KEY_PAUSE: Pause, with or without Ctrl
    {121, 0x85}, // KEY_KPCOMMA
    {122, 0x90}, // KEY_HANGEUL (LANG1)
    {123, 0x91}, // KEY_HANJA (LANG2)
    {124, 0x89}, // KEY_YEN (International3)
    {125, 0xE3}, // KEY_LEFTMETA
    {126, 0xE7}, // KEY_RIGHTMETA
    {127, 0x65}, // KEY_COMPOSE: Applications
    {128, 204},  // KEY_STOP: Browser_Stop
    {138, 0x75}, // KEY_HELP
    {155, 199},  // KEY_MAIL: Launch_Mail
    {156, 206},  // KEY_BOOKMARKS: Browser_Favorites
    {158, 202},  // KEY_BACK: Browser_Back
    {159, 203},  // KEY_FORWARD: Browser_Forward
    {163, 192},  // KEY_NEXTSONG: Media_Next_Track
    {164, 195},  // KEY_PLAYPAUSE: Media_Play_Pause
    {165, 193},  // KEY_PREVIOUSSONG: Media_Prev_Track
    {166, 194},  // KEY_STOPCD: Media_Stop
    {171, 209},  // KEY_CONFIG: Launch_Media_Select
    {172, 201},  // KEY_HOMEPAGE: Browser_Home
    {173, 205},  // KEY_REFRESH: Browser_Refresh
    {183, 0x68}, // KEY_F13
    {184, 0x69}, // KEY_F14
    {185, 0x6A}, // KEY_F15
    {186, 0x6B}, // KEY_F16
    {187, 0x6C}, // KEY_F17
    {188, 0x6D}, // KEY_F18
    {189, 0x6E}, // KEY_F19
    {190, 0x6F}, // KEY_F20
    {191, 0x70}, // KEY_F21
    {192, 0x71}, // KEY_F22
    {193, 0x72}, // KEY_F23
    {194, 0x73}, // KEY_F24
    {200, 195},  // KEY_PLAYCD: Media_Play_Pause
    {217, 200},  // KEY_SEARCH: Browser_Search
    {353, 0x77}, // KEY_SELECT
    {355, 0x9C}, // KEY_CLEAR
});

constexpr int kLastCode = 355;

constexpr std::array<std::uint8_t, kLastCode + 1> kUsageOfCode = [] {
    std::array<std::uint8_t, kLastCode + 1> usages{};
    for (const EvdevUsage& row : kEvdevUsages)
        usages[static_cast<std::size_t>(row.code)] = row.usage;
    return usages;
}();

constexpr bool codesAscendAndUsagesDistinct()
{
    for (std::size_t i = 1; i < kEvdevUsages.size(); ++i)
        if (kEvdevUsages[i].code <= kEvdevUsages[i - 1].code || kEvdevUsages[i].code > kLastCode)
            return false;
    // Two positions give one usage only for Play/Pause (the media key and the CD play key).
    int shared = 0;
    for (std::size_t i = 0; i < kEvdevUsages.size(); ++i)
        for (std::size_t j = i + 1; j < kEvdevUsages.size(); ++j)
            shared += kEvdevUsages[i].usage == kEvdevUsages[j].usage ? 1 : 0;
    return shared == 1;
}
static_assert(codesAscendAndUsagesDistinct(), "one row per evdev code, one position per usage");

// Set 1 scan codes whose evdev code differs from the code itself (below 0x59 the kernel numbers
// positions by their set 1 code), and those of the E0 keys (0x100 added). Windows sends Pause as
// a plain 0x45 and Num Lock as E0 45.
constexpr auto kWindowsScanCodes = std::to_array<std::array<int, 2>>({
    {0x45, 119},  // Pause
    {0x59, 117},  // keypad =
    {0x5C, 95},   // International6 (keypad Japanese comma)
    {0x64, 183},  // F13
    {0x65, 184},  // F14
    {0x66, 185},  // F15
    {0x67, 186},  // F16
    {0x68, 187},  // F17
    {0x69, 188},  // F18
    {0x6A, 189},  // F19
    {0x6B, 190},  // F20
    {0x6C, 191},  // F21
    {0x6D, 192},  // F22
    {0x6E, 193},  // F23
    {0x70, 93},   // Katakana/Hiragana (International2)
    {0x73, 89},   // International1 (Ro)
    {0x76, 194},  // F24
    {0x79, 92},   // Henkan (International4)
    {0x7B, 94},   // Muhenkan (International5)
    {0x7D, 124},  // Yen (International3)
    {0x7E, 121},  // keypad comma
    {0x110, 165}, // previous track
    {0x119, 163}, // next track
    {0x11C, 96},  // keypad Enter
    {0x11D, 97},  // Right Ctrl
    {0x120, 113}, // mute
    {0x122, 164}, // play/pause
    {0x124, 166}, // stop
    {0x12E, 114}, // volume down
    {0x130, 115}, // volume up
    {0x132, 172}, // browser home
    {0x135, 98},  // keypad /
    {0x137, 99},  // Print Screen
    {0x138, 100}, // Right Alt (AltGr)
    {0x145, 69},  // Num Lock
    {0x147, 102}, // Home
    {0x148, 103}, // Up
    {0x149, 104}, // Page Up
    {0x14B, 105}, // Left
    {0x14D, 106}, // Right
    {0x14F, 107}, // End
    {0x150, 108}, // Down
    {0x151, 109}, // Page Down
    {0x152, 110}, // Insert
    {0x153, 111}, // Delete
    {0x15B, 125}, // Left Windows
    {0x15C, 126}, // Right Windows
    {0x15D, 127}, // Applications
    {0x165, 217}, // browser search
    {0x166, 156}, // browser favourites
    {0x167, 173}, // browser refresh
    {0x168, 128}, // browser stop
    {0x169, 159}, // browser forward
    {0x16A, 158}, // browser back
    {0x16C, 155}, // mail
    {0x16D, 171}, // media select
});

} // namespace

int evdevCodeOfWindowsScanCode(std::uint32_t scanCode)
{
    for (const auto& [scan, evdev] : kWindowsScanCodes)
        if (static_cast<std::uint32_t>(scan) == scanCode)
            return evdev;
    return scanCode > 0 && scanCode < 0x59 ? static_cast<int>(scanCode) : 0;
}

std::uint8_t usageOfEvdevCode(int code)
{
    return code > 0 && code <= kLastCode ? kUsageOfCode[static_cast<std::size_t>(code)] : 0;
}

} // namespace tarvik::buttons
