#pragma once
// The lighting settings: LED types and their modes, the type and mode byte, the mode enable mask and
// the mode list, breathing with its clamps and the speed bar, the colour table, the current profile
// and its colour, the colours the profile-switch codes carry, and the button-effect switch.
//
// What the LED controls show lives in `LedControls`, shared by every view of it (the lighting page
// and the engineer page's LED groups). Each change is a pure function: the controls and `DataBuf` in,
// the new controls, the new `DataBuf` and the register writes in the order they are sent out.

#include "buttons/ButtonCodes.h"
#include "buttons/CodeText.h"
#include "common/Result.h"
#include "config/ConfigFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarvik::skin {
class LanguageTable;
}

namespace tarvik::sensor {

using config::DataBuf;
using config::LedType;
using config::RegisterChunk;
using config::Rgb;

// Mode codes 0 to 5: checkboxes `cb_Mode0` .. `cb_Mode5` (mask bit k = mode code k) and the lighting
// page's buttons `lbl_LED1` .. `lbl_LED6` (button k = mode code k - 1).
constexpr int kModeCodeCount = 6;
constexpr std::string_view kNoModeText = "------"; // a mode list entry whose checkbox is not ticked

// A mode a type offers: its code, its name on the engineer page (term of `EngineerTermTable`) and
// on the lighting page (language-table text).
struct LedModeRow
{
    int code;
    int term;
    std::string_view textId;
};
// The modes of the type in list order: "RGB" 6, "Sync" 3, "NT" 5.
std::span<const LedModeRow> ledModes(LedType type);
// The row of mode `code` for the type; nothing for a code the type does not offer (its checkbox is
// hidden).
const LedModeRow* ledMode(LedType type, int code);

// The settings an LED type brings besides its modes: `cb_Package` and `cb_KbdType` items, whether the
// LED count (`cb_LEDNum`) and the colours (swatches, colour groups, profile-colour lists) are shown.
struct LedTypeSettings
{
    int packageItem;   // 1 "RGB LED", 0 "V-Urad LED"
    int keyMatrixItem; // 1 "Multi Key", 0 "IO"
    bool ledCountShown;
    bool coloursShown;
};
LedTypeSettings ledTypeSettings(LedType type);

// The colour the current profile shows: `cb_ProfileColor` item 0 to 9 (colour 1 to 10) or 10 (fixed).
constexpr int kFixedColourItem = buttons::kFixedColourItem;
constexpr int kColourItemCount = 11;

// What the LED controls show.
struct LedControls
{
    LedType type = LedType::RGB;                  // `cb_LEDMode`
    int ledCount = 1;                             // `cb_LEDNum` item + 1 ("NT")
    std::array<bool, kModeCodeCount> ticked{};    // `cb_Mode0` .. `cb_Mode5`
    std::optional<int> modeItem;                  // `cb_BreMode`; nothing while no entry is chosen
    int modeCode = 0;                             // the mode in effect, as the lighting page marks it
    int stepTime = 0;                             // `edt_StepTime`, which the speed bar shows
    int profileItem = 0;                          // `cb_Profile`
    int profileColourItem = 0;                    // `cb_ProfileColor`
    int buttonEffect = 0;                         // `cb_BtnEFT`: 0 "Off", 1 "On"
    buttons::ProfileSwitchSettings profileSwitch; // colour lists and `gbProfileSetting`
    bool operator==(const LedControls&) const = default;
};

// A mode list entry (`cb_BreMode`): the mode, and whether its checkbox is ticked (else the entry
// reads "------").
struct ModeEntry
{
    int code;
    int term;
    bool ticked;
    bool operator==(const ModeEntry&) const = default;
};
std::vector<ModeEntry> modeList(const LedControls& controls);
// Whether the lighting page shows button `code` + 1: the type offers the mode and its box is ticked.
bool modeOffered(const LedControls& controls, int code);
// The mode the list's chosen entry stands for.
std::optional<int> chosenModeCode(const LedControls& controls);
// The type and mode byte (165) the controls compose; nothing while no entry is chosen.
std::optional<std::uint8_t> composedModeByte(const LedControls& controls);
// The lighting page button (1 to 6) marked for the mode in effect; none for a code past 5 and for
// "NT" code 3.
std::optional<int> markedButton(const LedControls& controls);
// Whether the speed bar takes clicks: every mode but "Off".
bool speedBarEnabled(const LedControls& controls);

// The result of a change: what the controls show now, `DataBuf`, and what goes to the mouse in this
// order: the register writes, then the three Profile sections when `writeProfiles`, then the built-in
// defaults for the new type when `runDefaults`.
struct LedChange
{
    LedControls controls;
    DataBuf dataBuf{};
    std::vector<RegisterChunk> writes;
    bool writeProfiles = false;
    bool runDefaults = false;
};

// The LED part of the screen refresh from `DataBuf`; the profile-colour lists follow the
// profile-switch codes of the 36 buttons, decoded in `context`.
LedControls showLed(const DataBuf& dataBuf, const LedControls& previous,
                    const buttons::DisplayContext& context);

// Lighting page: button k (1 to 6) clicked. Sends the mode code into the low nibble of byte 165 as
// `DataBuf` holds it; `DataBuf` itself is not changed.
[[nodiscard]] Result<LedChange> chooseModeButton(const DataBuf& dataBuf, const LedControls& controls, int k);
// Engineer mode list: entry `item` chosen. An entry reading "------" changes nothing.
[[nodiscard]] Result<LedChange> chooseModeItem(const DataBuf& dataBuf, const LedControls& controls, int item);
// "NT" LED count (1 to 8) chosen.
[[nodiscard]] Result<LedChange> chooseLedCount(const DataBuf& dataBuf, const LedControls& controls,
                                               int count);
// Checkbox of mode `code` ticked or unticked. Byte 42 is stored and sent; when the chosen entry then
// reads "------" the first mode still offered is chosen and sent too.
[[nodiscard]] Result<LedChange> tickMode(const DataBuf& dataBuf, const LedControls& controls, int code,
                                         bool ticked);
// LED type chosen: the type's settings, the mask (hidden boxes unticked), its default mode, the
// composed byte, then the built-in defaults (`runDefaults`).
LedChange changeLedType(const DataBuf& dataBuf, const LedControls& controls, LedType type);

// --- Breathing ---------------------------------------------------------------------------------

enum class BreathingField { Lower, Upper, LowerTime, UpperTime };
constexpr std::uint32_t kMaxBreathingValue = 65535;
constexpr std::uint32_t kMaxStepTime = 255;
// `edt_Lower` .. `edt_UpperTime` typed: the value as the edit shows it (clamped) and its 2-byte write.
// `DataBuf` is not changed.
LedChange typeBreathingValue(const DataBuf& dataBuf, const LedControls& controls, BreathingField field,
                             std::uint64_t typed);
// `edt_StepTime` typed: clamped, sent; the speed bar follows. `DataBuf` is not changed.
LedChange typeStepTime(const DataBuf& dataBuf, const LedControls& controls, std::uint64_t typed);

// Speed bar: level L (1 to 10) shown for step time s: ceiling(s / 5), 1 for s up to 5, 10 above 45.
constexpr int kSpeedLevelCount = 10;
int speedLevel(int stepTime);
// The step time a click on level L sets: 5 L.
int stepTimeOfLevel(int level);
// Speed bar segment L clicked: byte 56 := 5 L, stored and sent, then sent again by the step-time edit
// that takes the value.
[[nodiscard]] Result<LedChange> clickSpeedLevel(const DataBuf& dataBuf, const LedControls& controls,
                                                int level);

// --- Colour table ------------------------------------------------------------------------------

enum class Channel { Red, Green, Blue };
constexpr int kLedColourCount = config::kLedColourCount;
// `edt_Col{k}R` (G, B) typed: clamped to 255, stored and sent as one byte.
[[nodiscard]] Result<LedChange> typeColourChannel(const DataBuf& dataBuf, const LedControls& controls, int k,
                                                  Channel channel, std::uint64_t typed);
// Colour k chosen in the colour dialog: each channel's edit takes its value (a 1-byte write each),
// then the three bytes are sent together.
[[nodiscard]] Result<LedChange> chooseColour(const DataBuf& dataBuf, const LedControls& controls, int k,
                                             Rgb colour);

// --- Profiles ----------------------------------------------------------------------------------

// `cb_Profile` or `cb_ProfileColor` changed: the game-mode word (167 to 170) for the profile, then
// byte 164 = profile + 16 x colour (the fixed colour counting as 15). `DataBuf` is not changed.
[[nodiscard]] Result<LedChange> chooseProfileAndColour(const DataBuf& dataBuf, const LedControls& controls,
                                                       int profileItem, int colourItem);
// `cb_BtnEFT` changed.
[[nodiscard]] Result<LedChange> chooseButtonEffect(const DataBuf& dataBuf, const LedControls& controls,
                                                   int item);
// `cb_Profile{p}Color` changed: every switch to profile p gets its new code in `DataBuf` (even while
// the screen is being refreshed), and the Profile sections are sent unless `refreshing`.
[[nodiscard]] Result<LedChange> chooseProfileSwitchColour(const DataBuf& dataBuf, const LedControls& controls,
                                                          const buttons::ButtonNames& names,
                                                          const skin::LanguageTable& language, int profile,
                                                          int colourItem, bool refreshing);
// `cb_RTZ`, `cb_AXY`, `cb_CC` or `edt_OffSet` changed (an offset above 0xFFF reads 0xFFF): every
// profile switch gets its code for the new settings and the Profile sections are sent; while
// `refreshing` only the controls change.
[[nodiscard]] Result<LedChange>
changeProfileSwitchSettings(const DataBuf& dataBuf, const LedControls& controls,
                            const buttons::ButtonNames& names, const skin::LanguageTable& language,
                            buttons::ProfileSwitchSettings settings, bool refreshing);

} // namespace tarvik::sensor
