#pragma once
// `CodeDisplayText`: the text a button shows for its code, in the current language, and the
// `ButtonNameTable` built from it.

#include "buttons/ButtonCodes.h"
#include "config/ConfigFields.h"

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

// English name of a HID keyboard usage (`UsageNameTable`); empty for a usage without one.
std::string_view usageName(std::uint8_t usage);

// A macro in the mouse: where its steps start and its name as the device macro list shows it.
struct DeviceMacro
{
    std::uint16_t address = 0;
    std::string name;
};

// What decoding a code depends on besides the code.
struct DisplayContext
{
    const skin::LanguageTable& language;
    // Count and interval of the three fire keys (the continue flag is not compared).
    std::array<FireKeySetting, kFireKeyCount> fireKeys{};
    // The stored codes 1 to 10 of "Fire Macro.bin" when that file was found.
    std::optional<std::span<const ButtonCode>> fireMacroFile;
    // The macros in the mouse, one per slot in use, in slot order (list item = slot number).
    std::span<const DeviceMacro> deviceMacros;
    // The storage kind the mouse reported; without one no macro code is named.
    std::optional<config::StorageKind> deviceKind;
};

// What showing a code changes besides the text; the caller applies it (unless its box guard is
// set, for the continue box).
struct ContinueBoxState
{
    int fireKey = 1; // 1 to 3: `cb_Fire1Continue` .. `cb_Fire3Continue`
    bool checked = false;
};
struct ProfileColourChoice
{
    int profile = 1; // 1 to 3: `cb_Profile1Color` .. `cb_Profile3Color`
    int item = 0;    // 0 to 10
};
struct CodeText
{
    std::string text; // empty for a code this program does not know
    std::optional<ContinueBoxState> continueBox;
    std::optional<ProfileColourChoice> profileColour;
};

// The display text of any four bytes; never fails.
CodeText CodeDisplayText(const ButtonCode& code, const DisplayContext& context);

// The text of a fire macro code that "Fire Macro.bin" lists: "Fire Macro" + its number.
std::string fireMacroListText(int number);

// `ButtonNameTable` beside the texts of the nine combo slots, built from `DataBuf` through
// `CodeDisplayText` (side effects dropped).
struct ButtonNames
{
    std::array<std::array<std::string, config::kButtonCount>, config::kProfileCount> buttons;
    std::array<std::string, config::kComboKeyCount> comboSlots;

    const std::string& button(int profile, int button) const
    {
        return buttons[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
    }
    const std::string& comboSlot(int k) const { return comboSlots[static_cast<std::size_t>(k - 1)]; }
};
ButtonNames buttonNames(const config::DataBuf& dataBuf, const DisplayContext& context);

} // namespace tarvik::buttons
