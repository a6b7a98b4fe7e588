#pragma once
// The button function codes: every entry of the button menu with its `Tag`, its text id and how its
// code is composed from the current parameter settings (`CodeFromMenuTag`).

#include "common/Result.h"
#include "config/ConfigFields.h"
#include "config/GunPresets.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::skin {
class LanguageTable;
}

namespace tarvik::buttons {

using config::ButtonCode;

// Class bytes (b0) that are decoded by more than their menu entries.
constexpr std::uint8_t kKeyboardClass = 0x02;                           // modifier bits, two key usages
constexpr std::uint8_t kFireKeyClass = 0x06;                            // count, interval
constexpr std::uint8_t kProfileSwitchClass = 0x07;                      // target and flags, colour, offset
constexpr std::uint8_t kFireMacroClass = config::kFireMacroButtonClass; // gun, variant, combo bit
constexpr std::uint8_t kMacroClass = 0x10; // start address of a macro in the mouse

// The functions whose codes carry a combo bit in b3, in the order of their lists `cb_MidCom`,
// `cb_BackCom`, `cb_ForwardCom`, `cb_CPICom`, `cb_CPIICom`, `cb_CPIDCom`.
enum class ComboFunction { Middle, Backward, Forward, CpiLoop, CpiUp, CpiDown };
constexpr int kComboFunctionCount = 6;

// The items of a combo-bit list ("0x00" .. "0x80").
constexpr std::array<std::uint8_t, 9> kComboBitChoices = {0x00, 0x01, 0x02, 0x04, 0x08,
                                                          0x10, 0x20, 0x40, 0x80};
bool isComboBitChoice(std::uint8_t bit);

// How the code of a menu entry is made.
enum class CodeRule {
    Fixed,         // `code` as it stands
    ComboBit,      // `code` with b3 = the combo bit of ComboFunction `index`
    Aim,           // 05, AIM step - 1, 00, 00
    FireKey,       // the code of fire key `index` (1 to 3)
    ProfileSwitch, // a switch to profile `index` (1 to 3)
    FireMacroKey,  // a macro code pointing at the fire-macro area of the mouse
};

struct MenuEntry
{
    std::string_view name; // the menu entry's control, "Key_Left"
    int tag;
    std::string_view textId; // its display text in the `LanguageTable`
    CodeRule rule;
    ButtonCode code; // Fixed: the code; ComboBit, Aim: the bytes besides the parameter
    int index;       // ComboBit: a ComboFunction; FireKey and ProfileSwitch: 1 to 3
    // When a code is decoded, how many of its leading bytes must equal `code` for it to show this
    // entry's text (Fixed, ComboBit and Aim entries).
    int decodedBytes;
};

// The entries that produce a code, in the order of the menu's code table.
std::span<const MenuEntry> menuEntries();
const MenuEntry* findMenuEntry(int tag);
// The entry of a composed code: the ComboBit entry of a ComboFunction, fire key 1 to 3, the switch
// to profile 1 to 3, the AIM key (index 0) or the fire macro key (index 0).
const MenuEntry& menuEntryFor(CodeRule rule, int index);

// Tags the program itself refers to.
constexpr int kTagLeftKey = 900;
constexpr int kTagLedMode = 1001;
constexpr int kTagKeyOff = 1007; // tag 0 composes the same code

// The entries that open a list or a dialog instead of producing a code themselves.
struct MenuCategory
{
    std::string_view name;
    std::optional<int> tag; // `Key_Assembly` has none
    std::string_view textId;
};
std::span<const MenuCategory> menuCategories();

// A menu entry's caption: " " + the text of "Str200" + " " + the entry's own text.
std::string menuCaption(std::string_view textId, const skin::LanguageTable& language);

// --- Parameters --------------------------------------------------------------------------------

// Setting of one rapid-fire key: `count` clicks (1 to 15) `interval` milliseconds apart (0 to
// 4094), or clicks for as long as the button is held (`continuous`).
struct FireKeySetting
{
    int count = 2;
    std::uint16_t interval = 60;
    bool continuous = false;
    bool operator==(const FireKeySetting&) const = default;
};
constexpr int kFireKeyCount = 3;
constexpr int kMaxFireCount = 15;

// The parameters of profile-switch codes chosen for a combo slot and of the switch rewrites.
struct ProfileSwitchSettings
{
    // `cb_Profile1Color` .. `cb_Profile3Color`: item 0 to 9 = colour 1 to 10, item 10 = fixed colour.
    std::array<int, config::kProfileCount> colourItems{};
    bool returnToZero = false;   // `cb_RTZ` "Enable"
    bool adjustXY = false;       // `cb_AXY` "Enable"
    bool changeColour = false;   // `cb_CC` "Enable"
    std::uint16_t offset = 0x20; // `edt_OffSet`, 12 bits
};
constexpr int kFixedColourItem = 10;
constexpr std::uint16_t kMaxSwitchOffset = 0xFFF;

// Everything `CodeFromMenuTag` reads besides the tag.
struct CodeParameters
{
    std::array<std::uint8_t, kComboFunctionCount> comboBits{}; // each one of kComboBitChoices
    std::uint8_t gunCarryOver = 0;                             // b3 of new gun fire macro codes (any byte)
    int aimStep = 1;                                           // 1 to 12
    std::array<FireKeySetting, kFireKeyCount> fireKeys{{{2, 60}, {4, 120}, {8, 200}}};
    ProfileSwitchSettings profileSwitch;
    bool syncLed = false;                          // LED type "Sync": every switch colour is the fixed colour
    bool comboSlot = false;                        // the menu was opened from a combo-key slot
    std::optional<config::StorageKind> deviceKind; // what the connected mouse reported
};
constexpr int kAimStepCount = 12;

// Accepts a record whose every value is one its control can hold; otherwise a user error naming
// the value.
[[nodiscard]] Status validateParameters(const CodeParameters& parameters);

// The code of the menu entry `tag` composed with `parameters`. Tag 0 is "00000000". Nothing for a
// tag without a code, and nothing for "Fire Macro Key" while no mouse has reported its storage
// kind (such a choice must not be stored). An error when `parameters` is out of range.
[[nodiscard]] Result<std::optional<ButtonCode>> CodeFromMenuTag(int tag, const CodeParameters& parameters);

// --- Composed codes, shared with the rewrites ---------------------------------------------------

// 06, count + 0x0F (+ 0x80 continuous), interval high and low byte.
ButtonCode fireKeyCode(const FireKeySetting& setting);
// Item 0 to 9: 0x00 to 0x90; item 10: 0xF0.
std::uint8_t profileColourByte(int item);
// 07, 0x80 + (target - 1) + flags, colour byte of the target + offset bits 11..8, offset bits 7..0.
ButtonCode profileSwitchCode(int target, const ProfileSwitchSettings& settings, bool fixedColours = false);
// The macro code of the device macro starting at `address`.
ButtonCode macroCode(std::uint16_t address);
// The "Fire Macro Key" code of a mouse with that storage kind.
ButtonCode fireMacroKeyCode(config::StorageKind kind);

// --- Gun names of fire macro codes --------------------------------------------------------------

// A fire macro code names the gun whose first fire macro slot it starts at.
using config::GunPreset;
using config::gunPresets;
using config::kGunCount;

} // namespace tarvik::buttons
