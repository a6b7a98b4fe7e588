/*
 * Turns user actions on the CPI levels, level colours and report rate into register writes. Every
 * function is pure: it copies the given `CpiState` or `DataBuf`, applies the change to the copy,
 * and returns the copy with the writes in the order they must reach the mouse. `refreshCpiState`
 * rebuilds the state from a freshly read `DataBuf`. `setLevelValue` and `clickLevelLabel` reuse
 * `cpiPoke` and `setLevelCount`, so what those two send becomes part of their own writes.
 */
#include "sensor/Cpi.h"

#include "config/ImageLayout.h"

#include <algorithm>

namespace tarvik::sensor {

using config::DataBuf;
using config::kCpiLevelCount;

namespace {

// Keeps only the low eight bits, so 300 would become 44; every caller here passes a level, index,
// offset or colour value that already fits in a byte.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

// Accepts any level from 1 to `kCpiLevelCount`, whether it is in use or not; the colour functions
// only need this check.
Status checkLevel(int level)
{
    if (level < 1 || level > kCpiLevelCount)
        return userError("CPI level " + std::to_string(level) + " does not exist; levels are 1 to 8.");
    return Done{};
}

// Stricter than `checkLevel`: the level must also be within `state.levelCount`. With 3 levels in
// use, level 5 passes `checkLevel` but fails here.
Status checkLevelInUse(const CpiState& state, int level)
{
    if (Status valid = checkLevel(level); !valid)
        return valid;
    if (!state.enabled(level))
        return userError("CPI level " + std::to_string(level) + " is not in use; " +
                         std::to_string(state.levelCount) + " level(s) are.");
    return Done{};
}

// Dereferences the lookup directly, so the option table must contain a "cb_RepRate" field.
const config::ChoiceField& reportRateField() { return *config::findOptionField("cb_RepRate"); }

} // namespace

CpiState refreshCpiState(const CpiState& previous, const DataBuf& dataBuf)
{
    CpiState state = previous;
    // Byte 43 holds the count minus one. A byte of 3 gives 4 levels, and any byte of 8 or more
    // leaves the previous count.
    if (const std::uint8_t count = dataBuf[config::kCpiLevelCountOffset]; count < kCpiLevelCount)
        state.levelCount = count + 1;
    // A level whose nibble yields no value index keeps the index it had in `previous`.
    for (int level = 1; level <= kCpiLevelCount; ++level)
        if (const auto index = config::cpiValueIndex(dataBuf, level))
            state.index[static_cast<std::size_t>(level - 1)] = *index;
    state.reportRateHz = reportRateOf(dataBuf);
    state.rateChanged = false;
    // Byte 166 is zero-based, like `currentLevel`. A value of 8 or more keeps the previous level.
    if (const std::uint8_t current = dataBuf[config::kCurrentCpiLevelOffset]; current < kCpiLevelCount)
        state.currentLevel = current;
    return state;
}

RegisterWrites cpiPoke(int currentLevel)
{
    // The first write moves byte 166 off the current level so that the second write is a real
    // change. Level 3 writes 2 and then 3; level 0 has nothing below it, so it writes 1 and then
    // 0.
    const int before = currentLevel != 0 ? currentLevel - 1 : currentLevel + 1;
    return {{config::kCurrentCpiLevelOffset, {byteOf(before)}},
            {config::kCurrentCpiLevelOffset, {byteOf(currentLevel)}}};
}

Result<CpiChange> setLevelValue(const CpiState& state, int level, int valueIndex)
{
    if (Status valid = checkLevelInUse(state, level); !valid)
        return valid.error();
    if (valueIndex < 0 || valueIndex >= config::kCpiValueCount)
        return userError("CPI value index " + std::to_string(valueIndex) + " does not exist; 0 to 11 do.");
    CpiChange change{state, {}};
    change.state.index[static_cast<std::size_t>(level - 1)] = byteOf(valueIndex);
    // Levels share bytes in pairs (1–2, 3–4, …). Level 4 gives (3 / 2) * 2 = 2, so indexes 2 and
    // 3, which belong to levels 3 and 4, make up the byte.
    const int odd = (level - 1) / 2 * 2; // index of the pair's odd level
    // The odd level sits in the low nibble and the even level in the high nibble. Indexes 5 and 7
    // give 5 | 0x70 = 0x75. Both come from the remembered state, because the mouse's copy cannot
    // be read back here.
    const std::uint8_t pair = byteOf(change.state.index[static_cast<std::size_t>(odd)] |
                                     change.state.index[static_cast<std::size_t>(odd + 1)] << 4);
    change.writes.push_back({config::cpiValueOffset(level), {pair}});
    // The poke uses the current level from before the change; this function never moves the
    // current level.
    const RegisterWrites poke = cpiPoke(state.currentLevel);
    change.writes.insert(change.writes.end(), poke.begin(), poke.end());
    return change;
}

Result<CpiChange> setCurrentLevel(const CpiState& state, int level)
{
    if (Status valid = checkLevelInUse(state, level); !valid)
        return valid.error();
    CpiChange change{state, {}};
    // The state keeps the level zero-based, as byte 166 does.
    change.state.currentLevel = level - 1;
    change.writes.push_back({config::kCurrentCpiLevelOffset, {byteOf(level - 1)}});
    return change;
}

Result<CpiChange> setLevelCount(const CpiState& state, int count)
{
    if (count < 1 || count > kCpiLevelCount)
        return userError("A mouse has 1 to 8 CPI levels in use, not " + std::to_string(count) + ".");
    CpiChange change{state, {}};
    change.state.levelCount = count;
    // The highest level in use becomes current in the state only; byte 166 is not written.
    change.state.currentLevel = count - 1;
    change.writes.push_back({config::kCpiLevelCountOffset, {byteOf(count - 1)}});
    return change;
}

Result<CpiChange> clickLevelLabel(const CpiState& state, int level)
{
    if (Status valid = checkLevel(level); !valid)
        return valid.error();
    // The only level in use cannot leave, so the click changes nothing and sends nothing.
    if (state.levelCount == 1 && level == 1)
        return CpiChange{state, {}};
    int count = state.levelCount;
    // Any other level falls through with the count unchanged and is still sent as a count write.
    // With 4 in use, clicking level 5 gives 5, clicking 4 gives 3, and clicking 2 resends 4.
    if (level == count + 1)
        ++count; // the level after the last one in use joins
    else if (level == count)
        --count; // the last level in use leaves
    auto change = setLevelCount(state, count);
    if (!change)
        return change;
    CpiChange clicked = std::move(change).value();
    // Byte 43 goes out a second time after the write from `setLevelCount`.
    clicked.writes.push_back({config::kCpiLevelCountOffset, {byteOf(count - 1)}});
    return clicked;
}

bool levelColoursShown(const DataBuf& dataBuf)
{
    return config::decodeLedTypeAndMode(dataBuf[config::kLedTypeAndModeOffset]).type != config::LedType::Sync;
}

Result<ColourChange> setLevelColour(const DataBuf& dataBuf, int level, config::Rgb colour)
{
    if (Status valid = checkLevel(level); !valid)
        return valid.error();
    ColourChange change{dataBuf, {}};
    // Each level has three bytes, red then green then blue; the address of component `c` is
    // `offset + c`.
    const std::uint8_t offset = config::cpiColourOffset(level);
    const std::array<std::uint8_t, 3> bytes = {colour.red, colour.green, colour.blue};
    for (std::uint8_t c = 0; c < 3; ++c) {
        // Only components that differ from the buffered copy get their own one-byte write and
        // update the copy.
        if (change.dataBuf[offset + c] != bytes[c]) {
            change.dataBuf[offset + c] = bytes[c];
            change.writes.push_back({byteOf(offset + c), {bytes[c]}});
        }
    }
    // The full three-byte write is added every time, even when no component differed.
    change.writes.push_back({offset, {bytes.begin(), bytes.end()}});
    return change;
}

Result<ColourChange> setLevelColourComponent(const DataBuf& dataBuf, int level, int component, int value)
{
    if (Status valid = checkLevel(level); !valid)
        return valid.error();
    if (component < 0 || component > 2 || value < 0)
        return userError("A colour component is red, green or blue, from 0 to 255.");
    ColourChange change{dataBuf, {}};
    const std::uint8_t address = byteOf(config::cpiColourOffset(level) + component);
    // Only the top is clamped, so 300 becomes 255; a negative value has already been rejected.
    const std::uint8_t byte = byteOf(std::min(value, 255));
    change.dataBuf[address] = byte;
    change.writes.push_back({address, {byte}});
    return change;
}

int reportRateOf(const DataBuf& dataBuf)
{
    // The choice read from bits 5–4 of byte 4 is the position in `kReportRatesHz`, so a choice of
    // 2 reads as 500 Hz.
    return kReportRatesHz[config::readChoice(dataBuf, reportRateField())];
}

Result<RateChange> setReportRate(const CpiState& state, const DataBuf& dataBuf, int rateHz)
{
    // The rate must match a table entry exactly. Its position, such as 3 for 1000 Hz, becomes the
    // stored choice.
    const auto found = std::ranges::find(kReportRatesHz, rateHz);
    if (found == kReportRatesHz.end())
        return userError("The report rate is 125, 250, 500 or 1000 Hz, not " + std::to_string(rateHz) + ".");
    RateChange change{state, dataBuf, {}, false};
    if (Status stored = config::writeChoice(change.dataBuf, reportRateField(),
                                            static_cast<unsigned>(found - kReportRatesHz.begin()));
        !stored)
        return stored.error();
    // Only a rate that differs from the remembered one counts as a change. Choosing the current
    // rate again still sends byte 4, but without a restart.
    if (rateHz != state.reportRateHz) {
        change.state.reportRateHz = rateHz;
        change.state.rateChanged = true;
    }
    // The whole of byte 4 is sent, with its other bits taken from the given `DataBuf`.
    change.writes.push_back({kReportRateOffset, {change.dataBuf[kReportRateOffset]}});
    // The flag turns into `restart` at once, so the returned state always has `rateChanged`
    // cleared.
    if (change.state.rateChanged) {
        change.state.rateChanged = false;
        change.restart = true;
    }
    return change;
}

std::uint16_t currentLevelAddress(config::StorageKind kind)
{
    // Dereferences the result directly, so `memoryAddressOf` must map byte 166 for every `kind`
    // passed in.
    return *config::memoryAddressOf(config::kCurrentCpiLevelOffset, kind);
}

MouseLevel showMouseLevel(const CpiState& state, std::uint8_t byte)
{
    MouseLevel shown{state, std::nullopt};
    // Bytes 0 to 7 set both the current level and the mark. Anything higher, such as 0xFF, leaves
    // no mark and keeps the state as it was.
    if (byte < kCpiLevelCount) {
        shown.state.currentLevel = byte;
        shown.marked = byte;
    }
    return shown;
}

// Index 0 gives "Str300" and index 11 gives "Str311".
std::string cpiValueTextId(int valueIndex) { return "Str" + std::to_string(300 + valueIndex); }

std::optional<int> cpiValueIndexOf(int cpi)
{
    const auto found = std::ranges::find(config::kCpiValueTable, cpi);
    if (found == config::kCpiValueTable.end())
        return std::nullopt;
    // The position of the value in `kCpiValueTable` is its value index.
    return static_cast<int>(found - config::kCpiValueTable.begin());
}

} // namespace tarvik::sensor
