/*
 * Holds the table of button-menu entries and of the category entries that open lists, and builds a
 * four-byte button code for a menu tag from the current parameter settings. `CodeFromMenuTag`
 * first checks the whole parameter record. It then looks the tag up in the entry table and, by the
 * entry's rule, keeps the base code or fills in a combo bit, an AIM step, a fire-key code, a
 * profile-switch code or a fire-macro-key code. The helpers that build these codes can also be
 * called on their own. A compile-time check keeps tags unique, so a lookup by tag finds exactly
 * one entry.
 */
#include "buttons/ButtonCodes.h"

#include "config/ImageLayout.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>
#include <array>

namespace tarvik::buttons {

namespace {

using R = CodeRule;

// The combo-function indices used as `index` by ComboBit entries; each one selects the element of
// `comboBits` whose byte becomes b3 of that entry's code.
constexpr int kMiddle = static_cast<int>(ComboFunction::Middle);
constexpr int kBackward = static_cast<int>(ComboFunction::Backward);
constexpr int kForward = static_cast<int>(ComboFunction::Forward);
constexpr int kCpiLoop = static_cast<int>(ComboFunction::CpiLoop);
constexpr int kCpiUp = static_cast<int>(ComboFunction::CpiUp);
constexpr int kCpiDown = static_cast<int>(ComboFunction::CpiDown);

// Each row holds the control name, tag, text id, rule, base code, index and decoded byte count.
// Rows with an empty code get all four bytes from their builder in `CodeFromMenuTag`; ComboBit and
// Aim rows keep the base code and have one byte overwritten.
constexpr std::array kMenuEntries = std::to_array<MenuEntry>({
    {"Key_Left", kTagLeftKey, "Str210", R::Fixed, {0x01, 0x01, 0x00, 0x00}, 0, 4},
    {"Key_Right", 901, "Str211", R::Fixed, {0x01, 0x02, 0x00, 0x00}, 0, 4},
    {"Key_Middle", 902, "Str212", R::ComboBit, {0x01, 0x04, 0x00, 0x00}, kMiddle, 2},
    {"Key_B4", 903, "Str213", R::ComboBit, {0x01, 0x08, 0x00, 0x00}, kBackward, 2},
    {"Key_B5", 904, "Str214", R::ComboBit, {0x01, 0x10, 0x00, 0x00}, kForward, 2},
    {"Key_AIM", 1000, "Str260", R::Aim, {0x05, 0x00, 0x00, 0x00}, 0, 1},
    {"Key_LEDMode", kTagLedMode, "Str261", R::Fixed, {0x0E, 0x00, 0x00, 0x00}, 0, 4},
    {"Key_LEDSwitch", 1002, "Str262", R::Fixed, {0x08, 0x00, 0x00, 0x00}, 0, 4},
    {"Key_BtnEFT", 1003, "Str263", R::Fixed, {0x08, 0x01, 0x00, 0x00}, 0, 4},
    {"Key_ReportRate", 1004, "Str264", R::Fixed, {0x0C, 0x00, 0x00, 0x00}, 0, 4},
    {"Key_FireMacroKey", 1005, "Str265", R::FireMacroKey, {}, 0, 4},
    {"Key_FireMacroOff", 1006, "Str266", R::Fixed, {0x0B, 0x8F, 0x00, 0x00}, 0, 4},
    {"Key_KeyOff", kTagKeyOff, "Str277", R::Fixed, {0x00, 0x00, 0x00, 0x00}, 0, 4},
    {"Key_PlayPause", 1100, "Str270", R::Fixed, {0x03, 0x00, 0xCD, 0x00}, 0, 4},
    {"Key_Stop", 1101, "Str271", R::Fixed, {0x03, 0x00, 0xB7, 0x00}, 0, 4},
    {"Key_PreviousTrack", 1102, "Str272", R::Fixed, {0x03, 0x00, 0xB6, 0x00}, 0, 4},
    {"Key_NextTrack", 1103, "Str273", R::Fixed, {0x03, 0x00, 0xB5, 0x00}, 0, 4},
    {"Key_VolumePlus", 1104, "Str274", R::Fixed, {0x03, 0x00, 0xE9, 0x00}, 0, 4},
    {"Key_VolumeMinus", 1105, "Str275", R::Fixed, {0x03, 0x00, 0xEA, 0x00}, 0, 4},
    {"Key_Mute", 1106, "Str276", R::Fixed, {0x03, 0x00, 0xE2, 0x00}, 0, 4},
    {"Key_WWWHome", 1200, "Str280", R::Fixed, {0x03, 0x02, 0x23, 0x00}, 0, 4},
    {"Key_WWWSearch", 1201, "Str281", R::Fixed, {0x03, 0x02, 0x21, 0x00}, 0, 4},
    {"Key_WWWBack", 1202, "Str282", R::Fixed, {0x03, 0x02, 0x24, 0x00}, 0, 4},
    {"Key_WWWForward", 1203, "Str283", R::Fixed, {0x03, 0x02, 0x25, 0x00}, 0, 4},
    {"Key_WWWStop", 1204, "Str284", R::Fixed, {0x03, 0x02, 0x26, 0x00}, 0, 4},
    {"Key_WWWRefresh", 1205, "Str285", R::Fixed, {0x03, 0x02, 0x27, 0x00}, 0, 4},
    {"Key_WWWFavorites", 1206, "Str286", R::Fixed, {0x03, 0x02, 0x2A, 0x00}, 0, 4},
    {"Key_Computer", 1300, "Str290", R::Fixed, {0x03, 0x01, 0x94, 0x00}, 0, 4},
    {"Key_Calculator", 1301, "Str291", R::Fixed, {0x03, 0x01, 0x92, 0x00}, 0, 4},
    {"Key_EMail", 1302, "Str292", R::Fixed, {0x03, 0x01, 0x8A, 0x00}, 0, 4},
    {"Key_Desktop", 1303, "Str293", R::Fixed, {0x02, 0x08, 0x07, 0x00}, 0, 4}, // Win + D
    {"Key_CPI", 2000, "Str221", R::ComboBit, {0x09, 0x00, 0x00, 0x00}, kCpiLoop, 2},
    {"Key_CPII", 2001, "Str222", R::ComboBit, {0x09, 0x01, 0x00, 0x00}, kCpiUp, 2},
    {"Key_CPID", 2002, "Str223", R::ComboBit, {0x09, 0x02, 0x00, 0x00}, kCpiDown, 2},
    {"Key_Fire1", 2100, "Str231", R::FireKey, {}, 1, 0},
    {"Key_Fire2", 2101, "Str232", R::FireKey, {}, 2, 0},
    {"Key_Fire3", 2102, "Str233", R::FireKey, {}, 3, 0},
    {"Key_PowerDown", 2200, "Str241", R::Fixed, {0x04, 0x01, 0x00, 0x00}, 0, 4},
    {"Key_Sleep", 2201, "Str242", R::Fixed, {0x04, 0x02, 0x00, 0x00}, 0, 4},
    {"Key_WakeUp", 2202, "Str243", R::Fixed, {0x04, 0x03, 0x00, 0x00}, 0, 4},
    {"Key_Profile1", 2300, "Str251", R::ProfileSwitch, {}, 1, 0},
    {"Key_Profile2", 2301, "Str252", R::ProfileSwitch, {}, 2, 0},
    {"Key_Profile3", 2302, "Str253", R::ProfileSwitch, {}, 3, 0},
    // Any switch code with b1 = 00 is the loop.
    {"Key_Profile", 2303, "Str254", R::Fixed, {0x07, 0x00, 0x00, 0x00}, 0, 2},
    {"Key_AdjustXYFn", 2400, "Str268", R::Fixed, {0x0A, 0x00, 0x00, 0x00}, 0, 4},
    {"Key_AdjustXYSwitch", 2401, "Str269", R::Fixed, {0x0A, 0x01, 0x00, 0x00}, 0, 4},
});

// Compares every pair of entries at compile time. Because `findMenuEntry` returns the first match,
// a duplicate tag would silently hide the later entry; the `static_assert` below stops the build
// instead.
constexpr bool tagsUnique()
{
    for (std::size_t i = 0; i < kMenuEntries.size(); ++i)
        for (std::size_t j = i + 1; j < kMenuEntries.size(); ++j)
            if (kMenuEntries[i].tag == kMenuEntries[j].tag)
                return false;
    return true;
}
static_assert(tagsUnique(), "a tag names one menu entry");

// `Key_Assembly` has no tag, so no lookup by tag can find it. `Key_FireMacro` and
// `Key_TLFireMacro` share a text id but have different tags.
constexpr std::array kMenuCategories = std::to_array<MenuCategory>({
    {"Key_Standard", 1, "Str201"},
    {"Key_Special", 2, "Str202"},
    {"Key_Media", 3, "Str203"},
    {"Key_WWW", 4, "Str204"},
    {"Key_MyPC", 5, "Str207"},
    {"Key_Macro", 6, "Str206"},
    {"Key_CPIKey", 7, "Str220"},
    {"Key_Fire", 8, "Str230"},
    {"Key_ACPIKey", 9, "Str240"},
    {"Key_ProfileKey", 10, "Str250"},
    {"Key_FireMacro", 11, "Str208"},
    {"Key_AdjustXY", 12, "Str267"},
    {"Key_TLFireMacro", 13, "Str208"},
    {"Key_Assembly", std::nullopt, "Str205"},
});

// The fire macro key plays the fire macros, which start this far into the fire-macro area.
constexpr std::uint32_t kFireMacroStepsOffset = 160;
// b3 of the fire macro key code.
constexpr std::uint8_t kFireMacroKeyMark = 0xFF;

// Builds the text of a range error; for example ("The AIM step", 13, 1, 12) gives "The AIM step is
// 13; it must be from 1 to 12."
Error outOfRange(std::string what, int value, int low, int high)
{
    return userError(what + " is " + std::to_string(value) + "; it must be from " + std::to_string(low) +
                     " to " + std::to_string(high) + ".");
}

} // namespace

// A plain search over the nine allowed bytes, so 0x00 is accepted as well as each single bit.
bool isComboBitChoice(std::uint8_t bit)
{
    return std::ranges::find(kComboBitChoices, bit) != kComboBitChoices.end();
}

std::span<const MenuEntry> menuEntries() { return kMenuEntries; }

// Returns null for an unknown tag, and callers in this file take null to mean "no code".
const MenuEntry* findMenuEntry(int tag)
{
    const auto found = std::ranges::find(kMenuEntries, tag, &MenuEntry::tag);
    return found == kMenuEntries.end() ? nullptr : &*found;
}

// Returns the first entry with both the rule and the index; for example (ComboBit, kBackward)
// gives `Key_B4`, and (Aim, 0) gives `Key_AIM`.
const MenuEntry& menuEntryFor(CodeRule rule, int index)
{
    return *std::ranges::find_if(kMenuEntries,
                                 [&](const MenuEntry& e) { return e.rule == rule && e.index == index; });
}

std::span<const MenuCategory> menuCategories() { return kMenuCategories; }

// The caption starts with a space and joins the two looked-up texts with one space.
std::string menuCaption(std::string_view textId, const skin::LanguageTable& language)
{
    return " " + language.Text("Str200") + " " + language.Text(textId);
}

// The checks run in a fixed order and stop at the first failure, so the error names only the first
// bad value. Combo bits are reported counting from 1.
Status validateParameters(const CodeParameters& parameters)
{
    for (std::size_t i = 0; i < parameters.comboBits.size(); ++i) {
        if (!isComboBitChoice(parameters.comboBits[i]))
            return userError("Combo bit " + std::to_string(i + 1) + " is " +
                             std::to_string(parameters.comboBits[i]) +
                             "; it must be 0 or one of the bits 0x01 to 0x80.");
    }
    if (parameters.aimStep < 1 || parameters.aimStep > kAimStepCount)
        return outOfRange("The AIM step", parameters.aimStep, 1, kAimStepCount);
    for (int k = 1; k <= kFireKeyCount; ++k) {
        const FireKeySetting& fire = parameters.fireKeys[static_cast<std::size_t>(k - 1)];
        if (fire.count < 1 || fire.count > kMaxFireCount)
            return outOfRange("The count of fire key " + std::to_string(k), fire.count, 1, kMaxFireCount);
        // `interval` is unsigned, so only its upper bound needs a check; the same holds for the
        // switch offset below.
        if (fire.interval > config::kRapidFireMaxInterval)
            return outOfRange("The interval of fire key " + std::to_string(k), fire.interval, 0,
                              config::kRapidFireMaxInterval);
    }
    for (int p = 1; p <= config::kProfileCount; ++p) {
        const int item = parameters.profileSwitch.colourItems[static_cast<std::size_t>(p - 1)];
        if (item < 0 || item > kFixedColourItem)
            return outOfRange("The colour item of profile " + std::to_string(p), item, 0, kFixedColourItem);
    }
    if (parameters.profileSwitch.offset > kMaxSwitchOffset)
        return outOfRange("The switch offset", parameters.profileSwitch.offset, 0, kMaxSwitchOffset);
    return Done{};
}

Result<std::optional<ButtonCode>> CodeFromMenuTag(int tag, const CodeParameters& parameters)
{
    // Validation runs before the lookup, so bad parameters give an error even when the tag has no
    // code.
    if (Status valid = validateParameters(parameters); !valid)
        return valid.error();
    // Tag 0 is sent to the "Key Off" entry, so it returns that entry's fixed code.
    const MenuEntry* entry = findMenuEntry(tag == 0 ? kTagKeyOff : tag);
    if (!entry)
        return std::optional<ButtonCode>{};
    ButtonCode code = entry->code;
    switch (entry->rule) {
    case CodeRule::Fixed:
        break;
    case CodeRule::ComboBit:
        // For example, `Key_B4` with comboBits[1] = 0x20 gives {01, 08, 00, 20}.
        code[3] = parameters.comboBits[static_cast<std::size_t>(entry->index)];
        break;
    case CodeRule::Aim:
        // The AIM steps 1 to 12 are stored as 0 to 11 in b1; step 5 gives {05, 04, 00, 00}.
        code[1] = static_cast<std::uint8_t>(parameters.aimStep - 1);
        break;
    case CodeRule::FireKey:
        code = fireKeyCode(parameters.fireKeys[static_cast<std::size_t>(entry->index - 1)]);
        break;
    case CodeRule::ProfileSwitch:
        // When the menu was opened from a combo slot, the full switch code is built, with
        // `syncLed` forcing the fixed colour. Otherwise only the class byte and 0x80 + target - 1
        // are set, so `Key_Profile2` gives {07, 81, 00, 00}.
        if (parameters.comboSlot)
            code = profileSwitchCode(entry->index, parameters.profileSwitch, parameters.syncLed);
        else
            code = {kProfileSwitchClass, static_cast<std::uint8_t>(0x80 + entry->index - 1), 0x00, 0x00};
        break;
    case CodeRule::FireMacroKey:
        // With no storage kind reported, the result is an empty optional rather than an error, so
        // the caller has nothing to store.
        if (!parameters.deviceKind)
            return std::optional<ButtonCode>{};
        code = fireMacroKeyCode(*parameters.deviceKind);
        break;
    }
    return std::optional<ButtonCode>{code};
}

ButtonCode fireKeyCode(const FireKeySetting& setting)
{
    // Example: count 2, interval 60, not continuous gives b1 = 2 + 0x0F = 0x11, b2 = 0x00 and b3 =
    // 0x3C. Continuous raises b1 to 0x91. The largest count allowed, 15, gives at most 0x9E, so
    // the mask never cuts bits of validated input.
    const int b1 = setting.count + 0x0F + (setting.continuous ? 0x80 : 0);
    return {kFireKeyClass, static_cast<std::uint8_t>(b1 & 0xFF),
            static_cast<std::uint8_t>(setting.interval >> 8),
            static_cast<std::uint8_t>(setting.interval & 0xFF)};
}

std::uint8_t profileColourByte(int item)
{
    // Item 3 gives 0x30 and item 10 or more gives 0xF0, so the colour always takes the high nibble
    // of b2.
    return item >= kFixedColourItem ? 0xF0 : static_cast<std::uint8_t>(item * 0x10);
}

ButtonCode profileSwitchCode(int target, const ProfileSwitchSettings& settings, bool fixedColours)
{
    // The flags take bits 6 to 4 of b1, and target - 1 takes bits 1 to 0, so the two never overlap
    // for targets 1 to 3.
    const int flags = (settings.returnToZero ? 0x40 : 0) | (settings.adjustXY ? 0x20 : 0) |
                      (settings.changeColour ? 0x10 : 0);
    const std::uint8_t colour =
        fixedColours ? 0xF0 : profileColourByte(settings.colourItems[static_cast<std::size_t>(target - 1)]);
    // The offset's bits 11 to 8 are added under the colour nibble. Example: target 2 with
    // returnToZero, colour item 3 and offset 0x123 gives {07, C1, 31, 23}.
    return {kProfileSwitchClass, static_cast<std::uint8_t>(0x80 + (target - 1) + flags),
            static_cast<std::uint8_t>(colour + (settings.offset >> 8)),
            static_cast<std::uint8_t>(settings.offset & 0xFF)};
}

ButtonCode macroCode(std::uint16_t address)
{
    // The address is written high byte first into b1 and b2, with b3 zero; 0x1234 gives {10, 12,
    // 34, 00}.
    return {kMacroClass, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF),
            0x00};
}

ButtonCode fireMacroKeyCode(config::StorageKind kind)
{
    // The code points 160 past the fire-macro area's address for this storage kind. b3 is then set
    // to kFireMacroKeyMark in place of the 0x00 that `macroCode` writes.
    const auto area = config::pieceLocation(config::Piece::FireMacroArea, kind);
    ButtonCode code = macroCode(static_cast<std::uint16_t>(area->address + kFireMacroStepsOffset));
    code[3] = kFireMacroKeyMark;
    return code;
}

} // namespace tarvik::buttons
