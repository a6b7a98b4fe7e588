#pragma once
// The changes that reach all 36 buttons at once, found by their display texts (`ButtonNameTable`),
// and the switch and parameter states derived from the buttons when the image is shown. Each is a
// pure function: `DataBuf` and the names in, the new `DataBuf` and what must be sent out.

#include "buttons/ButtonCodes.h"
#include "buttons/CodeText.h"
#include "common/Result.h"
#include "config/ConfigFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::skin {
class LanguageTable;
}

namespace tarvik::buttons {

// What a change sends to the mouse, in this order: the Vendor section (resealed, whole), then the
// three Profile sections (`WriteProfiles`), with the Extended section when `extended`.
struct Writes
{
    bool vendorSection = false;
    bool profiles = false;
    bool extended = false;
    bool operator==(const Writes&) const = default;
};

struct Rewrite
{
    config::DataBuf dataBuf;
    Writes writes;
};

// --- Profile switches and fire keys -------------------------------------------------------------

// Every button showing the switch to profile t gets `profileSwitchCode(t, settings)`; with
// `onlyTarget` only the switches to that profile (a change of its colour list). Combo slots are
// left alone. An error for settings out of range.
[[nodiscard]] Result<Rewrite> rewriteProfileSwitches(const config::DataBuf& dataBuf, const ButtonNames& names,
                                                     const skin::LanguageTable& language,
                                                     const ProfileSwitchSettings& settings,
                                                     std::optional<int> onlyTarget = std::nullopt);

// The three fire-key settings into the Extended section and into every button showing fire key k.
[[nodiscard]] Result<Rewrite> rewriteFireKeys(const config::DataBuf& dataBuf, const ButtonNames& names,
                                              const skin::LanguageTable& language,
                                              const std::array<FireKeySetting, kFireKeyCount>& settings);

// `RefreshFireKey`: the settings the buttons of `profile` carry for each fire key, the last
// button of a fire key winning (count from b1's low nibble + 1, continuous from its bit 7, interval
// from b2 b3); a fire key that no button of the profile carries keeps its setting of `shown`.
std::array<FireKeySetting, kFireKeyCount> fireKeysShown(const config::DataBuf& dataBuf,
                                                        const ButtonNames& names,
                                                        const skin::LanguageTable& language, int profile,
                                                        std::array<FireKeySetting, kFireKeyCount> shown);

// `TLRefreshFireKey`: for each fire key the setting of the last button of profiles 1, 2, 3 (in that
// order) carrying it; a fire key that no button carries shows the Extended section's count and
// interval, not continuous. The continue boxes hold these flags.
[[nodiscard]] std::array<FireKeySetting, kFireKeyCount>
fireKeysOfAllProfiles(const config::DataBuf& dataBuf, const ButtonNames& names,
                      const skin::LanguageTable& language);

// What the Advanced page shows and every rapid-fire change starts from: the settings of all
// profiles, then those the current profile's buttons carry (`RefreshFireKey` after
// `TLRefreshFireKey`). A change of one fire key thus rewrites the others as the mouse holds them,
// continue flags included, whichever profile is current.
[[nodiscard]] std::array<FireKeySetting, kFireKeyCount>
fireKeysOfCurrentProfile(const config::DataBuf& dataBuf, const ButtonNames& names,
                         const skin::LanguageTable& language);

// --- Combo switches -----------------------------------------------------------------------------

// The mode switch choices of `cb_ChangeFireFun`: which function switches between office and game
// mode, held (1 to 4) or as a chord with the right key (5, 6).
enum ModeSwitchChoice {
    kNoModeSwitch = 0,
    kPressMiddle,
    kPressCpiLoop,
    kPressCpiUp,
    kPressCpiDown,
    kBackAndRight,
    kForwardAndRight
};
constexpr int kModeSwitchChoiceCount = 7;

// The state behind the eight combo switches.
struct ComboChoices
{
    bool ledModeChord = false;      // `cb_ChangeLEDModeFun`: backward + right key switches the LED mode
    int modeSwitch = kNoModeSwitch; // `cb_ChangeFireFun`
    bool gunFireMode = false;       // `cb_IsGunFireMode`: gun buttons take part in the mode switch
    bool operator==(const ComboChoices&) const = default;
};

struct ComboRewrite
{
    config::DataBuf dataBuf;
    ComboChoices choices; // as the switch images show them afterwards
    Writes writes;
};

// A button takes part in the gun rules when it shows a gun name or "Fire Macro1" .. "Fire Macro10".
bool isGunButtonName(const std::string& name, const skin::LanguageTable& language);

// The last byte a gun gets when it is given to a button: b3 of the last button (profiles 1 to 3,
// buttons 1 to 12) showing a gun name, else 00. It carries the guns' office/game switch bit, never
// the byte of the function the gun replaces.
std::uint8_t gunCarryOver(const config::DataBuf& dataBuf, const ButtonNames& names,
                          const skin::LanguageTable& language);

// `cb_ChangeLEDModeFunChange` with `ledModeChord` as chosen: slot 2 and every "Backward" button.
// Turning the chord on ends a mode switch that needs the backward or forward chord.
[[nodiscard]] Result<ComboRewrite> applyLedModeChord(const config::DataBuf& dataBuf, const ButtonNames& names,
                                                     const skin::LanguageTable& language,
                                                     ComboChoices choices, std::uint8_t offset);

// `cb_ChangeFireFunChange` with `modeSwitch` as chosen: slots 2 and 4, the six combo functions and
// the gun buttons. `offset` is the low byte of `edt_OffSet`, the last byte of the switch action.
[[nodiscard]] Result<ComboRewrite> applyModeSwitch(const config::DataBuf& dataBuf, const ButtonNames& names,
                                                   const skin::LanguageTable& language, ComboChoices choices,
                                                   std::uint8_t offset);

// `cb_IsGunFireModeClick` with `gunFireMode` as chosen: the combo bit of every gun button.
[[nodiscard]] Result<ComboRewrite> applyGunFireMode(const config::DataBuf& dataBuf, const ButtonNames& names,
                                                    const skin::LanguageTable& language,
                                                    ComboChoices choices);

// A click on key-page switch 1 to 8 while profile 1 to 3 is shown. Nothing when the switch's
// trigger function is on no button of that profile (switch 8: profile 2 only).
[[nodiscard]] Result<std::optional<ComboRewrite>>
clickComboSwitch(int switchNumber, int profile, const config::DataBuf& dataBuf, const ButtonNames& names,
                 const skin::LanguageTable& language, ComboChoices choices, std::uint8_t offset);

// `TLRefreshComboEn`: the six combo functions get their plain code with the chosen bit as b3, gun
// buttons keep their first three bytes and get `gunBit`.
[[nodiscard]] Result<Rewrite> applyComboBits(const config::DataBuf& dataBuf, const ButtonNames& names,
                                             const skin::LanguageTable& language,
                                             const std::array<std::uint8_t, kComboFunctionCount>& bits,
                                             std::uint8_t gunBit);

// The switch state the image holds (`TLRefreshLEDModeFun`, `TLRefreshFireFun`); `previous` gives
// the gun box where the image leaves it open.
ComboChoices deriveComboChoices(const config::DataBuf& dataBuf, const ButtonNames& names,
                                const skin::LanguageTable& language, const ComboChoices& previous);

// `RefreshFireFun`: the combo-bit lists that buttons of the image select and the gun carry-over
// byte, into a copy of `current`; lists no button selects keep their value.
CodeParameters deriveComboParameters(const config::DataBuf& dataBuf, const ButtonNames& names,
                                     const skin::LanguageTable& language, CodeParameters current);

// --- AIM key ------------------------------------------------------------------------------------

// `SettingAIMKey`: every AIM button gets step 1 to 12. Nothing when no button shows the AIM key
// (the caller resets the step and asks the user to choose one).
[[nodiscard]] Result<std::optional<Rewrite>> rewriteAimStep(const config::DataBuf& dataBuf,
                                                            const ButtonNames& names,
                                                            const skin::LanguageTable& language, int step);

// The AIM step the image shows for `profile` (all profiles without one): the step of the last AIM
// button with a step 0 to 11, 1 when there is no AIM button, nothing (keep what is shown) when
// the AIM buttons carry no valid step.
std::optional<int> aimStepShown(const config::DataBuf& dataBuf, const ButtonNames& names,
                                const skin::LanguageTable& language, std::optional<int> profile);

// --- Device macros ------------------------------------------------------------------------------

// A device macro's start address before a change of the mouse's macros, and after it (nothing
// when the macro was deleted).
struct MacroMove
{
    std::uint16_t from = 0;
    std::optional<std::uint16_t> to;
};

// After macros were added or deleted: every button (all three profiles) whose code plays a moved
// macro (class 10 at its old start address) plays it at its new address, or becomes the left key
// when it was deleted. Buttons are found by their codes, never by their captions, so a button of
// another function keeps it whatever a macro is named.
Rewrite followMacroMoves(const config::DataBuf& dataBuf, std::span<const MacroMove> moves);

} // namespace tarvik::buttons
