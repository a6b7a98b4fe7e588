/*
 * Drives the lighting page and the LED part of the engineer page. Each action takes the `DataBuf`
 * and the current `LedControls` and returns an `LedChange` holding the updated controls, the
 * buffer copy and the ordered register writes; some actions also raise `runDefaults` or
 * `writeProfiles` for the caller. Per-type mode tables turn a list position into a mode code and
 * back, and `composedModeByte` encodes type, LED count and code into the type-and-mode byte. The
 * ticked mode boxes are kept as a bit mask in byte 42. `showLed` runs the other way and rebuilds
 * the controls from a read buffer, including the profile-switch colours decoded from the combo and
 * button codes.
 */
#include "sensor/Led.h"

#include "buttons/ButtonRewrites.h"

#include <algorithm>
#include <string>

namespace tarvik::sensor {

namespace {

// The modes each type offers (code, `EngineerTermTable` term, language-table text), in list order.
constexpr LedModeRow kRgbModes[] = {{0, 21, "Str140"}, {1, 22, "Str141"}, {2, 23, "Str142"},
                                    {3, 24, "Str143"}, {4, 25, "Str144"}, {5, 26, "Str145"}};
// Sync offers codes 0 to 2, so boxes for codes 3 and up have no entry with this type.
constexpr LedModeRow kSyncModes[] = {{0, 21, "Str140"}, {1, 27, "Str146"}, {2, 28, "Str147"}};
// NT skips code 3, so a list position and a code can differ: item 3 is code 4 and item 4 is code
// 5.
constexpr LedModeRow kNtModes[] = {
    {0, 21, "Str140"}, {1, 29, "Str141"}, {2, 30, "Str144"}, {4, 31, "Str143"}, {5, 32, "Str145"}};

// The mode list entry a type change chooses: "CPI Breath", "Sync No-breath", "Fixed".
constexpr int kTypeChangeItem[] = {5, 2, 3};

// Bit `n` of byte 42 is set when the box of mode code `n` is ticked.
constexpr std::uint8_t kModeMaskOffset = 42;
// One byte; the speed levels map onto it in steps of 5.
constexpr std::uint8_t kStepTimeOffset = 56;
// Each breathing value takes two bytes, high byte first, at these even addresses.
constexpr std::uint8_t kBreathingOffsets[] = {48, 50, 52, 54};
// The game-mode word (167 to 170) while "Game Mode" is chosen: effect 4, 0x0F, 0, then the offset.
constexpr std::uint8_t kGameModeEffect = 4;
// Second byte of the word while the game profile item is chosen; the third byte is always 0.
constexpr std::uint8_t kGameModeKeys = 0x0F;
// Position of the game profile in the profile list; choosing it writes the game-mode word instead
// of the button effect.
constexpr int kGameModeItem = 1;

// The enumerator's value indexes the per-type tables (`kTypeChangeItem` and the settings rows), so
// their rows must follow `LedType`'s order.
std::size_t index(LedType type) { return static_cast<std::size_t>(type); }

// The error text names the range inclusively; callers pass their limits in the numbering the user
// sees.
Error outOfRange(std::string_view what, long long value, long long low, long long high)
{
    return userError(std::string(what) + " " + std::to_string(value) + " is out of range " +
                     std::to_string(low) + " to " + std::to_string(high) + ".");
}

RegisterChunk byteWrite(std::uint8_t address, std::uint8_t value) { return {address, {value}}; }

// Starting point for every change: both inputs copied and no writes yet.
LedChange unchanged(const DataBuf& dataBuf, const LedControls& controls) { return {controls, dataBuf, {}}; }

// Finds a mode code's position in the type's list. NT code 4 gives item 3, and NT code 3 gives
// nothing.
std::optional<int> itemOfCode(LedType type, int code)
{
    const auto modes = ledModes(type);
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].code == code)
            return static_cast<int>(i);
    return std::nullopt;
}

// The byte 165 the controls compose, sent; true when there is one (an entry is chosen).
bool sendComposedByte(LedChange& change)
{
    // No byte comes back when no entry is chosen or the encoder rejects the combination; then
    // nothing is written.
    const auto byte = composedModeByte(change.controls);
    if (byte)
        change.writes.push_back(byteWrite(config::kLedTypeAndModeOffset, *byte));
    return byte.has_value();
}

// Engineer mode change: the composed byte, and the lighting page marks the mode.
void sendChosenMode(LedChange& change)
{
    // A composed byte exists only when `chosenModeCode` found a code, so dereferencing it here is
    // within that guarantee.
    if (sendComposedByte(change))
        change.controls.modeCode = *chosenModeCode(change.controls);
}

// The checkbox procedure: mask from the ticked boxes the type shows, stored and sent; a chosen entry
// that now reads "------" moves to the first one that does not.
void applyModeBoxes(LedChange& change)
{
    // Only codes the current type lists contribute, so stale boxes of other codes never reach the
    // mask. Sync with codes 0 and 2 ticked gives 0b101 = 5.
    std::uint8_t mask = 0;
    for (const LedModeRow& mode : ledModes(change.controls.type))
        if (change.controls.ticked[static_cast<std::size_t>(mode.code)])
            mask = static_cast<std::uint8_t>(mask | 1u << mode.code);
    // The mask goes into the buffer copy and is sent before any mode byte that follows.
    change.dataBuf[kModeMaskOffset] = mask;
    change.writes.push_back(byteWrite(kModeMaskOffset, mask));

    // Only a chosen entry that now reads "------" moves; a choice the new list does not have is
    // dropped without a write.
    const auto entries = modeList(change.controls);
    const auto item = change.controls.modeItem;
    // A missing or out-of-list choice is cleared without sending anything.
    if (!item || *item < 0 || *item >= static_cast<int>(entries.size())) {
        change.controls.modeItem.reset();
        return;
    }
    // A choice that is still ticked stays as it is and sends no mode byte.
    if (entries[static_cast<std::size_t>(*item)].ticked)
        return;
    const auto first = std::ranges::find_if(entries, &ModeEntry::ticked);
    // With every box unticked no entry can be chosen, so the choice is dropped and only the mask
    // is sent.
    if (first == entries.end()) {
        change.controls.modeItem.reset();
        return;
    }
    change.controls.modeItem = static_cast<int>(first - entries.begin());
    sendChosenMode(change);
}

Result<LedChange> rewriteSwitches(const DataBuf& dataBuf, const LedControls& controls,
                                  const buttons::ButtonNames& names, const skin::LanguageTable& language,
                                  std::optional<int> onlyTarget, bool refreshing)
{
    // `onlyTarget` limits the rewrite to the codes of one target profile; `nullopt` rewrites all
    // of them.
    auto rewrite =
        buttons::rewriteProfileSwitches(dataBuf, names, language, controls.profileSwitch, onlyTarget);
    if (!rewrite)
        return rewrite.error();
    // The rewritten buffer is returned without register writes; when not refreshing,
    // `writeProfiles` tells the caller to send the profiles.
    LedChange change{controls, rewrite->dataBuf, {}};
    change.writeProfiles = !refreshing;
    return change;
}

} // namespace

std::span<const LedModeRow> ledModes(LedType type)
{
    // RGB, and any value outside the three cases, falls through to the RGB table.
    switch (type) {
    case LedType::Sync:
        return kSyncModes;
    case LedType::NT:
        return kNtModes;
    case LedType::RGB:
        break;
    }
    return kRgbModes;
}

const LedModeRow* ledMode(LedType type, int code)
{
    const auto modes = ledModes(type);
    const auto found = std::ranges::find(modes, code, &LedModeRow::code);
    // The pointer refers to the static table, so it stays valid; it is null when the type has no
    // such code.
    return found == modes.end() ? nullptr : &*found;
}

LedTypeSettings ledTypeSettings(LedType type)
{
    // One row per type, taken by the enumerator value through `index`.
    constexpr LedTypeSettings kSettings[] = {{1, 1, false, true}, {0, 0, false, false}, {0, 0, true, true}};
    return kSettings[index(type)];
}

std::vector<ModeEntry> modeList(const LedControls& controls)
{
    std::vector<ModeEntry> entries;
    // Each entry keeps the mode's code, its engineer term and the tick of that code's box, in list
    // order.
    for (const LedModeRow& mode : ledModes(controls.type))
        entries.push_back({mode.code, mode.term, controls.ticked[static_cast<std::size_t>(mode.code)]});
    return entries;
}

bool modeOffered(const LedControls& controls, int code)
{
    // A mode is offered only when the type lists it and its box is ticked.
    return ledMode(controls.type, code) && controls.ticked[static_cast<std::size_t>(code)];
}

std::optional<int> chosenModeCode(const LedControls& controls)
{
    const auto modes = ledModes(controls.type);
    // The choice is a list position, and it is checked against the current type's list before it
    // is turned into a code.
    if (!controls.modeItem || *controls.modeItem < 0 || *controls.modeItem >= static_cast<int>(modes.size()))
        return std::nullopt;
    return modes[static_cast<std::size_t>(*controls.modeItem)].code;
}

std::optional<std::uint8_t> composedModeByte(const LedControls& controls)
{
    const auto code = chosenModeCode(controls);
    if (!code)
        return std::nullopt;
    // The type, LED count and mode code go together into the type-and-mode byte; when the encoder
    // rejects them, no byte results.
    const auto byte = config::encodeLedTypeAndMode({controls.type, controls.ledCount, *code});
    return byte ? std::optional(*byte) : std::nullopt;
}

std::optional<int> markedButton(const LedControls& controls)
{
    // Buttons are numbered from 1, so code 2 marks button 3. No button is marked for a code out of
    // range or, with NT, for code 3.
    if (controls.modeCode < 0 || controls.modeCode >= kModeCodeCount ||
        (controls.type == LedType::NT && !ledMode(LedType::NT, controls.modeCode)))
        return std::nullopt;
    return controls.modeCode + 1;
}

// Code 0 is the only mode that disables the speed bar.
bool speedBarEnabled(const LedControls& controls) { return controls.modeCode != 0; }

LedControls showLed(const DataBuf& dataBuf, const LedControls& previous,
                    const buttons::DisplayContext& context)
{
    LedControls shown = previous;
    // The raw step-time byte is shown as it is, without clamping.
    shown.stepTime = dataBuf[kStepTimeOffset];

    const config::ProfileColour colour = config::profileColour(dataBuf);
    // Table colours are numbered from 1 in the buffer and from 0 in the list. Any other colour
    // kind leaves the previous item.
    if (colour.kind == config::ProfileColourKind::TableColour)
        shown.profileColourItem = colour.tableColour - 1;
    else if (colour.kind == config::ProfileColourKind::FixedColour)
        shown.profileColourItem = kFixedColourItem;
    // A profile nibble beyond the profile count keeps the previous profile item.
    const int profile = config::currentProfileNibble(dataBuf);
    if (profile < config::kProfileCount)
        shown.profileItem = profile;

    const std::uint8_t modeByte = dataBuf[config::kLedTypeAndModeOffset];
    const config::LedTypeAndMode mode = config::decodeLedTypeAndMode(modeByte);
    shown.type = mode.type;
    // Every code's box is read from the mask, including codes the new type does not list.
    for (int code = 0; code < kModeCodeCount; ++code)
        shown.ticked[static_cast<std::size_t>(code)] = (dataBuf[kModeMaskOffset] >> code & 1) != 0;
    // The LED count is taken only for NT; with other types the previous count stays.
    if (mode.type == LedType::NT)
        shown.ledCount = mode.ledCount;

    // The list follows the mode code; "RGB" code 6 leaves no entry chosen, other unknown codes leave
    // the choice as it was (as far as the new type's list has that entry).
    if (const auto item = itemOfCode(mode.type, mode.modeCode))
        shown.modeItem = item;
    else if (mode.type == LedType::RGB && mode.modeCode == kModeCodeCount)
        shown.modeItem.reset();
    else if (shown.modeItem && *shown.modeItem >= static_cast<int>(ledModes(mode.type).size()))
        shown.modeItem.reset();

    // Only 0 and 1 are button effects; a larger first byte, such as the game-mode effect 4, leaves
    // the previous effect.
    if (dataBuf[config::kGameModeWordOffset] <= 1)
        shown.buttonEffect = dataBuf[config::kGameModeWordOffset];

    // The raw code is kept even when the type lists no such mode; `markedButton` then decides
    // whether a button shows.
    shown.modeCode = mode.modeCode;

    // The profile-switch codes set the colour lists of their target profiles, in the order the
    // screen shows them: the combo slots, then the buttons of the three profiles.
    std::vector<std::uint16_t> offsets;
    // The combo slots come before the three profiles' buttons, so a later code overrides an
    // earlier one.
    for (int k = 1; k <= config::kComboKeyCount; ++k)
        offsets.push_back(config::comboKeyOffset(k));
    for (int p = 1; p <= config::kProfileCount; ++p)
        for (int n = 1; n <= config::kButtonCount; ++n)
            offsets.push_back(config::buttonOffset(p, n));
    // When several switch codes target the same profile, the last one in this order sets that
    // profile's colour item.
    for (const std::uint16_t offset : offsets)
        if (const auto text = buttons::CodeDisplayText(config::readCode(dataBuf, offset), context);
            text.profileColour)
            shown.profileSwitch.colourItems[static_cast<std::size_t>(text.profileColour->profile - 1)] =
                text.profileColour->item;
    return shown;
}

// The mode buttons set the code directly, without checking the type's list or the ticked boxes.
Result<LedChange> chooseModeButton(const DataBuf& dataBuf, const LedControls& controls, int k)
{
    if (k < 1 || k > kModeCodeCount)
        return outOfRange("LED mode button", k, 1, kModeCodeCount);
    const int code = k - 1;
    LedChange change = unchanged(dataBuf, controls);
    change.controls.modeCode = code;
    // The engineer list follows to the entry of the same mode.
    if (const auto item = itemOfCode(controls.type, code))
        change.controls.modeItem = item;
    // Only the low nibble is replaced and the high nibble of the buffered byte is kept: 0x23 with
    // k = 5 becomes 0x24. The buffer copy itself is not updated.
    change.writes.push_back(
        byteWrite(config::kLedTypeAndModeOffset,
                  static_cast<std::uint8_t>((dataBuf[config::kLedTypeAndModeOffset] & 0xF0) | code)));
    return change;
}

Result<LedChange> chooseModeItem(const DataBuf& dataBuf, const LedControls& controls, int item)
{
    const auto entries = modeList(controls);
    if (item < 0 || item >= static_cast<int>(entries.size()))
        return outOfRange("LED mode entry", item, 0, static_cast<long long>(entries.size()) - 1);
    LedChange change = unchanged(dataBuf, controls);
    // Choosing an unticked entry, which reads "------", returns the controls unchanged with no
    // writes.
    if (!entries[static_cast<std::size_t>(item)].ticked)
        return change;
    change.controls.modeItem = item;
    sendChosenMode(change);
    return change;
}

Result<LedChange> chooseLedCount(const DataBuf& dataBuf, const LedControls& controls, int count)
{
    if (count < 1 || count > 8)
        return outOfRange("Number of NT LEDs", count, 1, 8);
    LedChange change = unchanged(dataBuf, controls);
    change.controls.ledCount = count;
    // The count is kept even when no byte can be composed, in which case nothing is sent.
    sendComposedByte(change);
    return change;
}

Result<LedChange> tickMode(const DataBuf& dataBuf, const LedControls& controls, int code, bool ticked)
{
    if (code < 0 || code >= kModeCodeCount)
        return outOfRange("LED mode code", code, 0, kModeCodeCount - 1);
    LedChange change = unchanged(dataBuf, controls);
    change.controls.ticked[static_cast<std::size_t>(code)] = ticked;
    applyModeBoxes(change);
    return change;
}

// The order matters. Boxes the new type lacks are cleared first, so the mask is built from the new
// list. Then the type's default entry (item 3 in NT is code 4) replaces whatever `applyModeBoxes`
// chose, and the composed byte is sent last. `runDefaults` asks the caller to continue with its
// default settings.
LedChange changeLedType(const DataBuf& dataBuf, const LedControls& controls, LedType type)
{
    LedChange change = unchanged(dataBuf, controls);
    change.controls.type = type;
    for (int code = 0; code < kModeCodeCount; ++code)
        if (!ledMode(type, code))
            change.controls.ticked[static_cast<std::size_t>(code)] = false;
    applyModeBoxes(change);
    change.controls.modeItem = kTypeChangeItem[index(type)];
    sendComposedByte(change);
    change.runDefaults = true;
    return change;
}

// --- Breathing ---------------------------------------------------------------------------------

LedChange typeBreathingValue(const DataBuf& dataBuf, const LedControls& controls, BreathingField field,
                             std::uint64_t typed)
{
    // Typed values above `kMaxBreathingValue` are clamped, and both bytes go in one write. Only a
    // write is produced; the buffer copy is left alone.
    const auto value = static_cast<std::uint16_t>(std::min<std::uint64_t>(typed, kMaxBreathingValue));
    LedChange change = unchanged(dataBuf, controls);
    change.writes.push_back(
        {kBreathingOffsets[static_cast<std::size_t>(field)],
         {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)}});
    return change;
}

LedChange typeStepTime(const DataBuf& dataBuf, const LedControls& controls, std::uint64_t typed)
{
    LedChange change = unchanged(dataBuf, controls);
    // The clamped value is both shown and sent, so typing 999 sends `kMaxStepTime`.
    change.controls.stepTime = static_cast<int>(std::min<std::uint64_t>(typed, kMaxStepTime));
    change.writes.push_back(byteWrite(kStepTimeOffset, static_cast<std::uint8_t>(change.controls.stepTime)));
    return change;
}

// Rounds up to the next multiple of 5: a step time of 12 gives (12 + 4) / 5 = 3. Zero gives 0,
// which is lifted to level 1.
int speedLevel(int stepTime) { return std::clamp((stepTime + 4) / 5, 1, kSpeedLevelCount); }

// The inverse for exact multiples: level 3 gives 15, and `speedLevel(15)` gives 3 again.
int stepTimeOfLevel(int level) { return 5 * level; }

Result<LedChange> clickSpeedLevel(const DataBuf& dataBuf, const LedControls& controls, int level)
{
    if (level < 1 || level > kSpeedLevelCount)
        return outOfRange("Speed level", level, 1, kSpeedLevelCount);
    LedChange change = unchanged(dataBuf, controls);
    const auto stepTime = static_cast<std::uint8_t>(stepTimeOfLevel(level));
    change.dataBuf[kStepTimeOffset] = stepTime;
    change.writes.push_back(byteWrite(kStepTimeOffset, stepTime));
    // The step-time edit takes the value and its own handler sends it again.
    LedChange edit = typeStepTime(change.dataBuf, change.controls, stepTime);
    change.controls = edit.controls;
    change.writes.push_back(edit.writes.front());
    return change;
}

// --- Colour table ------------------------------------------------------------------------------

Result<LedChange> typeColourChannel(const DataBuf& dataBuf, const LedControls& controls, int k,
                                    Channel channel, std::uint64_t typed)
{
    if (k < 1 || k > kLedColourCount)
        return outOfRange("LED colour", k, 1, kLedColourCount);
    // Colour `k` has three bytes in channel order, and `channel` selects one of them.
    const auto address = static_cast<std::uint8_t>(config::ledColourOffset(k) + static_cast<int>(channel));
    const auto value = static_cast<std::uint8_t>(std::min<std::uint64_t>(typed, 255));
    LedChange change = unchanged(dataBuf, controls);
    change.dataBuf[address] = value;
    change.writes.push_back(byteWrite(address, value));
    return change;
}

Result<LedChange> chooseColour(const DataBuf& dataBuf, const LedControls& controls, int k, Rgb colour)
{
    LedChange change = unchanged(dataBuf, controls);
    const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
    for (int c = 0; c < 3; ++c) {
        // Each channel is written through the typed-edit path and builds on the previous channel's
        // buffer. A bad `k` fails on the first channel, before any write is added.
        auto edit = typeColourChannel(change.dataBuf, controls, k, static_cast<Channel>(c), channels[c]);
        if (!edit)
            return edit.error();
        change.dataBuf = edit->dataBuf;
        change.writes.push_back(edit->writes.front());
    }
    // After the three single-byte writes, the whole colour is sent again as one three-byte write.
    change.writes.push_back({config::ledColourOffset(k), {colour.red, colour.green, colour.blue}});
    return change;
}

// --- Profiles ----------------------------------------------------------------------------------

Result<LedChange> chooseProfileAndColour(const DataBuf& dataBuf, const LedControls& controls, int profileItem,
                                         int colourItem)
{
    // The profile item is zero-based, but the error shows it plus one so that it matches profiles
    // 1 to 3.
    if (profileItem < 0 || profileItem >= config::kProfileCount)
        return outOfRange("Profile", profileItem + 1, 1, config::kProfileCount);
    if (colourItem < 0 || colourItem >= kColourItemCount)
        return outOfRange("Profile colour item", colourItem, 0, kColourItemCount - 1);
    LedChange change = unchanged(dataBuf, controls);
    change.controls.profileItem = profileItem;
    change.controls.profileColourItem = colourItem;
    // The game profile writes 4, 0x0F, 0 and the low byte of the switch offset. Any other profile
    // writes the button effect followed by three zeros.
    const bool game = profileItem == kGameModeItem;
    const std::uint8_t word[] = {game ? kGameModeEffect : static_cast<std::uint8_t>(controls.buttonEffect),
                                 game ? kGameModeKeys : std::uint8_t{0}, 0,
                                 game ? static_cast<std::uint8_t>(controls.profileSwitch.offset & 0xFF)
                                      : std::uint8_t{0}};
    // The four bytes go out as separate one-byte writes at consecutive addresses.
    for (std::size_t i = 0; i < std::size(word); ++i)
        change.writes.push_back(
            byteWrite(static_cast<std::uint8_t>(config::kGameModeWordOffset + i), word[i]));
    // The fixed-colour item is stored as nibble 15. Profile item 2 with colour item 3 gives 2 + 48
    // = 0x32, while fixed colour with profile 0 gives 0xF0.
    const int colourNibble = colourItem == kFixedColourItem ? 15 : colourItem;
    change.writes.push_back(byteWrite(config::kProfileAndColourOffset,
                                      static_cast<std::uint8_t>(profileItem + 16 * colourNibble)));
    return change;
}

Result<LedChange> chooseButtonEffect(const DataBuf& dataBuf, const LedControls& controls, int item)
{
    if (item < 0 || item > 1)
        return outOfRange("Button effect item", item, 0, 1);
    LedChange change = unchanged(dataBuf, controls);
    change.controls.buttonEffect = item;
    // Only the first byte of the game-mode word changes; the rest of the word is not touched.
    change.writes.push_back(byteWrite(config::kGameModeWordOffset, static_cast<std::uint8_t>(item)));
    return change;
}

Result<LedChange> chooseProfileSwitchColour(const DataBuf& dataBuf, const LedControls& controls,
                                            const buttons::ButtonNames& names,
                                            const skin::LanguageTable& language, int profile, int colourItem,
                                            bool refreshing)
{
    if (profile < 1 || profile > config::kProfileCount)
        return outOfRange("Profile", profile, 1, config::kProfileCount);
    if (colourItem < 0 || colourItem >= kColourItemCount)
        return outOfRange("Profile colour item", colourItem, 0, kColourItemCount - 1);
    LedControls chosen = controls;
    chosen.profileSwitch.colourItems[static_cast<std::size_t>(profile - 1)] = colourItem;
    // Only the codes that target `profile` are rewritten with the new colour item.
    return rewriteSwitches(dataBuf, chosen, names, language, profile, refreshing);
}

Result<LedChange> changeProfileSwitchSettings(const DataBuf& dataBuf, const LedControls& controls,
                                              const buttons::ButtonNames& names,
                                              const skin::LanguageTable& language,
                                              buttons::ProfileSwitchSettings settings, bool refreshing)
{
    // The offset is clamped to `kMaxSwitchOffset` before it is stored.
    settings.offset = std::min(settings.offset, buttons::kMaxSwitchOffset);
    LedControls chosen = controls;
    chosen.profileSwitch = settings;
    // While refreshing, the settings are kept without rewriting the buffer, so the codes read from
    // the mouse stay as they are.
    if (refreshing)
        return unchanged(dataBuf, chosen);
    return rewriteSwitches(dataBuf, chosen, names, language, std::nullopt, false);
}

} // namespace tarvik::sensor
