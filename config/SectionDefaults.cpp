/*
 * Rebuilds sections of the mouse memory image from built-in tables chosen by LED type, and repairs
 * checksummed sections that fail their test. Each builder copies fixed tables to fixed offsets and
 * leaves every other byte alone. `CheckSection` runs a builder only when `sectionValid` rejects
 * the section, then seals it. `BuildAllSections` runs every builder in section order and seals all
 * of them except Extended. Storage-dependent bytes (Vendor byte 4 and the Extended storage marker)
 * are written only when `deviceKind` holds a value.
 */
#include "config/SectionDefaults.h"

#include "config/ConfigImage.h"

#include <algorithm>

namespace tarvik::config {

// The match is exact and case-sensitive, so "sync" or "" both give RGB.
LedType ledTypeFromText(std::string_view text)
{
    if (text == "Sync")
        return LedType::Sync;
    if (text == "NT")
        return LedType::NT;
    return LedType::RGB;
}

// RGB breaks out to the final return, so an out-of-range enum value also reads as "RGB".
std::string_view ledTypeText(LedType type)
{
    switch (type) {
    case LedType::Sync:
        return "Sync";
    case LedType::NT:
        return "NT";
    case LedType::RGB:
        break;
    }
    return "RGB";
}

namespace {

// One value per LED type, in the order RGB, Sync, NT.
template <class T>
struct PerLedType
{
    T rgb, sync, nt;
    // Any type other than RGB or Sync selects `nt`.
    const T& operator[](LedType type) const
    {
        return type == LedType::RGB ? rgb : type == LedType::Sync ? sync : nt;
    }
};

constexpr std::uint8_t kSensorRegisters[31] = {
    0x20, 0x35, 0x29, 0x10, 0x30, 0x1A, 0x00, 0x00, 0x45, 0x02, 0xEF, 0x10, 0xEF, 0x10, 0xEF, 0x10,
    0xFF, 0x10, 0x50, 0x03, 0x01, 0x02, 0x48, 0x96, 0xFA, 0x20, 0x1E, 0x02, 0x01, 0x20, 0x00};
constexpr PerLedType<std::uint8_t> kOption4{0xFF, 0x3F, 0x3F};
constexpr PerLedType<std::uint8_t> kOption6{0x7F, 0xBF, 0xCF};
constexpr PerLedType<std::uint8_t> kModeMask{0x3F, 0x05, 0x37};
// CPI steps (4 levels) and the level indexes: 1000, 1600, 2400, 3200, levels 5 to 8 index 0.
constexpr std::uint8_t kCpiLevels[5] = {3, 0x64, 0x98, 0x00, 0x00};
// Breathing lower, upper, lower time, upper time (big-endian) and step time.
constexpr PerLedType<std::array<std::uint8_t, 9>> kBreathing{
    {1, 0, 128, 0, 0, 100, 0, 100, 8}, {0, 0, 0, 255, 0, 100, 109, 96, 8}, {0, 0, 0, 255, 0, 100, 0, 100, 8}};
constexpr std::uint8_t kColourTable[30] = {255, 0,   0, 255, 128, 0, 255, 255, 0,   0,
                                           255, 0,   0, 0,   255, 0, 255, 128, 0,   255,
                                           255, 128, 0, 255, 255, 0, 255, 255, 255, 255};
constexpr std::uint8_t kCpiColours[24] = {0,   255, 0,   255, 255, 0,   255, 128, 0,   255, 0, 0,
                                          255, 0,   128, 255, 0,   255, 128, 0,   255, 0,   0, 255};
constexpr std::string_view kProductString = "HID Gaming mouse";
// Combo keys 1 to 9: only combo key 3 has a function (08010000).
constexpr std::uint8_t kComboKeys[36] = {0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x01};

constexpr PerLedType<std::uint8_t> kLedTypeAndMode{0x05, 0x42, 0xF5};

constexpr std::uint8_t kProfileButtons[48] = {
    0x01, 0x01, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x06, 0x12, 0x00, 0x10, 0x01, 0x02, 0x00, 0x00,
    0x01, 0x10, 0x00, 0x00, 0x02, 0x08, 0x07, 0x00, 0x01, 0x04, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Generic vendor and product numbers, then the three rapid-fire keys (count - 1, interval in ms).
constexpr std::uint8_t kExtended[11] = {0xFF, 0xFF, 1, 0x00, 0x3C, 3, 0x00, 0x78, 7, 0x00, 0xC8};

// No bounds check is made, so the caller keeps offset plus length within `DataBuf`. For example,
// the combo keys end at 127 + 36 = 163, just before the Vendor check byte.
void put(DataBuf& dataBuf, std::size_t offset, std::span<const std::uint8_t> bytes)
{
    std::ranges::copy(bytes, dataBuf.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace

void BuildVendorSection(DataBuf& dataBuf, const BuilderInputs& inputs)
{
    const LedType led = inputs.ledType;
    writeBe16(dataBuf, 0, inputs.modelIds.vendorId);
    writeBe16(dataBuf, 2, inputs.modelIds.productId);
    // With no mouse connected, byte 4 keeps its old value.
    if (inputs.deviceKind)
        dataBuf[4] = *inputs.deviceKind == StorageKind::I2C ? 0xBF : 0xFF;
    dataBuf[5] = kOption4[led];
    dataBuf[6] = 0x7F;
    dataBuf[7] = kOption6[led];
    dataBuf[8] = 0xAF;
    // The 31 registers fill bytes 9 to 39. Bytes 40 and 41 are not written here.
    put(dataBuf, 9, kSensorRegisters);
    dataBuf[42] = kModeMask[led];
    put(dataBuf, 43, kCpiLevels);
    put(dataBuf, 48, kBreathing[led]);
    // For Sync the colour tables are skipped, so bytes 57 to 110 keep whatever they held.
    if (led != LedType::Sync) {
        put(dataBuf, 57, kColourTable);
        put(dataBuf, 87, kCpiColours);
    }
    // The text is exactly 16 characters and fills bytes 111 to 126, so it has no terminator.
    std::ranges::copy(kProductString, dataBuf.begin() + 111);
    put(dataBuf, 127, kComboKeys);
}

void BuildUserSection(DataBuf& dataBuf, const BuilderInputs& inputs)
{
    const auto user = sectionBytes(dataBuf, Section::User);
    // Zeroing the whole section first means only bytes 1 to 3 carry defaults. The check byte is
    // set later by the seal.
    std::ranges::fill(user, 0);
    user[1] = kLedTypeAndMode[inputs.ledType];
    user[2] = 1; // CPI level 2 current
    user[3] = 1; // button-effect flash on
}

void BuildProfileSection(DataBuf& dataBuf, Section profile, const BuilderInputs& inputs)
{
    // For any other package item nothing is written. `CheckSection` still seals the section,
    // giving the old bytes a fresh check byte.
    if (inputs.packageItem != 0 && inputs.packageItem != 1)
        return;
    put(dataBuf, sectionLayout(profile).offset, kProfileButtons);
}

void BuildExtendedSection(DataBuf& dataBuf, const BuilderInputs& inputs)
{
    const auto extended = sectionBytes(dataBuf, Section::Extended);
    // The 11 bytes go at the start of the section. The section is not sealed, as it has no
    // checksum here.
    std::ranges::copy(kExtended, extended.begin());
    if (inputs.deviceKind)
        extended[kStorageMarkerIndex] = storageMarker(*inputs.deviceKind);
}

bool CheckSection(DataBuf& dataBuf, Section section, const BuilderInputs& inputs)
{
    // A valid section is left untouched and reported as not rebuilt.
    if (sectionValid(dataBuf, section))
        return false;
    switch (section) {
    case Section::Vendor:
        BuildVendorSection(dataBuf, inputs);
        break;
    case Section::User:
        BuildUserSection(dataBuf, inputs);
        break;
    case Section::Profile1:
    case Section::Profile2:
    case Section::Profile3:
        BuildProfileSection(dataBuf, section, inputs);
        break;
    case Section::Extended:
        // Extended is never rebuilt or sealed by this check.
        return false;
    }
    SealSection(dataBuf, section);
    return true;
}

void BuildAllSections(DataBuf& dataBuf, const BuilderInputs& inputs)
{
    BuildVendorSection(dataBuf, inputs);
    SealSection(dataBuf, Section::Vendor);
    BuildUserSection(dataBuf, inputs);
    SealSection(dataBuf, Section::User);
    for (Section profile : {Section::Profile1, Section::Profile2, Section::Profile3}) {
        BuildProfileSection(dataBuf, profile, inputs);
        SealSection(dataBuf, profile);
    }
    // Extended comes last and unsealed, matching `CheckSection`, which never seals it.
    BuildExtendedSection(dataBuf, inputs);
}

} // namespace tarvik::config
