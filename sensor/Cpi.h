#pragma once
// CPI levels, their colours, the current level and the USB report rate: the state shown beside
// `DataBuf` and every change to it as a pure function (state in; the new state and the register
// writes, in order, out). The Advanced page, the engineer page and tarvikctl all call these.

#include "common/Result.h"
#include "config/ConfigFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::sensor {

// The report rates a mouse offers, by the value of byte 4 bits 5-4.
constexpr std::array<int, 4> kReportRatesHz = {125, 250, 500, 1000};
constexpr std::uint8_t kReportRateOffset = 4;

// The register writes of one change, in the order they go to the mouse.
using RegisterWrites = std::vector<config::RegisterChunk>;

// What the screen shows of the CPI settings, kept beside `DataBuf`: the mouse's bytes 43 to 47 and
// 166 change in the mouse only, so the levels, values and current level are remembered here.
struct CpiState
{
    int levelCount = 1;                                       // levels in use, 1 to 8
    std::array<std::uint8_t, config::kCpiLevelCount> index{}; // remembered value index per level
    int currentLevel = 0;                                     // 0 to 7, the level marked current
    int reportRateHz = kReportRatesHz[0];
    bool rateChanged = false;
    bool operator==(const CpiState&) const = default;

    bool enabled(int level) const { return level >= 1 && level <= levelCount; }
};

struct CpiChange
{
    CpiState state;
    RegisterWrites writes;
};

// The CPI part of the screen refresh: count from byte 43 (above 7 keeps `previous`), each level's
// index from its nibble (no value keeps `previous`), the report rate (rate-changed cleared) and the
// current level from byte 166 (above 7 keeps `previous`).
CpiState refreshCpiState(const CpiState& previous, const config::DataBuf& dataBuf);

// The CPI poke that makes the mouse apply a new level value: byte 166 := current - 1 (current + 1
// for level 0), then the current level.
RegisterWrites cpiPoke(int currentLevel);

// A value bar click: level 1..8 (in use) gets value index 0..11; its pair byte (odd level in the
// low nibble, even level in the high one, from the remembered indexes) goes to 44..47, then the
// CPI poke.
[[nodiscard]] Result<CpiChange> setLevelValue(const CpiState& state, int level, int valueIndex);

// A click on the marker of level 1..8 (in use): it becomes current; byte 166 := level - 1.
[[nodiscard]] Result<CpiChange> setCurrentLevel(const CpiState& state, int level);

// The level-count list (`cb_CPISteps`): `count` levels 1..8 in use, the highest one shown current,
// byte 43 := count - 1. Byte 166 is not written.
[[nodiscard]] Result<CpiChange> setLevelCount(const CpiState& state, int count);

// A click on the label of level 1..8: the level after the last one in use is added, the last one in
// use is removed, any other leaves the count; then as `setLevelCount`, and byte 43 is sent once
// more. Nothing at all for the only level in use.
[[nodiscard]] Result<CpiChange> clickLevelLabel(const CpiState& state, int level);

struct ColourChange
{
    config::DataBuf dataBuf;
    RegisterWrites writes;
};

// Whether the CPI levels show their own colours: not with LED type "Sync", which lights every
// level alike (the Advanced page then hides the level colours).
bool levelColoursShown(const config::DataBuf& dataBuf);

// The colour dialog's choice for level 1..8: each component that differs from `DataBuf` is sent
// alone (the colour edits' own change), then all three at 87 + (level - 1) * 3. `DataBuf` takes it.
[[nodiscard]] Result<ColourChange> setLevelColour(const config::DataBuf& dataBuf, int level,
                                                  config::Rgb colour);

// One component (0 red, 1 green, 2 blue) typed for level 1..8: above 255 is taken as 255; one byte
// is sent and stored.
[[nodiscard]] Result<ColourChange> setLevelColourComponent(const config::DataBuf& dataBuf, int level,
                                                           int component, int value);

struct RateChange
{
    CpiState state;
    config::DataBuf dataBuf;
    RegisterWrites writes;
    bool restart = false; // the rate in Hz differs from the remembered one: the mouse restarts
};

// Report rate 125, 250, 500 or 1000 Hz into byte 4 bits 5-4 (the other bits kept); byte 4 is sent.
[[nodiscard]] Result<RateChange> setReportRate(const CpiState& state, const config::DataBuf& dataBuf,
                                               int rateHz);
int reportRateOf(const config::DataBuf& dataBuf);

// Where the mouse keeps its current level (the one-byte read after its own CPI key).
std::uint16_t currentLevelAddress(config::StorageKind kind);
// The level the mouse reports (`RefreshCurrentDPIStatus`); a byte above 7 (0xFF from a failed read)
// marks no level and keeps the current level as it was.
struct MouseLevel
{
    CpiState state;
    std::optional<int> marked; // 0 to 7
};
MouseLevel showMouseLevel(const CpiState& state, std::uint8_t byte);

// The language-table id of the text of value index 0..11 ("Str300" .. "Str311").
std::string cpiValueTextId(int valueIndex);
// The value index of a CPI value of the table (200 .. 6400).
std::optional<int> cpiValueIndexOf(int cpi);

} // namespace tarvik::sensor
