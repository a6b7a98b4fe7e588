/*
 * Turns a button's four code bytes into the text the button shows. A code whose leading bytes
 * match a menu entry, or that equals a fire macro key code, takes that entry's text. Otherwise
 * byte 0 picks the decoding: fire keys by their current count and interval, profile switches with
 * their target and colour, keyboard keys from modifier bits and usage names, and fire macros and
 * device macros from the lists in `DisplayContext`. `buttonNames` runs this over every button of
 * each profile and every combo slot.
 */
#include "buttons/CodeText.h"

#include "buttons/KeyCapture.h"
#include "buttons/KeyIndex.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>
#include <array>

namespace tarvik::buttons {

namespace {

struct UsageName
{
    std::uint8_t usage;
    std::string_view name;
};

// `UsageNameTable`; the keys of `positionKeyNames` (usage 88 among them: keypad Enter) are named
// there. Usages 192 to 209 are the firmware's own numbers for media and browser keys.
constexpr std::array kUsageNames = std::to_array<UsageName>({
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "Enter"},
    {41, "Esc"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space bar"},
    {45, "OEM_Minus"},
    {46, "OEM_Plus"},
    {47, "OEM_4"},
    {48, "OEM_6"},
    {49, "OEM_5"},
    {51, "OEM_1"},
    {52, "OEM_7"},
    {53, "OEM_3"},
    {54, "OEM_Comma"},
    {55, "OEM_Period"},
    {56, "OEM_2"},
    {57, "Caps Lock"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "Print Screen"},
    {71, "Scroll Lock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "Page Up"},
    {76, "Delete"},
    {77, "End"},
    {78, "Page Down"},
    {79, "Right Arrow"},
    {80, "Left Arrow"},
    {81, "Down Arrow"},
    {82, "Up Arrow"},
    {83, "Num Lock"},
    {84, "Divide (numeric pad)"},
    {85, "Multiply (numeric pad)"},
    {86, "Subtract (numeric pad)"},
    {87, "Add (numeric pad)"},
    {89, "1 (numeric pad)"},
    {90, "2 (numeric pad)"},
    {91, "3 (numeric pad)"},
    {92, "4 (numeric pad)"},
    {93, "5 (numeric pad)"},
    {94, "6 (numeric pad)"},
    {95, "7 (numeric pad)"},
    {96, "8 (numeric pad)"},
    {97, "9 (numeric pad)"},
    {98, "0 (numeric pad)"},
    {99, "Decimal (numeric pad)"},
    {101, "Applications"},
    {104, "F13"},
    {105, "F14"},
    {106, "F15"},
    {107, "F16"},
    {108, "F17"},
    {109, "F18"},
    {110, "F19"},
    {111, "F20"},
    {112, "F21"},
    {113, "F22"},
    {114, "F23"},
    {115, "F24"},
    {117, "Help"},
    {119, "Select"},
    {156, "Clear"},
    {192, "Media_Next_Track"},
    {193, "Media_Prev_Track"},
    {194, "Media_Stop"},
    {195, "Media_Play_Pause"},
    {196, "Volume_Mute"},
    {197, "Volume_Up"},
    {198, "Volume_Down"},
    {199, "Launch_Mail"},
    {200, "Browser_Search"},
    {201, "Browser_Home"},
    {202, "Browser_Back"},
    {203, "Browser_Forward"},
    {204, "Browser_Stop"},
    {205, "Browser_Refresh"},
    {206, "Browser_Favorites"},
    {209, "Launch_Media_Select"},
    {224, "Left Ctrl"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Win"},
    {228, "Right Ctrl"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {231, "Win"},
});

// Builds a 256-entry table indexed by usage; a usage with no name stays an empty view.
// Position-key names are written second, so they win for a usage that both lists name.
std::array<std::string_view, 256> namesOfUsages()
{
    std::array<std::string_view, 256> names{};
    for (const UsageName& entry : kUsageNames)
        names[entry.usage] = entry.name;
    for (const PositionKeyName& key : positionKeyNames())
        names[key.usage] = key.name;
    return names;
}

// Language text shown for a keyboard code that yields no part at all.
constexpr std::string_view kUserDefinedId = "Str205";
constexpr std::string_view kFireMacroListPrefix = "Fire Macro";

// A code whose leading bytes name a menu entry, or one of the fire macro key codes.
const MenuEntry* entryByBytes(const ButtonCode& code)
{
    // Entries are tried in `menuEntries` order and the first match wins. Only the first
    // `decodedBytes` bytes must equal the entry's code, so the bytes after them may differ. Fire
    // macro key entries must match all four bytes of the code for either storage kind. Fire key
    // and profile switch entries are never matched here; `CodeDisplayText` decodes those classes
    // itself.
    for (const MenuEntry& entry : menuEntries()) {
        switch (entry.rule) {
        case CodeRule::Fixed:
        case CodeRule::ComboBit:
        case CodeRule::Aim:
            if (std::equal(code.begin(), code.begin() + entry.decodedBytes, entry.code.begin()))
                return &entry;
            break;
        case CodeRule::FireMacroKey:
            for (config::StorageKind kind : {config::StorageKind::I2C, config::StorageKind::Flash})
                if (code == fireMacroKeyCode(kind))
                    return &entry;
            break;
        case CodeRule::FireKey:
        case CodeRule::ProfileSwitch:
            break;
        }
    }
    return nullptr;
}

std::string keyboardText(const ButtonCode& code, const skin::LanguageTable& language)
{
    std::string text;
    // Empty parts are skipped and '+' goes only between parts. For example, b1 = 0, b2 = 4 and b3
    // = 5 give "A+B".
    auto add = [&text](std::string_view part) {
        if (part.empty())
            return;
        if (!text.empty())
            text += '+';
        text += part;
    };
    // Bit i of b1 adds modifier name i, taken in bit order before the two usages.
    for (std::size_t bit = 0; bit < kModifierNames.size(); ++bit)
        if (code[1] & (1u << bit))
            add(kModifierNames[bit]);
    add(usageName(code[2]));
    add(usageName(code[3]));
    // The text is empty only when no modifier bit maps to a name and both usages are unnamed, for
    // example b1 = b2 = b3 = 0.
    return text.empty() ? language.Text(kUserDefinedId) : text;
}

std::string fireMacroText(const ButtonCode& code, const DisplayContext& context)
{
    if (context.fireMacroFile) {
        const auto stored = *context.fireMacroFile;
        // Stored codes are searched from the last one back, comparing only the first three bytes,
        // so the highest number wins among equal codes. The text uses the 1-based index, giving
        // "Fire Macro3" for index 2.
        for (std::size_t i = stored.size(); i-- > 0;)
            if (std::equal(code.begin(), code.begin() + 3, stored[i].begin()))
                return fireMacroListText(static_cast<int>(i + 1));
    }
    for (const GunPreset& gun : gunPresets()) {
        // b1 must equal the preset's first macro minus 1 once `kKeepLeftBit` is masked out, and b2
        // must lie in 1 to `macroCount`.
        const bool gunByte = (code[1] & ~config::kKeepLeftBit) == gun.firstMacro - 1;
        if (gunByte && code[2] >= 1 && code[2] <= gun.macroCount)
            return context.language.Text(gun.nameId);
    }
    return {};
}

std::string macroText(const ButtonCode& code, const DisplayContext& context)
{
    if (!context.deviceKind)
        return {};
    // The address is big-endian in b1 and b2: b1 = 0x01 and b2 = 0x20 give 0x0120. When two macros
    // share an address, the later slot's name wins.
    const std::uint16_t address = static_cast<std::uint16_t>(code[1] << 8 | code[2]);
    for (std::size_t i = context.deviceMacros.size(); i-- > 0;)
        if (context.deviceMacros[i].address == address)
            return context.deviceMacros[i].name;
    return {};
}

} // namespace

std::string_view usageName(std::uint8_t usage)
{
    // Built on the first call and kept for later calls.
    static const std::array<std::string_view, 256> names = namesOfUsages();
    return names[usage];
}

std::string fireMacroListText(int number)
{
    return std::string(kFireMacroListPrefix) + std::to_string(number);
}

CodeText CodeDisplayText(const ButtonCode& code, const DisplayContext& context)
{
    const skin::LanguageTable& language = context.language;
    // Entries come before the class switch, so a code that matches an entry's leading bytes takes
    // that entry's text, whatever its class.
    if (const MenuEntry* entry = entryByBytes(code))
        return {language.Text(entry->textId), {}, {}};

    switch (code[0]) {
    case kFireKeyClass: {
        // The count is the low nibble plus 1 and the interval is b2 b3, big-endian. For example,
        // b1 = 0x83 with b2 b3 = 00 64 gives count 4, interval 100, continuous. The first fire key
        // whose count and interval are equal wins; with none, the code gets no text and no box
        // state.
        const int count = (code[1] & 0x0F) + 1;
        const std::uint16_t interval = static_cast<std::uint16_t>(code[2] << 8 | code[3]);
        for (int k = 1; k <= kFireKeyCount; ++k) {
            const FireKeySetting& setting = context.fireKeys[static_cast<std::size_t>(k - 1)];
            if (setting.count == count && setting.interval == interval)
                return {language.Text(menuEntryFor(CodeRule::FireKey, k).textId),
                        ContinueBoxState{k, (code[1] & 0x80) != 0},
                        {}};
        }
        return {};
    }
    case kProfileSwitchClass: {
        // Masking with 0x87 keeps bit 7 and the low three bits. For example, 0x81 gives 0x81 -
        // 0x80 + 1 = 2. Without bit 7 the result is below 1, and the range check below rejects it.
        const int target = (code[1] & 0x87) - 0x80 + 1;
        if (target < 1 || target > config::kProfileCount)
            return {};
        CodeText result{language.Text(menuEntryFor(CodeRule::ProfileSwitch, target).textId), {}, {}};
        // The high nibble of b2 gives colour items 0 to 9 directly and the fixed item for 0xF. For
        // 0xA to 0xE, `profileColour` stays empty.
        const int nibble = code[2] >> 4;
        if (nibble <= 9)
            result.profileColour = ProfileColourChoice{target, nibble};
        else if (nibble == 0xF)
            result.profileColour = ProfileColourChoice{target, kFixedColourItem};
        return result;
    }
    case kKeyboardClass:
        return {keyboardText(code, language), {}, {}};
    case kFireMacroClass:
        return {fireMacroText(code, context), {}, {}};
    case kMacroClass:
        return {macroText(code, context), {}, {}};
    default:
        return {};
    }
}

ButtonNames buttonNames(const config::DataBuf& dataBuf, const DisplayContext& context)
{
    ButtonNames names;
    // Profiles and buttons count from 1. Only the text is kept, and the continue box and colour
    // choices are dropped.
    for (int p = 1; p <= config::kProfileCount; ++p)
        for (int n = 1; n <= config::kButtonCount; ++n)
            names.buttons[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(n - 1)] =
                CodeDisplayText(config::readCode(dataBuf, config::buttonOffset(p, n)), context).text;
    for (int k = 1; k <= config::kComboKeyCount; ++k)
        names.comboSlots[static_cast<std::size_t>(k - 1)] =
            CodeDisplayText(config::readCode(dataBuf, config::comboKeyOffset(k)), context).text;
    return names;
}

} // namespace tarvik::buttons
