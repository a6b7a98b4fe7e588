#pragma once
// The fields of `DataBuf`: where each lies, how it is encoded, and its range.

#include "common/Result.h"
#include "config/ImageLayout.h"
#include "config/SectionDefaults.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::config {

// --- Option bits of the Vendor section ---------------------------------------------------------

// A group of bits in one byte whose values each have a text (the items of its list control).
struct ChoiceField
{
    std::string_view control; // the control that shows it
    std::string_view caption; // in plain words
    std::uint8_t offset;
    std::uint8_t shift;
    std::uint8_t width; // 1 or 2 bits
    std::array<std::string_view, 4> valueTexts;

    unsigned valueCount() const { return 1u << width; }
};

std::span<const ChoiceField> optionFields();
const ChoiceField* findOptionField(std::string_view control);
unsigned readChoice(const DataBuf& dataBuf, const ChoiceField& field);
[[nodiscard]] Status writeChoice(DataBuf& dataBuf, const ChoiceField& field, unsigned value);

// The 31 sensor registers at bytes 9 to 39, in order, by the control that shows each.
constexpr std::uint8_t kSensorRegisterOffset = 9;
std::span<const std::string_view> sensorRegisterControls();

// --- Vendor section values ---------------------------------------------------------------------

UsbIds usbIds(const DataBuf& dataBuf);
void setUsbIds(DataBuf& dataBuf, UsbIds ids);

constexpr int kCpiLevelCount = 8;
constexpr std::uint8_t kCpiValueCount = 12;
// The sensor resolutions a CPI level can take, by value index.
constexpr std::array<std::uint16_t, kCpiValueCount> kCpiValueTable = {200,  400,  600,  800,  1000, 1200,
                                                                      1600, 2000, 2400, 3200, 4800, 6400};
// Number of CPI levels in use, 1 to 8 (byte 43 holds it minus 1).
constexpr std::uint8_t kCpiLevelCountOffset = 43;
int cpiLevelsInUse(const DataBuf& dataBuf);
[[nodiscard]] Status setCpiLevelsInUse(DataBuf& dataBuf, int levels);
// The value index of CPI level 1 to 8; nothing for a level without a value (nibble 0xF or any
// nibble past the table).
std::optional<std::uint8_t> cpiValueIndex(const DataBuf& dataBuf, int level);
[[nodiscard]] Status setCpiValueIndex(DataBuf& dataBuf, int level, std::optional<std::uint8_t> index);
// Register offset of the byte that holds CPI level 1 to 8.
constexpr std::uint8_t cpiValueOffset(int level) { return static_cast<std::uint8_t>(44 + (level - 1) / 2); }

struct Breathing
{
    std::uint16_t lower = 0;
    std::uint16_t upper = 0;
    std::uint16_t lowerTime = 0;
    std::uint16_t upperTime = 0;
    std::uint8_t stepTime = 0;
    bool operator==(const Breathing&) const = default;
};
Breathing breathing(const DataBuf& dataBuf);
void setBreathing(DataBuf& dataBuf, const Breathing& value);

struct Rgb
{
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
constexpr int kLedColourCount = 10;
constexpr std::uint8_t ledColourOffset(int k) { return static_cast<std::uint8_t>(57 + (k - 1) * 3); }
constexpr std::uint8_t cpiColourOffset(int n) { return static_cast<std::uint8_t>(87 + (n - 1) * 3); }
Rgb readRgb(const DataBuf& dataBuf, std::uint8_t offset);
void writeRgb(DataBuf& dataBuf, std::uint8_t offset, Rgb colour);

constexpr std::uint8_t kProductStringOffset = 111;
constexpr std::size_t kProductStringLength = 16;
// The text up to the first zero byte.
std::string productString(const DataBuf& dataBuf);
// Up to 16 printable ASCII characters, the rest zero-filled.
[[nodiscard]] Status setProductString(DataBuf& dataBuf, std::string_view text);

// --- Button function codes ---------------------------------------------------------------------

using ButtonCode = std::array<std::uint8_t, 4>; // b0 (class byte) first
// Eight upper-case hexadecimal digits, b0 first.
std::string buttonCodeText(const ButtonCode& code);

constexpr int kComboKeyCount = 9;
constexpr std::uint8_t comboKeyOffset(int n) { return static_cast<std::uint8_t>(127 + (n - 1) * 4); }
constexpr int kProfileCount = 3;
constexpr int kButtonCount = 12;
// `DataBuf` offset of button 1 to 12 of profile 1 to 3.
std::uint16_t buttonOffset(int profile, int button);
ButtonCode readCode(const DataBuf& dataBuf, std::uint16_t offset);
void writeCode(DataBuf& dataBuf, std::uint16_t offset, const ButtonCode& code);

// --- User section ------------------------------------------------------------------------------

constexpr std::uint8_t kProfileAndColourOffset = 164;
constexpr std::uint8_t kLedTypeAndModeOffset = 165;
constexpr std::uint8_t kCurrentCpiLevelOffset = 166;
constexpr std::uint8_t kGameModeWordOffset = 167;

// Low nibble of byte 164: 0, 1, 2 = profile 1 to 3 (other values are carried as they are).
int currentProfileNibble(const DataBuf& dataBuf);
// High nibble of byte 164: 0 to 9 colour 1 to 10 of the LED colour table, 15 the fixed colour;
// 10 to 14 leave the colour choice as it was.
enum class ProfileColourKind { TableColour, FixedColour, Unchanged };
struct ProfileColour
{
    ProfileColourKind kind;
    int tableColour = 0; // 1 to 10 for TableColour
};
ProfileColour profileColour(const DataBuf& dataBuf);

struct LedTypeAndMode
{
    LedType type = LedType::RGB;
    int ledCount = 0; // "NT" only: 1 to 8
    int modeCode = 0; // low nibble
    bool operator==(const LedTypeAndMode&) const = default;
};
LedTypeAndMode decodeLedTypeAndMode(std::uint8_t byte);
[[nodiscard]] Result<std::uint8_t> encodeLedTypeAndMode(const LedTypeAndMode& value);

constexpr int kGunOffsetCount = 10;
constexpr std::uint8_t gunXOffsetOffset(int s) { return static_cast<std::uint8_t>(170 + s); }
constexpr std::uint8_t gunYOffsetOffset(int s) { return static_cast<std::uint8_t>(180 + s); }

// --- Extended section --------------------------------------------------------------------------

constexpr std::uint16_t kVendorNumberOffset = 339;
constexpr std::uint16_t kProductNumberOffset = 340;
constexpr int kRapidFireCount = 3;
constexpr std::uint16_t kRapidFireMaxInterval = 4094;
struct RapidFire
{
    int shots = 1;              // 1 to 256 (stored minus 1)
    std::uint16_t interval = 0; // milliseconds, 0 to 4094
    bool operator==(const RapidFire&) const = default;
};
constexpr std::uint16_t rapidFireOffset(int k) { return static_cast<std::uint16_t>(341 + (k - 1) * 3); }
RapidFire rapidFire(const DataBuf& dataBuf, int k);
[[nodiscard]] Status setRapidFire(DataBuf& dataBuf, int k, const RapidFire& value);
std::uint8_t storageMarkerOf(const DataBuf& dataBuf);

// --- Register writes ---------------------------------------------------------------------------

// A field sent to the mouse: the register writes of at most 3 bytes each, at consecutive offsets.
struct RegisterChunk
{
    std::uint8_t address;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RegisterChunk&) const = default;
};
std::vector<RegisterChunk> fieldWrites(std::uint8_t offset, std::span<const std::uint8_t> bytes);

} // namespace tarvik::config
