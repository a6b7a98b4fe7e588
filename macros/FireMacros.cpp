/*
 * Reads and edits the fire macro block, whose ten name fields and ten 32-byte slots are addressed
 * by slot number 1 to 10. Parameters are found by walking a slot's steps with fireMacroPlaces;
 * typed values are checked against kRanges and written either into the slot or into the User
 * section's gun offsets in the data buffer. The file also builds gun button codes and gun-key
 * codes, and maps a stored code back to its settings. GunKeyList keeps ten 4-byte entries in one
 * 40-byte array, where an all-zero entry is empty; the file functions load, set aside, save or
 * change that list on disk.
 */
#include "macros/FireMacros.h"

#include "common/Files.h"
#include "macros/MacroLibrary.h"

#include <algorithm>
#include <system_error>

namespace tarvik::macros {

namespace {

// The bounds a parameter box keeps its value in.
struct ParameterRange
{
    FireParameter parameter;
    int low;
    int high;
    bool negativeRefused; // typing a negative number is refused instead of corrected
};
// Each of the six parameters has one entry here, and rangeOf finds it by the parameter member.
constexpr std::array<ParameterRange, 6> kRanges{{
    {FireParameter::Count, 0, 255, false},
    {FireParameter::X, -kMaxMove, kMaxMove, false},
    {FireParameter::Y, -kMaxMove, kMaxMove, false},
    {FireParameter::Interval, 0, kMaxDelay, true},
    {FireParameter::XOffset, 0, 255, true},
    {FireParameter::YOffset, 0, 255, true},
}};

const ParameterRange& rangeOf(FireParameter parameter)
{
    return *std::ranges::find(kRanges, parameter, &ParameterRange::parameter);
}

using config::kKeepLeftBit;
// Marks a gun-key code as offset type; the colour number then sits in the low nibble of the same
// byte.
constexpr std::uint8_t kOffsetTypeBit = 0x80;
// Highest start slot and colour that gunKeyCode accepts and gunKeySettings gives back.
constexpr int kMaxStartSlot = 9;

// The slots follow the 160 name bytes: s = 1 gives 160, and s = 10 gives 160 + 9 * 32 = 448.
std::size_t slotOffset(int s)
{
    return kFireCodesOffset + static_cast<std::size_t>(s - 1) * kFireMacroSlotSize;
}

std::uint8_t gunOffsetAddress(FireParameter parameter, int s)
{
    return parameter == FireParameter::XOffset ? config::gunXOffsetOffset(s) : config::gunYOffsetOffset(s);
}

} // namespace

// Name field of slot s starts at (s - 1) * 16, so s = 3 covers bytes 32 to 47.
std::span<std::uint8_t, kNameSize> fireNameField(FireBlock block, int s)
{
    return block.subspan(static_cast<std::size_t>(s - 1) * kNameSize).first<kNameSize>();
}

std::span<const std::uint8_t, kNameSize> fireNameField(ConstFireBlock block, int s)
{
    return block.subspan(static_cast<std::size_t>(s - 1) * kNameSize).first<kNameSize>();
}

std::span<std::uint8_t, kFireMacroSlotSize> fireMacroSlot(FireBlock block, int s)
{
    return block.subspan(slotOffset(s)).first<kFireMacroSlotSize>();
}

std::span<const std::uint8_t, kFireMacroSlotSize> fireMacroSlot(ConstFireBlock block, int s)
{
    return block.subspan(slotOffset(s)).first<kFireMacroSlotSize>();
}

std::span<const std::uint8_t> fireMacroSteps(ConstFireBlock block, int s)
{
    const std::span<const std::uint8_t> slot = fireMacroSlot(block, s);
    // With no end byte found, macroLength has no value and the span is empty, so callers find no
    // parameters.
    return slot.first(macroLength(slot).value_or(0));
}

Status renameFireMacro(FireBlock block, int s, std::string_view name)
{
    const auto field = encodeName(name);
    if (!field)
        return field.error();
    // Every other slot's decoded name is compared, and slot s itself is skipped, so giving a macro
    // its own name again is accepted.
    for (int other = 1; other <= kFireMacroCount; ++other)
        if (other != s && decodeName(fireNameField(ConstFireBlock(block), other)) == name)
            return userError(std::string(kMacroExistsMessage));
    std::ranges::copy(*field, fireNameField(block, s).begin());
    return Done{};
}

void importFireMacros(FireBlock block, std::span<const std::uint8_t> file)
{
    // At most the first 480 bytes are copied, so the block's last 32 bytes are never touched; a
    // shorter file overwrites only its own length.
    const auto present = file.first(std::min(file.size(), kFireBlockUsed));
    std::ranges::copy(present, block.begin());
}

FireMacroPlaces fireMacroPlaces(std::span<const std::uint8_t> code)
{
    FireMacroPlaces places;
    // The last byte, the end byte, is left out of the walk. For an 8-byte code, end is 7, so a
    // step must fit within bytes 0 to 6.
    const std::size_t end = code.empty() ? 0 : code.size() - 1;
    for (std::size_t i = 0; i < end;) {
        const std::uint8_t opcode = code[i];
        // An unknown byte counts as one byte long, so the walk moves on by one.
        const std::size_t length = stepLength(opcode).value_or(1); // no opcode: skipped
        // A step that would run past end stops the walk, so every recorded place, including
        // interval + 1, lies inside the code.
        if (opcode == kEndOpcode || i + length > end)
            break;
        if (opcode == kRepeatStartOpcode && !places.count) {
            places.count = i + 1;
        } else if (opcode == kMoveOpcode && !places.x) {
            places.x = i + 1;
            places.y = i + 2;
        } else if (opcode == kDelayOpcode && places.x && !places.interval) {
            places.interval = i + 1;
        }
        i += length;
    }
    return places;
}

std::optional<int> fireParameter(ConstFireBlock block, const config::DataBuf& dataBuf, int s,
                                 FireParameter parameter)
{
    if (parameter == FireParameter::XOffset || parameter == FireParameter::YOffset)
        return dataBuf[gunOffsetAddress(parameter, s)];
    const auto code = fireMacroSteps(block, s);
    const FireMacroPlaces places = fireMacroPlaces(code);
    switch (parameter) {
    case FireParameter::Count:
        return places.count ? std::optional<int>(code[*places.count]) : std::nullopt;
    case FireParameter::X:
        // X and Y are signed bytes, so a stored 0xFB reads as -5.
        return places.x ? std::optional<int>(static_cast<std::int8_t>(code[*places.x])) : std::nullopt;
    case FireParameter::Y:
        return places.y ? std::optional<int>(static_cast<std::int8_t>(code[*places.y])) : std::nullopt;
    case FireParameter::Interval:
        // Big-endian: the bytes 0x01 and 0xF4 read as 500.
        return places.interval ? std::optional<int>(code[*places.interval] << 8 | code[*places.interval + 1])
                               : std::nullopt;
    default:
        return std::nullopt;
    }
}

Result<int> fireParameterValue(FireParameter parameter, std::string_view text)
{
    const ParameterRange& range = rangeOf(parameter);
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return userError("Only digits and a leading minus sign can be typed here.");
    long value = 0;
    for (const char c : digits)
        value = std::min<long>(value * 10 + (c - '0'), 1'000'000); // far past every bound
    // "-0" and a lone "-" give 0 and are accepted even where negatives are refused. "-7" for
    // Interval is refused; "-900" for X is clamped to -kMaxMove.
    if (negative && value > 0) {
        if (range.negativeRefused)
            return userError("This value cannot be negative.");
        value = -value;
    }
    return static_cast<int>(std::clamp<long>(value, range.low, range.high));
}

bool setFireParameter(FireBlock block, config::DataBuf& dataBuf, int s, FireParameter parameter, int value)
{
    if (parameter == FireParameter::XOffset || parameter == FireParameter::YOffset) {
        dataBuf[gunOffsetAddress(parameter, s)] = static_cast<std::uint8_t>(value);
        return true;
    }
    const auto slot = fireMacroSlot(block, s);
    // Places are found again from the slot as it stands now; writing a value changes no opcode, so
    // the places stay valid.
    const FireMacroPlaces places = fireMacroPlaces(fireMacroSteps(ConstFireBlock(block), s));
    // XOffset and YOffset have already returned, so every other parameter falls through to the
    // interval place.
    const auto& place = parameter == FireParameter::Count ? places.count
                        : parameter == FireParameter::X   ? places.x
                        : parameter == FireParameter::Y   ? places.y
                                                          : places.interval;
    if (!place)
        return false;
    if (parameter == FireParameter::Interval) {
        slot[*place] = static_cast<std::uint8_t>(value >> 8);
        slot[*place + 1] = static_cast<std::uint8_t>(value & 0xFF);
    } else {
        // Negative X or Y keep their low 8 bits: -5 is stored as 0xFB.
        slot[*place] = static_cast<std::uint8_t>(value);
    }
    return true;
}

config::ButtonCode gunButtonCode(int gun, bool keepLeft, int gun6Variants, int gun7Variants,
                                 std::uint8_t carried)
{
    const GunPreset& preset = gunPreset(gun);
    // Only guns 6 and 7 have variants, clamped to 1 through the preset's macro count: gun6Variants
    // 5 with a count of 2 gives 2.
    const int variants = preset.gun == 6 ? gun6Variants : preset.gun == 7 ? gun7Variants : 1;
    const int count = std::clamp(variants, 1, preset.macroCount);
    // The stored start slot is zero-based: a preset whose first macro is 4 stores 3, combined with
    // the keep-left bit.
    const auto startSlot = static_cast<std::uint8_t>(preset.firstMacro - 1);
    return {kFireMacroButtonClass, static_cast<std::uint8_t>((keepLeft ? kKeepLeftBit : 0) | startSlot),
            static_cast<std::uint8_t>(count), carried};
}

bool storeGunButtonCode(config::DataBuf& dataBuf, int shownProfile, int button,
                        const config::ButtonCode& code)
{
    constexpr int kGunProfile = 2;
    // For any other profile the data buffer is left untouched.
    if (shownProfile != kGunProfile)
        return false;
    config::writeCode(dataBuf, config::buttonOffset(kGunProfile, button), code);
    return true;
}

Result<config::ButtonCode> gunKeyCode(const GunKeySettings& settings)
{
    if (settings.offsetType) {
        // In offset type only the colour is checked. Keep-left is dropped, and the last two code
        // bytes are zero; for example, colour 15 gives 0x8F.
        if ((settings.colour < 0 || settings.colour > kMaxStartSlot) && settings.colour != kUserColourNumber)
            return userError("The colour number is 0 to 9, or 15 for the user colour.");
        return config::ButtonCode{kFireMacroButtonClass,
                                  static_cast<std::uint8_t>(kOffsetTypeBit | settings.colour), 0x00, 0x00};
    }
    // The start slot is zero-based (0 to 9), and the message shows it as 1 to 10.
    if (settings.startSlot < 0 || settings.startSlot > kMaxStartSlot)
        return userError("The start slot is 1 to 10.");
    if (settings.count < 1 || settings.count > kFireMacroCount)
        return userError("The number of fire macros is 1 to 10.");
    return config::ButtonCode{
        kFireMacroButtonClass,
        static_cast<std::uint8_t>((settings.keepLeft ? kKeepLeftBit : 0) | settings.startSlot),
        static_cast<std::uint8_t>(settings.count), 0x00};
}

GunKeySettings gunKeySettings(const config::ButtonCode& code)
{
    GunKeySettings settings;
    settings.offsetType = (code[1] & kOffsetTypeBit) != 0;
    settings.keepLeft = (code[1] & kKeepLeftBit) != 0;
    // A code from a file may hold numbers no setting offers; they take the nearest one.
    const int low = code[1] & 0x0F;
    if (settings.offsetType)
        settings.colour = low == kUserColourNumber ? low : std::min(low, kMaxStartSlot);
    else
        settings.startSlot = std::min(low, kMaxStartSlot);
    // A count byte of 0 reads as 1, and 200 reads as 10.
    settings.count = std::clamp<int>(code[2], 1, kFireMacroCount);
    return settings;
}

GunKeyList GunKeyList::fromBytes(std::span<const std::uint8_t> bytes)
{
    GunKeyList list;
    // A shorter input leaves the remaining entries zero, so they read as unused.
    std::ranges::copy(bytes.first(std::min(bytes.size(), kFileSize)), list.m_bytes.begin());
    return list;
}

bool GunKeyList::used(int i) const
{
    const config::ButtonCode stored = code(i);
    return std::ranges::any_of(stored, [](std::uint8_t b) { return b != 0; });
}

config::ButtonCode GunKeyList::code(int i) const
{
    config::ButtonCode stored{};
    // An entry number outside 1 to 10 gives an all-zero code, so used() is false for it.
    if (i >= 1 && i <= kEntryCount)
        std::copy_n(m_bytes.begin() + (i - 1) * 4, 4, stored.begin());
    return stored;
}

int GunKeyList::size() const
{
    int count = 0;
    for (int i = 1; i <= kEntryCount; ++i)
        count += used(i) ? 1 : 0;
    return count;
}

Result<int> GunKeyList::add(const config::ButtonCode& code)
{
    // The first empty entry is taken, even when it lies between used ones in a list read from a
    // file.
    for (int i = 1; i <= kEntryCount; ++i) {
        if (!used(i)) {
            std::ranges::copy(code, m_bytes.begin() + (i - 1) * 4);
            return i;
        }
    }
    // The empty message means the refusal shows nothing.
    return userError("");
}

int GunKeyList::remove(int i)
{
    // An out-of-range number changes nothing and selects entry 1.
    if (i < 1 || i > kEntryCount)
        return 1;
    // Entries i+1 to 10 move down by 4 bytes. Removing entry 3 puts entries 4 to 10 in places 3 to
    // 9, then zeroes entry 10 and returns 2.
    std::copy(m_bytes.begin() + i * 4, m_bytes.end(), m_bytes.begin() + (i - 1) * 4);
    std::fill(m_bytes.end() - 4, m_bytes.end(), 0);
    return i == 1 ? 1 : i - 1;
}

namespace {

// A longer list file is read as far as the list goes; a much longer one is no list file.
constexpr std::size_t kMaxRead = 1 << 16;
// How long changeKeptFile is given for its lock.
constexpr std::chrono::milliseconds kLockWait{5000};

} // namespace

std::filesystem::path gunKeyPath() { return userDataFolder() / kGunKeyFileName; }

Result<GunKeyFile> loadGunKeys(const std::filesystem::path& file)
{
    std::error_code error;
    // An error while checking differs from a missing file: only a true absence gives the empty
    // list.
    if (!std::filesystem::exists(file, error)) {
        if (error)
            return fileError("Cannot look for \"" + file.string() + "\": " + error.message() + ".");
        return GunKeyFile{};
    }
    auto bytes = readWholeFile(file, kMaxRead);
    if (!bytes)
        return bytes.error();
    return GunKeyFile{GunKeyList::fromBytes(*bytes), true};
}

Result<GunKeyStartup> loadGunKeysAtStartup(const std::filesystem::path& file)
{
    auto loaded = loadGunKeys(file);
    if (!loaded)
        return loaded.error();
    GunKeyStartup startup{*loaded, std::nullopt};
    std::error_code error;
    // A missing file, or one of exactly 40 bytes, is kept where it is; any other size is moved
    // aside below.
    if (!loaded->exists || std::filesystem::file_size(file, error) == GunKeyList::kFileSize)
        return startup;
    std::filesystem::path aside = file;
    aside += ".damaged";
    // The names tried are "x.damaged", then "x.damaged2", "x.damaged3" and so on, until one is
    // free.
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = file;
        aside += ".damaged" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, error);
    if (error)
        return fileError("Cannot keep the damaged \"" + file.string() + "\" aside: " + error.message() + ".");
    startup.keptAside = aside;
    return startup;
}

Status saveGunKeys(const GunKeyList& list, const std::filesystem::path& file)
{
    // The folder is created first, and its failure is returned before any write.
    if (Status folder = createFolderOf(file); !folder)
        return folder;
    return writeFileAtomically(file, list.bytes());
}

Result<int> changeGunKeys(const std::filesystem::path& file, GunKeyList& known, bool byEntry,
                          const std::function<Result<int>(GunKeyList&)>& change)
{
    if (Status folder = createFolderOf(file); !folder)
        return folder.error();
    // The list's file name, in quotes, is passed as the label for changeKeptFile.
    return changeKeptFile<int, GunKeyList>(file, kMaxRead, kLockWait, "\"" + std::string(kGunKeyFileName) + "\"",
                                           known, byEntry, change);
}

} // namespace tarvik::macros
