#pragma once
// Recoil ("fire") macros: the 512-byte block of ten named 32-byte macros, the seven gun presets
// that show them as parameters, the fire macro button code, and the gun-key code list.

#include "common/Result.h"
#include "config/ConfigFields.h"
#include "config/GunPresets.h"
#include "macros/MacroCode.h"
#include "macros/MacroName.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::macros {

constexpr int kFireMacroCount = 10;
constexpr std::size_t kFireBlockSize = 512;
constexpr std::size_t kFireCodesOffset = kFireMacroCount * kNameSize; // 160
// Names and macros; the rest of the block is not ours.
constexpr std::size_t kFireBlockUsed = kFireCodesOffset + kFireMacroCount * kFireMacroSlotSize; // 480
using FireBlock = std::span<std::uint8_t, kFireBlockSize>;
using ConstFireBlock = std::span<const std::uint8_t, kFireBlockSize>;

// Name field and 32-byte slot of fire macro s (1 to 10).
std::span<std::uint8_t, kNameSize> fireNameField(FireBlock block, int s);
std::span<const std::uint8_t, kNameSize> fireNameField(ConstFireBlock block, int s);
std::span<std::uint8_t, kFireMacroSlotSize> fireMacroSlot(FireBlock block, int s);
std::span<const std::uint8_t, kFireMacroSlotSize> fireMacroSlot(ConstFireBlock block, int s);
// The stored fire macro up to its end byte (empty when it has none).
std::span<const std::uint8_t> fireMacroSteps(ConstFireBlock block, int s);

// Renames fire macro s; refused ("Str106") when another fire macro has that name.
[[nodiscard]] Status renameFireMacro(FireBlock block, int s, std::string_view name);

// Gun macro import file: names and macros in the block's layout, read as far as the file goes.
void importFireMacros(FireBlock block, std::span<const std::uint8_t> file);

// --- Gun presets -------------------------------------------------------------------------------

using config::GunPreset;
using config::gunPreset;
using config::gunPresets;
using config::kGunCount;

enum class FireParameter { Count, X, Y, Interval, XOffset, YOffset };

// Where a fire macro keeps its parameters: the count byte after the first 0xFD, the X and Y bytes of
// the first 0x04 step, and the first delay after that step (high byte). Nothing where a step is
// missing.
struct FireMacroPlaces
{
    std::optional<std::size_t> count, x, y, interval;
};
FireMacroPlaces fireMacroPlaces(std::span<const std::uint8_t> code);

// The values a parameter box shows for fire macro s: the macro's count, X, Y and interval, and the
// gun offsets s of the User section. Nothing for a parameter the macro lacks.
std::optional<int> fireParameter(ConstFireBlock block, const config::DataBuf& dataBuf, int s,
                                 FireParameter parameter);

// The value a parameter box takes from its typed text: empty (or a lone "-") is 0, values past the
// range take its bound, except that a negative offset or interval is refused (Blame::User), as is
// any character but digits and a leading "-".
[[nodiscard]] Result<int> fireParameterValue(FireParameter parameter, std::string_view text);

// Writes a value that `fireParameterValue` gave into fire macro s (count one byte, X and Y their
// low 8 bits, interval big-endian) or into the User section. False, and nothing written, when the
// fire macro has no place for it.
bool setFireParameter(FireBlock block, config::DataBuf& dataBuf, int s, FireParameter parameter, int value);

// The code Confirm gives the assigned button: 0B, keep-left bit 0x10 plus the gun's start slot,
// the number of its fire macros in use (1 for guns 1 to 5, `gun6Variants` 1..2 and `gun7Variants`
// 1..3, from the layout options), and the carried-over byte of the office/game switch.
config::ButtonCode gunButtonCode(int gun, bool keepLeft, int gun6Variants, int gun7Variants,
                                 std::uint8_t carried);
// Confirm stores the code only while profile 2 is the one shown; true when it was stored.
bool storeGunButtonCode(config::DataBuf& dataBuf, int shownProfile, int button,
                        const config::ButtonCode& code);

// --- Gun-key code list ("Fire Macro.bin") -------------------------------------------------------

constexpr std::string_view kGunKeyFileName = "Fire Macro.bin";
using config::kFireMacroButtonClass;

// The settings a gun-key code is built from. Offset type off: keep-left, start slot 0..9 and count
// 1..10; on: a colour number 0..9 ("LED Color1" .. "LED Colo10") or 15 ("User Color").
struct GunKeySettings
{
    bool offsetType = false;
    bool keepLeft = true;
    int startSlot = 0;
    int count = 1;
    int colour = 0;
    bool operator==(const GunKeySettings&) const = default;
};
constexpr int kUserColourNumber = 15;

// Fails (Blame::User) on a setting out of its range.
[[nodiscard]] Result<config::ButtonCode> gunKeyCode(const GunKeySettings& settings);
// The settings a stored code selects again; numbers that no setting offers (a start slot or colour
// of 10 to 14) take the nearest setting, and the count is kept within 1 to 10.
GunKeySettings gunKeySettings(const config::ButtonCode& code);

class GunKeyList
{
public:
    static constexpr int kEntryCount = 10;
    static constexpr std::size_t kFileSize = kEntryCount * 4;

    // The entries a file holds, read as far as it goes (bytes past the ten entries are ignored).
    static GunKeyList fromBytes(std::span<const std::uint8_t> bytes);
    const std::array<std::uint8_t, kFileSize>& bytes() const { return m_bytes; }

    bool used(int i) const; // entry i, 1 to 10: not all zero
    config::ButtonCode code(int i) const;
    static std::string entryName(int i) { return "Fire Macro" + std::to_string(i); }
    int size() const; // used entries

    // Stores the code in the first empty entry and returns its number; refused (no message) when all
    // ten are used.
    [[nodiscard]] Result<int> add(const config::ButtonCode& code);
    // Removes entry i; later entries move up and the last becomes zero. Returns the entry to select.
    int remove(int i);

private:
    std::array<std::uint8_t, kFileSize> m_bytes{};
};

// The list file in the user's data folder.
std::filesystem::path gunKeyPath();

struct GunKeyFile
{
    GunKeyList list;
    bool exists = false; // whether the file was there
};
// Reads the list file; a missing file gives an empty list. A file that cannot be read is an error.
[[nodiscard]] Result<GunKeyFile> loadGunKeys(const std::filesystem::path& file);
// The start-up read of the list file. A file of any size but 40 bytes is damaged: its entries are
// read as far as they go, and the file itself is moved aside (its name + ".damaged", then
// ".damaged2" ...) so that the next rewrite cannot lose what it held.
struct GunKeyStartup
{
    GunKeyFile file;
    std::optional<std::filesystem::path> keptAside; // where a damaged file went
};
[[nodiscard]] Result<GunKeyStartup> loadGunKeysAtStartup(const std::filesystem::path& file);
// Replaces the list file atomically (its folder is created when missing).
[[nodiscard]] Status saveGunKeys(const GunKeyList& list, const std::filesystem::path& file);
// One change of the list file, one writer at a time across processes (`changeKeptFile`): `change`
// is made on the list the file holds now; a change by entry number (`byEntry`) is refused when
// another program changed the file since `known` was read. The result is the entry to select.
[[nodiscard]] Result<int> changeGunKeys(const std::filesystem::path& file, GunKeyList& known, bool byEntry,
                                        const std::function<Result<int>(GunKeyList&)>& change);

} // namespace tarvik::macros
