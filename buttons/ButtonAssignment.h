#pragma once
// Giving one button of one profile a new function: the menu entry, captured key or device macro
// becomes a code and a display text, the left-key guard decides whether it may, and the code goes
// into the profile section. The window's menu and `tarvikctl buttons set` share these functions.

#include "buttons/ButtonCodes.h"
#include "buttons/ButtonMenu.h"
#include "buttons/ButtonRewrites.h"
#include "buttons/CodeText.h"
#include "common/Result.h"
#include "config/ConfigFields.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::skin {
class LanguageTable;
}

namespace tarvik::buttons {

// The two forms of the left-key guard, which keeps profile 1 from losing its last left key.
enum class LeftKeyGuard {
    // A menu entry: refused in profile 1 when, after the change, no button of the profile shows the
    // left key. The profiles are written all the same.
    AfterChange,
    // "User-defined": nothing happens in profile 1 when the button is the only left key.
    OnlyLeftKeyInProfile1,
    // A device macro: nothing happens when the button is the only left key of its profile, in any
    // profile.
    OnlyLeftKey,
    // The engineer page's button tables: every choice is taken.
    None,
};

// A new function for a button.
struct ButtonChoice
{
    config::ButtonCode code{};
    std::string text; // what the button's label shows
    LeftKeyGuard guard = LeftKeyGuard::AfterChange;
};

struct Assignment
{
    Rewrite rewrite;      // the new `DataBuf` and the writes to send
    bool refused = false; // the guard kept the button as it was
};

// Whether the guard of `choice` keeps button `button` of `profile` as it is.
bool leftKeyGuardRefuses(const ButtonNames& names, const skin::LanguageTable& language, int profile,
                         int button, const ButtonChoice& choice);

// Button `button` (1..12) of profile `profile` (1..3) gets `choice` unless the guard refuses;
// `names` are the display texts the buttons show now. A refused menu entry leaves `DataBuf` as it
// is but still writes the profiles; the other refusals write nothing.
[[nodiscard]] Result<Assignment> assignButton(const config::DataBuf& dataBuf, const ButtonNames& names,
                                              const skin::LanguageTable& language, int profile, int button,
                                              const ButtonChoice& choice);

// The choice of menu entry `tag`: its code composed with `parameters` and its text. Nothing for an
// entry without a code (and for "Fire Macro Key" while no mouse has reported its storage kind).
[[nodiscard]] Result<std::optional<ButtonChoice>> menuChoice(int tag, const CodeParameters& parameters,
                                                             const skin::LanguageTable& language);

// Combo-key slot `slot` (1 to 9) of the engineer page gets `choice`: its code into the Vendor
// section, to be sent as one quad register write at the slot's address (`sendComboSlot`), then the
// Profile sections. There is no left-key guard, and the Vendor section's check byte is left as it is.
[[nodiscard]] Result<Rewrite> assignComboSlot(const config::DataBuf& dataBuf, int slot, const ButtonChoice& choice);

// Entry `entry` (1 to 10) of the gun-key code list ("Fire Macro.bin", the menu's `LB_Script`): its
// stored code, shown as "Fire Macro" + entry. A user error for an empty or missing entry.
[[nodiscard]] Result<ButtonChoice> gunKeyChoice(std::span<const ButtonCode> codes, int entry);

// The choice of a keyboard code from the key capture dialog.
ButtonChoice capturedChoice(std::string text, const config::ButtonCode& code);

// The choice of device macro `index` of `macros` (the device macro list).
[[nodiscard]] Result<ButtonChoice> macroChoice(std::span<const DeviceMacro> macros, std::size_t index);

// The parameters of new codes as the image sets them when it is shown: the combo bits and gun byte
// its buttons carry, the fire keys of the Extended section with the continue flags of their
// buttons, the AIM step of its AIM buttons, and the mouse's storage kind.
CodeParameters parametersOfImage(const config::DataBuf& dataBuf, const DisplayContext& context);

// A function as a person names it on the command line: a menu entry's text as the window shows it
// (any letter case), "key:NAME[+NAME][+MODIFIER...]" with key names of the key table and the
// modifiers Ctrl, Shift, Alt, Win, or "macro:NAME" for the device macro of that name (the last one
// of that name, as the window's list finds it). Menu entries must be reachable from the page of
// `profile` as the window cuts its menu (the profile panel as the profile-1 page sets it). A user
// error explains any other text, and the entries that open a list, a dialog or a page.
[[nodiscard]] Result<ButtonChoice> choiceFromText(std::string_view function, int profile,
                                                  const MenuOptions& options,
                                                  const CodeParameters& parameters,
                                                  const DisplayContext& context);

// `choiceFromText` for a combo-key slot: the entries the engineer page's menu reaches, and also
// "Fire Macro" + N for entry N of the gun-key code list in `context`.
[[nodiscard]] Result<ButtonChoice> comboChoiceFromText(std::string_view function, const MenuOptions& options,
                                                       const CodeParameters& parameters,
                                                       const DisplayContext& context);

// The menu entry (by its control name) whose text is `text` in `language`, any letter case.
std::optional<std::string_view> menuEntryNamed(std::string_view text, const skin::LanguageTable& language);

} // namespace tarvik::buttons
