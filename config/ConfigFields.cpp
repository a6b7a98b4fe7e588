/*
 * Reads and writes the fields of a configuration image `DataBuf` at fixed byte offsets. Each
 * getter decodes the bytes as they stand, and each setter encodes a value back. Setters that take
 * user values check every range first and return a user error such as "CPI level 9 is out of range
 * (1 to 8).", so a refused value leaves the buffer unchanged. The option table and the sensor
 * register list name the controls that show these fields, and `fieldWrites` turns a changed field
 * into register writes.
 */
#include "config/ConfigFields.h"

#include "common/Hex.h"
#include "config/ConfigImage.h"

#include <algorithm>

namespace tarvik::config {

namespace {

constexpr std::string_view kDisableEnable[] = {"Disable", "Enable"};

// Each entry gives control, caption, byte offset, shift and width. Fields that share a byte never
// overlap: byte 5, for example, splits into bits 7, 6, 5-4, 3-2 and 1-0. So writing one field
// leaves its neighbours intact. A width of 1 uses only the first two texts, and a repeated text
// means two raw values show alike.
constexpr ChoiceField kOptionFields[] = {
    {"cb_ICType", "IC type", 4, 6, 2, {"Type A", "Type A", "Type B", "Type C/B"}},
    {"cb_RepRate", "USB report rate", 4, 4, 2, {"125 Hz", "250 Hz", "500 Hz", "1000 Hz"}},
    {"cb_SensorEnhance", "Sensor enhance", 4, 3, 1, {kDisableEnable[0], kDisableEnable[1]}},
    {"cb_Package", "LED package", 5, 7, 1, {"V-Urad LED", "RGB LED"}},
    {"cb_KbdType", "Key matrix type", 5, 6, 1, {"IO", "Multi Key"}},
    {"cb_CPIIndication", "CPI indication", 5, 4, 2, {"No Indication", "No Indication", "Fade ", "Flash"}},
    {"cb_CPISet",
     "CPI set",
     5,
     2,
     2,
     {"400,800,1600,2400", "1000,2400,3200,6000", "600,1200,2400,4800", "800,1200,1600,2400"}},
    {"cb_CPILevel", "CPI level", 5, 0, 2, {"1st", "4th", "3rd", "2nd"}},
    {"cb_SensorRotation", "Sensor rotation", 6, 6, 2, {"270°", "180°", "90°", "0 °"}},
    {"cb_CPIPrescaleSel", "CPI pre-scale", 6, 4, 2, {"1.33x", "1.12x", "1.25x", "1.00x"}},
    {"cb_FireKeyFreq", "Fire key frequency", 6, 2, 2, {"Random", "3Hz", "4Hz", "5Hz"}},
    {"cb_FireKeyCount", "Fire key count", 6, 0, 2, {"Continue", "4 times", "3 times", "2 times"}},
    {"cb_LEDCtrl0", "LED ctrl0", 7, 7, 1, {"open drain", "drive high"}},
    {"cb_LEDCtrl1", "LED ctrl1", 7, 6, 1, {"high active", "low active"}},
    {"cb_LEDModeFuse",
     "LED mode fuse",
     7,
     4,
     2,
     {"1/F3(ZK LED)", "2/F2(ZK LED)", "5/F1(ZK LED)", "4/2(28s Sync LED)"}},
    {"cb_ComboKeyTime", "Combo key time", 7, 3, 1, {"2s", "3s"}},
    {"cb_USBCDR", "USB CDR", 7, 2, 1, {"CDR2", "CDR1"}},
    {"cb_SensorSleep", "Sensor sleep", 7, 1, 1, {"Enable", "Disable"}},
    {"cb_LEDPower", "Usb Msc Mode", 7, 0, 1, {"drive high", "open drain"}},
    {"cb_EFTrelyNAK", "EFT-rely NAK", 8, 3, 1, {kDisableEnable[0], kDisableEnable[1]}},
    {"cb_EFTrelug", "EFT-relug", 8, 2, 1, {kDisableEnable[0], kDisableEnable[1]}},
    {"cb_KeepProfileInfo", "Keep profile info", 8, 1, 1, {kDisableEnable[0], kDisableEnable[1]}},
    {"cb_ProfileLEDFlash", "Profile LED flash", 8, 0, 1, {kDisableEnable[0], kDisableEnable[1]}},
};

// Listed in register order from byte 9, so entry i is the control for byte 9 + i.
constexpr std::string_view kSensorRegisterControls[] = {
    "edt_Avg_lb_lq",
    "edt_Avg_hb_lq",
    "edt_Avg_tg_lq",
    "edt_Avg_lb",
    "edt_Avg_hb",
    "edt_Avg_tg",
    "edt_MiscBitCfg",
    "edt_HSqDcrDiv_LSqDcrDiv",
    "edt_LfBpsShlThr",
    "edt_LfHfsqThr",
    "edt_CrpThrGain1Sql",
    "edt_CrpThrGain1Sqh",
    "edt_CrpThrGain2Sql",
    "edt_CrpThrGain2Sqh",
    "edt_CrpThrGain4Sql",
    "edt_CrpThrGain4Sqh",
    "edt_CrpThrGain8Sqx",
    "edt_BpGainThr_LandThrWeight",
    "edt_CrpCntThr_LftBpsGainThr",
    "edt_HsqCorBit_LsqCorBit",
    "edt_LftCorBitAvgThr",
    "edt_SubpixCorBit_MaxGain",
    "edt_MaxShut",
    "edt_LandCntThr",
    "edt_LiftCntThr",
    "edt_CorBitHfsqThr",
    "edt_illumXledAvgThr",
    "edt_BpHfsqThr",
    "edt_HgLsqCorBit_LgLsqCorBit",
    "edt_HgLsqThr",
    "edt_Misc_G8CorBit",
};
// Ties the list to the 31 bytes from 9 to 39.
static_assert(std::size(kSensorRegisterControls) == 31);

// The shared range message, for example "Shot count 300 is out of range (1 to 256)."
std::string outOfRange(std::string_view what, long value, long low, long high)
{
    return std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) +
           " to " + std::to_string(high) + ").";
}

} // namespace

std::span<const ChoiceField> optionFields() { return kOptionFields; }

const ChoiceField* findOptionField(std::string_view control)
{
    // A linear search in which an empty control name never matches, giving nullptr.
    for (const ChoiceField& field : kOptionFields)
        if (!control.empty() && field.control == control)
            return &field;
    return nullptr;
}

unsigned readChoice(const DataBuf& dataBuf, const ChoiceField& field)
{
    // Example: the report rate field lies at byte 4 with shift 4 and width 2, so a byte of 0xB0
    // gives (0xB0 >> 4) & 3 = 3, which is "1000 Hz".
    return (dataBuf[field.offset] >> field.shift) & (field.valueCount() - 1);
}

Status writeChoice(DataBuf& dataBuf, const ChoiceField& field, unsigned value)
{
    if (value >= field.valueCount())
        return userError(outOfRange(field.caption, value, 0, field.valueCount() - 1));
    // Clears only this field's bits and ORs in the value. For the CPI level field (byte 5, shift
    // 0, width 2), value 2 turns 0xFF into 0xFE.
    const unsigned mask = (field.valueCount() - 1) << field.shift;
    dataBuf[field.offset] =
        static_cast<std::uint8_t>((dataBuf[field.offset] & ~mask) | (value << field.shift));
    return Done{};
}

std::span<const std::string_view> sensorRegisterControls() { return kSensorRegisterControls; }

UsbIds usbIds(const DataBuf& dataBuf) { return {readBe16(dataBuf, 0), readBe16(dataBuf, 2)}; }

void setUsbIds(DataBuf& dataBuf, UsbIds ids)
{
    writeBe16(dataBuf, 0, ids.vendorId);
    writeBe16(dataBuf, 2, ids.productId);
}

// Only the low three bits count, so the result is always 1 to 8, whatever else the byte holds.
int cpiLevelsInUse(const DataBuf& dataBuf) { return (dataBuf[kCpiLevelCountOffset] & 0x07) + 1; }

Status setCpiLevelsInUse(DataBuf& dataBuf, int levels)
{
    if (levels < 1 || levels > kCpiLevelCount)
        return userError(outOfRange("Number of CPI levels", levels, 1, kCpiLevelCount));
    // The whole byte is written, so its upper five bits become zero.
    dataBuf[kCpiLevelCountOffset] = static_cast<std::uint8_t>(levels - 1);
    return Done{};
}

std::optional<std::uint8_t> cpiValueIndex(const DataBuf& dataBuf, int level)
{
    const std::uint8_t byte = dataBuf[cpiValueOffset(level)];
    // Two levels share a byte: odd levels use the low nibble and even levels the high one. Levels
    // 1 and 2 lie in byte 44, and levels 7 and 8 in byte 47.
    const std::uint8_t nibble = level % 2 == 1 ? byte & 0x0F : byte >> 4;
    if (nibble >= kCpiValueCount)
        return std::nullopt;
    return nibble;
}

Status setCpiValueIndex(DataBuf& dataBuf, int level, std::optional<std::uint8_t> index)
{
    if (level < 1 || level > kCpiLevelCount)
        return userError(outOfRange("CPI level", level, 1, kCpiLevelCount));
    if (index && *index >= kCpiValueCount)
        return userError(outOfRange("CPI value index", *index, 0, kCpiValueCount - 1));
    // No index stores 0x0F, which reads back as no value. Example: level 4 with index 9 sets the
    // high nibble of byte 45 to 9 and keeps the low nibble, which belongs to level 3.
    const std::uint8_t nibble = index.value_or(0x0F);
    std::uint8_t& byte = dataBuf[cpiValueOffset(level)];
    byte = level % 2 == 1 ? static_cast<std::uint8_t>((byte & 0xF0) | nibble)
                          : static_cast<std::uint8_t>((byte & 0x0F) | nibble << 4);
    return Done{};
}

Breathing breathing(const DataBuf& dataBuf)
{
    // Four 16-bit words at bytes 48, 50, 52 and 54, then the step time as the single byte 56.
    return {readBe16(dataBuf, 48), readBe16(dataBuf, 50), readBe16(dataBuf, 52), readBe16(dataBuf, 54),
            dataBuf[56]};
}

void setBreathing(DataBuf& dataBuf, const Breathing& value)
{
    writeBe16(dataBuf, 48, value.lower);
    writeBe16(dataBuf, 50, value.upper);
    writeBe16(dataBuf, 52, value.lowerTime);
    writeBe16(dataBuf, 54, value.upperTime);
    dataBuf[56] = value.stepTime;
}

Rgb readRgb(const DataBuf& dataBuf, std::uint8_t offset)
{
    // Red, green and blue in three consecutive bytes. LED colour 2, for example, starts at
    // ledColourOffset(2) = 60 and takes bytes 60 to 62.
    return {dataBuf[offset], dataBuf[offset + 1u], dataBuf[offset + 2u]};
}

void writeRgb(DataBuf& dataBuf, std::uint8_t offset, Rgb colour)
{
    dataBuf[offset] = colour.red;
    dataBuf[offset + 1u] = colour.green;
    dataBuf[offset + 2u] = colour.blue;
}

std::string productString(const DataBuf& dataBuf)
{
    std::string text;
    // Stops at the first zero byte or after 16 bytes, so a name that fills bytes 111 to 126 needs
    // no closing zero.
    for (std::size_t i = 0; i < kProductStringLength && dataBuf[kProductStringOffset + i] != 0; ++i)
        text += static_cast<char>(dataBuf[kProductStringOffset + i]);
    return text;
}

Status setProductString(DataBuf& dataBuf, std::string_view text)
{
    // Both checks come before the field is touched, so a refused text leaves the old one in place.
    if (text.size() > kProductStringLength)
        return userError("The USB product string holds at most 16 characters.");
    if (!std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; }))
        return userError("The USB product string takes printable ASCII characters only.");
    const auto field = std::span<std::uint8_t>(dataBuf).subspan(kProductStringOffset, kProductStringLength);
    // Zero-filling first leaves zeros after a shorter text, and `productString` stops reading at
    // the first of them.
    std::ranges::fill(field, 0);
    std::ranges::copy(text, field.begin());
    return Done{};
}

std::string buttonCodeText(const ButtonCode& code)
{
    // b0 becomes the top byte, so {0x01, 0x00, 0x02, 0xF0} reads "010002F0".
    return hexNumber(static_cast<std::uint32_t>(code[0] << 24 | code[1] << 16 | code[2] << 8 | code[3]), 8);
}

std::uint16_t buttonOffset(int profile, int button)
{
    // Any profile other than 1 or 2 selects the section of profile 3.
    const Section section = profile == 1   ? Section::Profile1
                            : profile == 2 ? Section::Profile2
                                           : Section::Profile3;
    // Each button takes four bytes, so button 12 starts 44 bytes into its profile's section.
    return static_cast<std::uint16_t>(sectionLayout(section).offset + (button - 1) * 4);
}

ButtonCode readCode(const DataBuf& dataBuf, std::uint16_t offset)
{
    return {dataBuf[offset], dataBuf[offset + 1u], dataBuf[offset + 2u], dataBuf[offset + 3u]};
}

void writeCode(DataBuf& dataBuf, std::uint16_t offset, const ButtonCode& code)
{
    std::ranges::copy(code, dataBuf.begin() + offset);
}

int currentProfileNibble(const DataBuf& dataBuf) { return dataBuf[kProfileAndColourOffset] & 0x0F; }

ProfileColour profileColour(const DataBuf& dataBuf)
{
    // Example: byte 0x32 gives table colour 4 here and profile nibble 2 from currentProfileNibble.
    const int nibble = dataBuf[kProfileAndColourOffset] >> 4;
    if (nibble <= 9)
        return {ProfileColourKind::TableColour, nibble + 1};
    if (nibble == 15)
        return {ProfileColourKind::FixedColour};
    return {ProfileColourKind::Unchanged};
}

LedTypeAndMode decodeLedTypeAndMode(std::uint8_t byte)
{
    LedTypeAndMode value;
    value.modeCode = byte & 0x0F;
    // A set bit 7 means NT whether or not bit 6 is set, because bit 6 then belongs to the count.
    // 0xB5 decodes as NT with (0xB5 >> 4) & 7 = 3, so 4 LEDs, and mode 5. For RGB and Sync, bits
    // 5-4 are ignored and ledCount stays 0.
    switch (byte >> 6) {
    case 0:
        value.type = LedType::RGB;
        break;
    case 1:
        value.type = LedType::Sync;
        break;
    default:
        value.type = LedType::NT;
        value.ledCount = ((byte >> 4) & 0x07) + 1;
        break;
    }
    return value;
}

Result<std::uint8_t> encodeLedTypeAndMode(const LedTypeAndMode& value)
{
    // The mode code is checked for every type; RGB and Sync ignore ledCount.
    if (value.modeCode < 0 || value.modeCode > 15)
        return userError(outOfRange("LED mode code", value.modeCode, 0, 15));
    switch (value.type) {
    case LedType::RGB:
        return static_cast<std::uint8_t>(value.modeCode);
    case LedType::Sync:
        return static_cast<std::uint8_t>(0x40 | value.modeCode);
    case LedType::NT:
        break;
    }
    // Bit 7 marks "NT"; bits 6-4 hold the LED count minus 1.
    if (value.ledCount < 1 || value.ledCount > 8)
        return userError(outOfRange("Number of NT LEDs", value.ledCount, 1, 8));
    // This encodes the example above back: 0x80 | 3 << 4 | 5 = 0xB5.
    return static_cast<std::uint8_t>(0x80 | (value.ledCount - 1) << 4 | value.modeCode);
}

RapidFire rapidFire(const DataBuf& dataBuf, int k)
{
    const std::uint16_t at = rapidFireOffset(k);
    // Key k starts at 341 + (k - 1) * 3, so key 3 starts at 347. A first byte of 0 reads as 1 shot
    // and 255 as 256, and the interval comes from the next two bytes.
    return {dataBuf[at] + 1, readBe16(dataBuf, at + 1u)};
}

Status setRapidFire(DataBuf& dataBuf, int k, const RapidFire& value)
{
    // All three checks come before any write, so a refused value changes nothing.
    if (k < 1 || k > kRapidFireCount)
        return userError(outOfRange("Rapid-fire key", k, 1, kRapidFireCount));
    if (value.shots < 1 || value.shots > 256)
        return userError(outOfRange("Shot count", value.shots, 1, 256));
    if (value.interval > kRapidFireMaxInterval)
        return userError(outOfRange("Rapid-fire interval", value.interval, 0, kRapidFireMaxInterval));
    const std::uint16_t at = rapidFireOffset(k);
    dataBuf[at] = static_cast<std::uint8_t>(value.shots - 1);
    writeBe16(dataBuf, at + 1u, value.interval);
    return Done{};
}

std::uint8_t storageMarkerOf(const DataBuf& dataBuf)
{
    // One byte at a fixed index inside the Extended section, counted from wherever that section
    // begins.
    return dataBuf[sectionLayout(Section::Extended).offset + kStorageMarkerIndex];
}

std::vector<RegisterChunk> fieldWrites(std::uint8_t offset, std::span<const std::uint8_t> bytes)
{
    std::vector<RegisterChunk> chunks;
    // Splits the bytes into writes of up to three bytes at rising addresses. The 16-byte product
    // string at 111 gives chunks at 111, 114, 117, 120 and 123, and a single byte at 126. Empty
    // input gives no chunks.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto part = bytes.subspan(i, std::min<std::size_t>(3, bytes.size() - i));
        chunks.push_back({static_cast<std::uint8_t>(offset + i), {part.begin(), part.end()}});
    }
    return chunks;
}

} // namespace tarvik::config
