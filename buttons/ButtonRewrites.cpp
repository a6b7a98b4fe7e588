/*
 * Rewrites the button codes in an image's data buffer to match settings, and picks the buttons by
 * the text they show rather than by their stored codes. Each rewrite starts a Rewrite or
 * ComboRewrite from the buffer with a Writes value. It then walks profiles 1 to 3 and buttons 1 to
 * 12 through forEachButton, matches each button name against a language text with shows, and
 * writes new codes into the result's own buffer. The combo rewrites share the ModeSwitch table,
 * slots 2 and 4 and the backward chord bit. slotAction, comboBitFor and gunBitFor derive slot
 * states and button bits from one ComboChoices, and deriveComboChoices and deriveComboParameters
 * read those choices back from a buffer.
 */
#include "buttons/ButtonRewrites.h"

#include "buttons/ButtonReport.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>

namespace tarvik::buttons {

namespace {

using config::DataBuf;
using config::kButtonCount;
using config::kProfileCount;
using skin::LanguageTable;

// A button shows a function when its display text is the function's text; a text missing from the
// language table names no function (else every unknown code would match it).
bool shows(const std::string& name, std::string_view textId, const LanguageTable& language)
{
    const std::string& text = language.Text(textId);
    return !text.empty() && name == text;
}

ButtonCode codeAt(const DataBuf& dataBuf, int profile, int button)
{
    return config::readCode(dataBuf, config::buttonOffset(profile, button));
}

void setCode(DataBuf& dataBuf, int profile, int button, const ButtonCode& code)
{
    config::writeCode(dataBuf, config::buttonOffset(profile, button), code);
}

void setSlot(DataBuf& dataBuf, int slot, const ButtonCode& code)
{
    config::writeCode(dataBuf, config::comboKeyOffset(slot), code);
}

// Calls f(profile, button) for profiles 1 to 3, buttons 1 to 12, in that order.
template <class F>
void forEachButton(F f)
{
    for (int p = 1; p <= kProfileCount; ++p)
        for (int n = 1; n <= kButtonCount; ++n)
            f(p, n);
}

const MenuEntry& comboEntry(ComboFunction function)
{
    return menuEntryFor(CodeRule::ComboBit, static_cast<int>(function));
}

// The combo function a button shows, if any.
std::optional<ComboFunction> comboFunctionShown(const std::string& name, const LanguageTable& language)
{
    for (int f = 0; f < kComboFunctionCount; ++f)
        if (shows(name, comboEntry(static_cast<ComboFunction>(f)).textId, language))
            return static_cast<ComboFunction>(f);
    return std::nullopt;
}

// Only byte 3, the combo bit, changes; bytes 0 to 2 keep the function's own code.
ButtonCode withComboBit(ButtonCode code, std::uint8_t bit)
{
    code[3] = bit;
    return code;
}

// Mode switch choices 1 to 6: the combo slot that holds the switch action, the function that
// triggers it and the combo bit that marks the trigger.
struct ModeSwitch
{
    int slot;
    ComboFunction trigger;
    std::uint8_t bit;
};
// Entry i holds choice i+1. Choices 1 to 4 put their action in slot 4 with bit 0x08, and choices 5
// and 6 use slot 2 and bit 0x02, which are also the chord's slot and bit.
constexpr std::array<ModeSwitch, kModeSwitchChoiceCount - 1> kModeSwitches{{
    {4, ComboFunction::Middle, 0x08},
    {4, ComboFunction::CpiLoop, 0x08},
    {4, ComboFunction::CpiUp, 0x08},
    {4, ComboFunction::CpiDown, 0x08},
    {2, ComboFunction::Backward, 0x02},
    {2, ComboFunction::Forward, 0x02},
}};
// Out-of-range choices and the no-switch choice give null; choice 5, for example, gives
// kModeSwitches[4], Backward in slot 2.
const ModeSwitch* modeSwitch(int choice)
{
    return choice > kNoModeSwitch && choice < kModeSwitchChoiceCount
               ? &kModeSwitches[static_cast<std::size_t>(choice - 1)]
               : nullptr;
}

// The LED-mode chord: backward + right key, its action in slot 2.
constexpr int kChordSlot = 2;
// Slot 4 holds the action of mode switch choices 1 to 4.
constexpr int kHoldSlot = 4;
constexpr ComboFunction kLedChordTrigger = ComboFunction::Backward;
constexpr std::uint8_t kChordBit = 0x02;
// In clickComboSwitch, switch 8 toggles gun fire mode, and switches 1 to 7 are the chord and the
// six mode switches.
constexpr int kGunSwitch = 8;
constexpr int kGunProfile = 2; // gun buttons are assigned in the game mode only
// An all-zero code is written to a slot that no choice uses.
constexpr ButtonCode kNoAction{};

// The action of a mode switch: to game mode, returning to zero, changing to the fixed colour.
ButtonCode modeSwitchAction(std::uint8_t offset)
{
    // Apart from colour item 1 and the three flags, the settings keep their defaults; the code
    // targets profile 2 and carries the caller's offset.
    ProfileSwitchSettings settings;
    settings.colourItems[1] = kFixedColourItem;
    settings.returnToZero = true;
    settings.changeColour = true;
    settings.offset = offset;
    return profileSwitchCode(2, settings);
}

// The state of combo slot `slot` and the combo bit of `function` that `choices` call for. Slot 2 and
// the backward bit serve the LED-mode chord unless a chord mode switch holds them.
ButtonCode slotAction(int slot, const ComboChoices& choices, std::uint8_t offset)
{
    // A mode switch goes first: if choice 5 and the chord are both set, slot 2 gets the switch
    // action and not the LED-mode entry's code.
    if (const ModeSwitch* mode = modeSwitch(choices.modeSwitch); mode && mode->slot == slot)
        return modeSwitchAction(offset);
    if (slot == kChordSlot && choices.ledModeChord)
        return findMenuEntry(kTagLedMode)->code;
    return kNoAction;
}

std::uint8_t comboBitFor(ComboFunction function, const ComboChoices& choices)
{
    // A function that triggers the chosen mode switch gets that switch's bit, so choice 2 gives
    // CpiLoop buttons 0x08. Backward gets the chord bit 0x02 only when no mode switch claims it.
    if (const ModeSwitch* mode = modeSwitch(choices.modeSwitch); mode && mode->trigger == function)
        return mode->bit;
    if (function == kLedChordTrigger && choices.ledModeChord)
        return kChordBit;
    return 0x00;
}

std::uint8_t gunBitFor(const ComboChoices& choices)
{
    const ModeSwitch* mode = modeSwitch(choices.modeSwitch);
    // Gun buttons get the chosen switch's bit only while gun fire mode is on; with no mode switch
    // they get 0 even if gun fire mode is on.
    return choices.gunFireMode && mode ? mode->bit : 0x00;
}

Status validateChoices(const ComboChoices& choices)
{
    // Only the mode switch number is range-checked; the two flags need no check.
    if (choices.modeSwitch < kNoModeSwitch || choices.modeSwitch >= kModeSwitchChoiceCount)
        return userError("The mode switch choice is " + std::to_string(choices.modeSwitch) +
                         "; it must be from 0 to 6.");
    return Done{};
}

Status validateSwitchSettings(const ProfileSwitchSettings& settings)
{
    // The switch settings are checked through the general parameter validation, with every other
    // parameter at its default.
    CodeParameters parameters;
    parameters.profileSwitch = settings;
    return validateParameters(parameters);
}

// The gun buttons (of `onlyProfile`, or all) get b3 = `bit`.
void setGunBits(DataBuf& dataBuf, const ButtonNames& names, const LanguageTable& language, std::uint8_t bit,
                std::optional<int> onlyProfile = std::nullopt)
{
    // Without onlyProfile, gun buttons of every profile are written; each gun code keeps its bytes
    // 0 to 2.
    forEachButton([&](int p, int n) {
        if ((!onlyProfile || p == *onlyProfile) && isGunButtonName(names.button(p, n), language))
            setCode(dataBuf, p, n, withComboBit(codeAt(dataBuf, p, n), bit));
    });
}

bool profileShows(const ButtonNames& names, int profile, const auto& predicate)
{
    // Profiles count from 1 and rows of names from 0; the result is true when any button name of
    // the profile satisfies the predicate.
    const auto& row = names.buttons[static_cast<std::size_t>(profile - 1)];
    return std::ranges::any_of(row, predicate);
}

constexpr Writes kProfilesOnly{false, true, false};
constexpr Writes kVendorAndProfiles{true, true, false};

} // namespace

Result<Rewrite> rewriteProfileSwitches(const DataBuf& dataBuf, const ButtonNames& names,
                                       const LanguageTable& language, const ProfileSwitchSettings& settings,
                                       std::optional<int> onlyTarget)
{
    if (Status valid = validateSwitchSettings(settings); !valid)
        return valid.error();
    // A target outside 1 to 3 is refused before anything is written; with no target, every
    // profile-switch button is rewritten.
    if (onlyTarget && (*onlyTarget < 1 || *onlyTarget > kProfileCount))
        return userError("The profile is " + std::to_string(*onlyTarget) + "; it must be from 1 to 3.");
    Rewrite result{dataBuf, kProfilesOnly};
    forEachButton([&](int p, int n) {
        // Each button is tested against every target's text, and the code written is built for the
        // matching target t, not for the profile p the button sits in.
        for (int t = 1; t <= kProfileCount; ++t) {
            if ((!onlyTarget || t == *onlyTarget) &&
                shows(names.button(p, n), menuEntryFor(CodeRule::ProfileSwitch, t).textId, language))
                setCode(result.dataBuf, p, n, profileSwitchCode(t, settings));
        }
    });
    return result;
}

Result<Rewrite> rewriteFireKeys(const DataBuf& dataBuf, const ButtonNames& names,
                                const LanguageTable& language,
                                const std::array<FireKeySetting, kFireKeyCount>& settings)
{
    CodeParameters parameters;
    parameters.fireKeys = settings;
    if (Status valid = validateParameters(parameters); !valid)
        return valid.error();
    // Unlike the profile-only rewrites, this sets the third write flag, because the stored
    // rapid-fire values change along with the button codes.
    Rewrite result{dataBuf, {false, true, true}};
    for (int k = 1; k <= kFireKeyCount; ++k) {
        const FireKeySetting& setting = settings[static_cast<std::size_t>(k - 1)];
        // When storing key k fails, its error is returned and the rewrite is dropped; the earlier
        // keys were changed only in the result's buffer.
        if (Status stored = config::setRapidFire(result.dataBuf, k, {setting.count, setting.interval});
            !stored)
            return stored.error();
        forEachButton([&](int p, int n) {
            if (shows(names.button(p, n), menuEntryFor(CodeRule::FireKey, k).textId, language))
                setCode(result.dataBuf, p, n, fireKeyCode(setting));
        });
    }
    return result;
}

std::array<FireKeySetting, kFireKeyCount> fireKeysShown(const DataBuf& dataBuf, const ButtonNames& names,
                                                        const LanguageTable& language, int profile,
                                                        std::array<FireKeySetting, kFireKeyCount> shown)
{
    for (int k = 1; k <= kFireKeyCount; ++k) {
        const std::string_view textId = menuEntryFor(CodeRule::FireKey, k).textId;
        // Keys that no button of `profile` shows keep their incoming values; when several buttons
        // show a key, the last one wins.
        for (int n = 1; n <= kButtonCount; ++n) {
            if (!shows(names.button(profile, n), textId, language))
                continue;
            const ButtonCode code = codeAt(dataBuf, profile, n);
            // The count is the low nibble of byte 1 plus one, the interval is bytes 2 and 3 high
            // byte first, and the flag is bit 0x80 of byte 1. For example, 0x83, 0x01, 0x2C give
            // count 4, interval 300 and the flag set.
            shown[static_cast<std::size_t>(k - 1)] = {(code[1] & 0x0F) + 1,
                                                      static_cast<std::uint16_t>(code[2] << 8 | code[3]),
                                                      (code[1] & 0x80) != 0};
        }
    }
    return shown;
}

std::array<FireKeySetting, kFireKeyCount>
fireKeysOfAllProfiles(const DataBuf& dataBuf, const ButtonNames& names, const LanguageTable& language)
{
    // The stored rapid-fire values come first, and then profiles 1 to 3 overwrite them in turn, so
    // a key shown in profile 3 takes that profile's code.
    auto shown = fireKeySettings(dataBuf);
    for (int profile = 1; profile <= kProfileCount; ++profile)
        shown = fireKeysShown(dataBuf, names, language, profile, shown);
    return shown;
}

std::array<FireKeySetting, kFireKeyCount>
fireKeysOfCurrentProfile(const DataBuf& dataBuf, const ButtonNames& names, const LanguageTable& language)
{
    const auto all = fireKeysOfAllProfiles(dataBuf, names, language);
    // The stored nibble counts from 0; a value that gives no profile from 1 to 3 falls back to the
    // all-profiles result.
    const int profile = config::currentProfileNibble(dataBuf) + 1;
    if (profile < 1 || profile > kProfileCount)
        return all;
    // Applying the current profile again on top makes its buttons win over those of later
    // profiles.
    return fireKeysShown(dataBuf, names, language, profile, all);
}

bool isGunButtonName(const std::string& name, const LanguageTable& language)
{
    for (const GunPreset& gun : gunPresets())
        if (shows(name, gun.nameId, language))
            return true;
    // Besides the gun presets' language texts, the texts of fire macro list entries 1 to 10 also
    // mark gun buttons, and they are compared as given.
    for (int i = 1; i <= 10; ++i)
        if (name == fireMacroListText(i))
            return true;
    return false;
}

Result<ComboRewrite> applyLedModeChord(const DataBuf& dataBuf, const ButtonNames& names,
                                       const LanguageTable& language, ComboChoices choices,
                                       std::uint8_t offset)
{
    if (Status valid = validateChoices(choices); !valid)
        return valid.error();
    // Turning the chord on drops a mode switch choice 5 or 6, because those would use slot 2;
    // applyModeSwitch does the reverse.
    if (const ModeSwitch* mode = modeSwitch(choices.modeSwitch);
        choices.ledModeChord && mode && mode->slot == kChordSlot)
        choices.modeSwitch = kNoModeSwitch; // the chord cannot do both
    ComboRewrite result{dataBuf, choices, kVendorAndProfiles};
    // Only slot 2 is written here; slot 4 and the non-backward buttons keep their codes.
    setSlot(result.dataBuf, kChordSlot, slotAction(kChordSlot, choices, offset));
    // Backward buttons get bit 0x02 when the chord is on, 0x02 as well when choice 5 is left on
    // with the chord off, and 0 otherwise.
    const ButtonCode backward =
        withComboBit(comboEntry(kLedChordTrigger).code, comboBitFor(kLedChordTrigger, choices));
    forEachButton([&](int p, int n) {
        if (shows(names.button(p, n), comboEntry(kLedChordTrigger).textId, language))
            setCode(result.dataBuf, p, n, backward);
    });
    return result;
}

Result<ComboRewrite> applyModeSwitch(const DataBuf& dataBuf, const ButtonNames& names,
                                     const LanguageTable& language, ComboChoices choices, std::uint8_t offset)
{
    if (Status valid = validateChoices(choices); !valid)
        return valid.error();
    // A slot-2 mode switch turns the chord off so that slotAction writes the switch action into
    // slot 2.
    if (const ModeSwitch* mode = modeSwitch(choices.modeSwitch); mode && mode->slot == kChordSlot)
        choices.ledModeChord = false;
    ComboRewrite result{dataBuf, choices, kVendorAndProfiles};
    // Both slots are rewritten so that a slot the old choice used gets cleared or handed back to
    // the chord. Moving from choice 1 to choice 5, for example, clears slot 4 and puts the switch
    // action in slot 2.
    for (int slot : {kChordSlot, kHoldSlot})
        setSlot(result.dataBuf, slot, slotAction(slot, choices, offset));
    forEachButton([&](int p, int n) {
        // Every combo-function button is rewritten, not only the trigger, so a former trigger
        // loses its bit.
        if (const auto function = comboFunctionShown(names.button(p, n), language))
            setCode(result.dataBuf, p, n,
                    withComboBit(comboEntry(*function).code, comboBitFor(*function, choices)));
    });
    setGunBits(result.dataBuf, names, language, gunBitFor(choices));
    return result;
}

Result<ComboRewrite> applyGunFireMode(const DataBuf& dataBuf, const ButtonNames& names,
                                      const LanguageTable& language, ComboChoices choices)
{
    if (Status valid = validateChoices(choices); !valid)
        return valid.error();
    ComboRewrite result{dataBuf, choices, kVendorAndProfiles};
    setGunBits(result.dataBuf, names, language, gunBitFor(choices));
    return result;
}

Result<std::optional<ComboRewrite>> clickComboSwitch(int switchNumber, int profile, const DataBuf& dataBuf,
                                                     const ButtonNames& names, const LanguageTable& language,
                                                     ComboChoices choices, std::uint8_t offset)
{
    if (switchNumber < 1 || switchNumber > kGunSwitch)
        return userError("The switch is " + std::to_string(switchNumber) + "; it must be from 1 to 8.");
    if (profile < 1 || profile > kProfileCount)
        return userError("The profile is " + std::to_string(profile) + "; it must be from 1 to 3.");
    if (Status valid = validateChoices(choices); !valid)
        return valid.error();
    using Outcome = std::optional<ComboRewrite>;

    // The gun switch works only on the game-mode page and only when some game-mode button is a gun
    // button; in any other case the empty optional reports that nothing changed.
    if (switchNumber == kGunSwitch) {
        const auto isGun = [&](const std::string& name) { return isGunButtonName(name, language); };
        if (profile != kGunProfile || !profileShows(names, kGunProfile, isGun))
            return Outcome{};
        choices.gunFireMode = !choices.gunFireMode;
        ComboRewrite result{dataBuf, choices, kVendorAndProfiles};
        // Only profile 2's gun buttons get the new bit here, whereas applyModeSwitch and
        // applyGunFireMode write every profile.
        setGunBits(result.dataBuf, names, language, gunBitFor(choices), kGunProfile);
        return Outcome{result};
    }

    // Switch 1 is the LED-mode chord, switches 2 to 7 are mode switch choices 1 to 6.
    const ComboFunction trigger = switchNumber == 1
                                      ? kLedChordTrigger
                                      : kModeSwitches[static_cast<std::size_t>(switchNumber - 2)].trigger;
    const auto showsTrigger = [&](const std::string& name) {
        return shows(name, comboEntry(trigger).textId, language);
    };
    // A switch whose trigger no button of this profile shows does nothing; switch 6, for example,
    // needs a Backward button.
    if (!profileShows(names, profile, showsTrigger))
        return Outcome{};
    Result<ComboRewrite> applied = [&] {
        if (switchNumber == 1) {
            choices.ledModeChord = !choices.ledModeChord;
            return applyLedModeChord(dataBuf, names, language, choices, offset);
        }
        const int choice = switchNumber - 1;
        // Clicking the switch of the current choice clears it, and any other switch replaces it;
        // switch 3 sets choice 2, and clicking it again clears it.
        choices.modeSwitch = choices.modeSwitch == choice ? kNoModeSwitch : choice;
        return applyModeSwitch(dataBuf, names, language, choices, offset);
    }();
    if (!applied)
        return applied.error();
    return Outcome{std::move(applied).value()};
}

Result<Rewrite> applyComboBits(const DataBuf& dataBuf, const ButtonNames& names,
                               const LanguageTable& language,
                               const std::array<std::uint8_t, kComboFunctionCount>& bits, std::uint8_t gunBit)
{
    // Each function's bit and the gun bit must pass isComboBitChoice before anything is written.
    for (std::uint8_t bit : bits)
        if (!isComboBitChoice(bit))
            return userError("The combo bit " + std::to_string(bit) +
                             " is not 0 or one of the bits 0x01 to 0x80.");
    if (!isComboBitChoice(gunBit))
        return userError("The gun combo bit " + std::to_string(gunBit) +
                         " is not 0 or one of the bits 0x01 to 0x80.");
    Rewrite result{dataBuf, kProfilesOnly};
    forEachButton([&](int p, int n) {
        // Bits are indexed by the combo function the button shows; unlike applyModeSwitch, no slot
        // is written.
        if (const auto function = comboFunctionShown(names.button(p, n), language))
            setCode(result.dataBuf, p, n,
                    withComboBit(comboEntry(*function).code, bits[static_cast<std::size_t>(*function)]));
    });
    setGunBits(result.dataBuf, names, language, gunBit);
    return result;
}

ComboChoices deriveComboChoices(const DataBuf& dataBuf, const ButtonNames& names,
                                const LanguageTable& language, const ComboChoices& previous)
{
    const std::string_view gameMode = menuEntryFor(CodeRule::ProfileSwitch, 2).textId;
    const std::string_view ledMode = findMenuEntry(kTagLedMode)->textId;
    const auto slotShows = [&](int slot, std::string_view textId) {
        return shows(names.comboSlot(slot), textId, language);
    };
    // The chord and the mode switch start off and are rebuilt from the buffer; gun fire mode
    // starts from the previous choices and only gun buttons change it.
    ComboChoices choices{false, kNoModeSwitch, previous.gunFireMode};
    forEachButton([&](int p, int n) {
        const std::string& name = names.button(p, n);
        const std::uint8_t bit = codeAt(dataBuf, p, n)[3];
        const auto function = comboFunctionShown(name, language);
        // The chord counts as on when a backward button carries 0x02 and slot 2 shows the LED-mode
        // text.
        if (function == kLedChordTrigger && bit == kChordBit && slotShows(kChordSlot, ledMode))
            choices.ledModeChord = true;
        // The last match wins: a Backward button with 0x02, while slot 2 shows game mode, gives
        // choice 5, and a later Forward button with 0x02 gives choice 6.
        for (int choice = 1; choice < kModeSwitchChoiceCount; ++choice) {
            const ModeSwitch& mode = kModeSwitches[static_cast<std::size_t>(choice - 1)];
            if (function == mode.trigger && bit == mode.bit && slotShows(mode.slot, gameMode))
                choices.modeSwitch = choice;
        }
        if (isGunButtonName(name, language)) {
            // A gun button with a non-zero bit, while slot 2 or 4 shows game mode, turns gun fire
            // mode on; otherwise a zero bit or any profile-1 gun button turns it off, so the last
            // gun button decides.
            if (bit != 0 && (slotShows(kChordSlot, gameMode) || slotShows(kHoldSlot, gameMode)))
                choices.gunFireMode = true;
            else if (bit == 0 || p == 1)
                choices.gunFireMode = false;
        }
    });
    return choices;
}

CodeParameters deriveComboParameters(const DataBuf& dataBuf, const ButtonNames& names,
                                     const LanguageTable& language, CodeParameters current)
{
    current.gunCarryOver = gunCarryOver(dataBuf, names, language);
    forEachButton([&](int p, int n) {
        const std::uint8_t bit = codeAt(dataBuf, p, n)[3];
        if (const auto function = comboFunctionShown(names.button(p, n), language)) {
            // A function's combo bit is taken only when it equals the bit of a mode switch that
            // function triggers; all other bits keep their current value.
            for (const ModeSwitch& mode : kModeSwitches)
                if (mode.trigger == *function && bit == mode.bit)
                    current.comboBits[static_cast<std::size_t>(*function)] = bit;
        }
    });
    return current;
}

std::uint8_t gunCarryOver(const DataBuf& dataBuf, const ButtonNames& names, const LanguageTable& language)
{
    // The result is zero when no button is a gun button, and otherwise byte 3 of the last gun
    // button in profile and button order.
    std::uint8_t carried = 0x00;
    forEachButton([&](int p, int n) {
        if (isGunButtonName(names.button(p, n), language))
            carried = codeAt(dataBuf, p, n)[3];
    });
    return carried;
}

Result<std::optional<Rewrite>> rewriteAimStep(const DataBuf& dataBuf, const ButtonNames& names,
                                              const LanguageTable& language, int step)
{
    if (step < 1 || step > kAimStepCount)
        return userError("The AIM step is " + std::to_string(step) + "; it must be from 1 to 12.");
    const MenuEntry& aim = menuEntryFor(CodeRule::Aim, 0);
    ButtonCode code = aim.code;
    // Byte 1 holds the step minus one, so step 5 writes 4.
    code[1] = static_cast<std::uint8_t>(step - 1);
    Rewrite result{dataBuf, kProfilesOnly};
    bool found = false;
    forEachButton([&](int p, int n) {
        if (shows(names.button(p, n), aim.textId, language)) {
            setCode(result.dataBuf, p, n, code);
            found = true;
        }
    });
    // With no AIM button there is no rewrite, which tells the caller that nothing changed.
    return found ? std::optional<Rewrite>{result} : std::nullopt;
}

std::optional<int> aimStepShown(const DataBuf& dataBuf, const ButtonNames& names,
                                const LanguageTable& language, std::optional<int> profile)
{
    const std::string_view aimText = menuEntryFor(CodeRule::Aim, 0).textId;
    bool anyAim = false;
    std::optional<int> step;
    forEachButton([&](int p, int n) {
        if ((profile && p != *profile) || !shows(names.button(p, n), aimText, language))
            return;
        anyAim = true;
        const int stored = codeAt(dataBuf, p, n)[1];
        // A stored byte of kAimStepCount or more is skipped, but the button still counts as AIM;
        // if every AIM button is skipped this way the result is empty, while having no AIM button
        // at all gives step 1.
        if (stored < kAimStepCount)
            step = stored + 1;
    });
    return anyAim ? step : std::optional<int>{1};
}

Rewrite followMacroMoves(const DataBuf& dataBuf, std::span<const MacroMove> moves)
{
    Rewrite result{dataBuf, kProfilesOnly};
    forEachButton([&](int p, int n) {
        const ButtonCode code = codeAt(dataBuf, p, n);
        // Only macro-class codes point at a macro, and their address is bytes 1 and 2 high byte
        // first.
        if (code[0] != kMacroClass)
            return;
        const auto address = static_cast<std::uint16_t>(code[1] << 8 | code[2]);
        // Codes are read from the input buffer, so a button moved from A to B is not moved again
        // by a later B-to-C move; the first move whose `from` matches applies.
        const auto move = std::ranges::find(moves, address, &MacroMove::from);
        if (move != moves.end())
            setCode(result.dataBuf, p, n, move->to ? macroCode(*move->to) : findMenuEntry(kTagLeftKey)->code);
    });
    return result;
}

} // namespace tarvik::buttons
