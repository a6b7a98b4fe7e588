/*
 * Turns the engineer page's raw settings into pure changes. Each setter copies the given DataBuf,
 * edits the copy and returns it with the register writes that carry the same bytes, so the
 * caller's buffer stays as it was until it commits the result. Option lists map list positions to
 * stored values through a constant table and take their texts from config's choice fields. Byte
 * registers come from a table built on first use: the sensor registers followed by the two LED
 * init bytes. Name lookups accept a control name with or without its prefix, in any letter case,
 * and hex text and number limits are applied before anything is written.
 */
#include "engineer/RawSettings.h"

#include "common/Hex.h"
#include "config/ConfigImage.h"
#include "engineer/EditRules.h"

#include <algorithm>
#include <cctype>

namespace tarvik::engineer {

namespace {

// The lists in page order. Items are in list order; each stores the value given beside it.
constexpr OptionList kOptionLists[] = {
    {"cb_ICType", "IC Type:", "gbOption0", 4, {0, 1, 2, 3}},
    {"cb_SensorEnhance", "Sensor Enhance:", "gbOption0", 2, {0, 1}},
    {"cb_Package", "LED Type:", "gbOption4", 2, {0, 1}},
    {"cb_KbdType", "Kbd Type:", "gbOption4", 2, {0, 1}},
    // "No Indication" stores 1; 0 shows as "No Indication" too.
    {"cb_CPIIndication", "CPI Indication:", "gbOption4", 3, {1, 2, 3}},
    {"cb_CPISet", "CPI Set:", "gbOption4", 4, {3, 2, 1, 0}},
    {"cb_CPILevel", "CPI Level:", "gbOption4", 4, {0, 1, 2, 3}},
    {"cb_CPIPrescaleSel", "CPI Prescale:", "gbOption5", 4, {3, 1, 2, 0}},
    {"cb_FireKeyCount", "Fire Key Count:", "gbOption5", 4, {0, 1, 2, 3}},
    {"cb_FireKeyFreq", "Fire Key Freq:", "gbOption5", 4, {0, 1, 2, 3}},
    {"cb_LEDCtrl1", "LED Ctrl1:", "gbOption6", 2, {0, 1}},
    {"cb_LEDCtrl0", "LED Ctrl0:", "gbOption6", 2, {0, 1}},
    {"cb_SensorSleep", "Sensor Sleep:", "gbOption6", 2, {0, 1}},
    {"cb_USBCDR", "USB CDR:", "gbOption6", 2, {0, 1}},
    {"cb_LEDPower", "Usb Msc Mode:", "gbOption6", 2, {0, 1}},
    {"cb_LEDModeFuse", "LED Mode Fuse:", "gbOption6", 4, {0, 1, 2, 3}},
    {"cb_ComboKeyTime", "Combo Key Time:", "gbOption6", 2, {0, 1}},
    {"cb_EFTrelug", "EFT-relug:", "gbOption7", 2, {0, 1}},
    {"cb_EFTrelyNAK", "EFT-rely NAK:", "gbOption7", 2, {0, 1}},
    {"cb_ProfileLEDFlash", "Profile LED Flash:", "gbOption7", 2, {0, 1}},
    {"cb_KeepProfileInfo", "Keep Profile Info:", "gbOption7", 2, {0, 1}},
    {"cb_SensorRotation", "Sensor Rotation:", "", 4, {0, 1, 2, 3}},
};

// Stripped for name matching in findOptionList, so "cpiset" finds "cb_CPISet".
constexpr std::string_view kListPrefix = "cb_";
// Used both for name matching and for building captions: the first kRegisterPrefix.size()
// characters of each sensor control name are dropped.
constexpr std::string_view kRegisterPrefix = "edt_";

// The 31 sensor registers (their names are kept with the image's fields), each captioned with its
// name, and the LED init bytes.
const std::vector<ByteRegister>& registerTable()
{
    // Built once, on the first call, by a static initializer. byteRegisters and findByteRegister
    // hand out a span and pointers into it, which stay valid for the rest of the program.
    static const std::vector<ByteRegister> table = [] {
        std::vector<ByteRegister> all;
        const auto sensors = config::sensorRegisterControls();
        // Sensor register i sits at byte kSensorRegisterOffset + i, and its caption is its control
        // name without the prefix, plus a colon.
        for (std::size_t i = 0; i < sensors.size(); ++i)
            all.push_back({sensors[i], std::string(sensors[i].substr(kRegisterPrefix.size())) + ":",
                           static_cast<std::uint8_t>(config::kSensorRegisterOffset + i)});
        // The LED init bytes follow every sensor register, so findByteRegister tries them last.
        all.push_back({"edt_LEDInit0", "LED Init0:", kLedInit0Offset});
        all.push_back({"edt_LEDInit1", "LED Init1:", kLedInit1Offset});
        return all;
    }();
    return table;
}

// Case-insensitive comparison. Ranges of different lengths are never equal, and each char is cast
// to unsigned char before tolower so negative chars stay defined.
bool sameLetters(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// `name` is `control` or `control` without `prefix`, in any letter case.
bool namesControl(std::string_view name, std::string_view control, std::string_view prefix)
{
    // Example: "CPISET" against "cb_CPISet". The whole-name comparison fails, the control starts
    // with "cb_", and "CPISet" matches ignoring case.
    return sameLetters(name, control) ||
           (control.starts_with(prefix) && sameLetters(name, control.substr(prefix.size())));
}

std::string_view trimmed(std::string_view text)
{
    // Only spaces are trimmed; tabs and other blanks stay. Empty or all-space text gives an empty
    // view.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Example: "  Off " gives first 2 and last 4, so the length is 4 - 2 + 1 = 3 and the result is
    // "Off".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The vendor id takes bytes 0 and 1 and the product id bytes 2 and 3; setUsbId and usbIdText both
// use this offset.
std::uint8_t usbIdOffset(UsbId id) { return id == UsbId::Vendor ? 0 : 2; }

} // namespace

// The field is looked up by control name on every call rather than kept in the constexpr table.
const config::ChoiceField& OptionList::field() const { return *config::findOptionField(control); }

std::string_view OptionList::itemText(int item) const
{
    // `item` is a list position. itemValues turns it into the stored value, which then indexes the
    // field's texts: cb_CPISet item 0 stores 3, so it shows the text of value 3.
    return field().valueTexts[itemValues[static_cast<std::size_t>(item)]];
}

std::span<const OptionList> optionLists() { return kOptionLists; }

const OptionList* findOptionList(std::string_view name)
{
    for (const OptionList& list : kOptionLists)
        if (namesControl(name, list.control, kListPrefix))
            return &list;
    return nullptr;
}

int optionItem(const OptionList& list, const config::DataBuf& dataBuf)
{
    // The exact value is tried first. A value that no item stores falls to the text search below:
    // CPI indication 0 matches the item storing 1, because both show the same text.
    const unsigned value = config::readChoice(dataBuf, list.field());
    for (int item = 0; item < list.itemCount; ++item)
        if (list.itemValues[static_cast<std::size_t>(item)] == value)
            return item;
    const std::string_view text = list.field().valueTexts[value];
    for (int item = 0; item < list.itemCount; ++item)
        if (list.itemText(item) == text)
            return item;
    // When neither a value nor a text matches, the list shows its first item.
    return 0;
}

std::optional<int> findOptionItem(const OptionList& list, std::string_view text)
{
    // Text is matched before numbers, so an item whose text is made of digits wins over reading
    // those digits as a position.
    for (int item = 0; item < list.itemCount; ++item)
        if (sameLetters(trimmed(list.itemText(item)), trimmed(text)))
            return item;
    // Only one or two decimal digits are read, so stoi cannot throw or overflow. A number at or
    // above itemCount gives nothing, for example "12" for a four-item list.
    if (!text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }) &&
        text.size() <= 2) {
        const int item = std::stoi(std::string(text));
        if (item < list.itemCount)
            return item;
    }
    return std::nullopt;
}

Result<RawChange> chooseOption(const config::DataBuf& dataBuf, const OptionList& list, int item)
{
    // An out-of-range item is rejected with a message naming the control, before anything is
    // copied or written.
    if (item < 0 || item >= list.itemCount)
        return userError(std::string(list.control) + " has no item " + std::to_string(item) + ".");
    RawChange change{dataBuf, {}};
    // If writeChoice fails, its error is returned and no change is produced.
    if (Status stored = config::writeChoice(change.dataBuf, list.field(),
                                            list.itemValues[static_cast<std::size_t>(item)]);
        !stored)
        return stored.error();
    // Only the byte holding the field is sent. It is read back after writeChoice, so bits of that
    // byte outside the field go out as stored.
    const std::uint8_t offset = list.field().offset;
    change.writes.push_back({offset, {change.dataBuf[offset]}});
    return change;
}

std::span<const ByteRegister> byteRegisters() { return registerTable(); }

const ByteRegister* findByteRegister(std::string_view name)
{
    for (const ByteRegister& reg : registerTable())
        if (namesControl(name, reg.control, kRegisterPrefix))
            return &reg;
    return nullptr;
}

ByteChange setByteRegister(const config::DataBuf& dataBuf, std::uint8_t offset, std::uint32_t value)
{
    // Example: 0x1A3 sends 0xFF with corrected set, while 0x7F is sent as it is with corrected
    // clear.
    const bool corrected = value > 0xFF;
    const auto byte = static_cast<std::uint8_t>(corrected ? 0xFF : value);
    // The one write and the stored byte carry the same value.
    ByteChange result{{dataBuf, {{offset, {byte}}}}, byte, corrected};
    result.change.dataBuf[offset] = byte;
    return result;
}

std::optional<RawChange> setUsbId(const config::DataBuf& dataBuf, UsbId id, std::string_view text)
{
    // Both checks must pass: the text must be exactly 4 characters, and filtering it as hex must
    // keep all 4. A text holding any character the filter drops, such as "12G4", gives nothing.
    if (text.size() != kUsbIdDigits || filterEditText(EditBase::Hex, text).size() != kUsbIdDigits)
        return std::nullopt;
    // Four hex digits give at most 0xFFFF, so the cast to 16 bits loses nothing.
    const auto value = static_cast<std::uint16_t>(editValue(EditBase::Hex, text));
    RawChange change{dataBuf, {}};
    const std::uint8_t offset = usbIdOffset(id);
    config::writeBe16(change.dataBuf, offset, value);
    // The two bytes are sent in buffer order, which writeBe16 makes high byte first.
    change.writes.push_back({offset, {change.dataBuf[offset], change.dataBuf[offset + 1u]}});
    return change;
}

std::string usbIdText(const config::DataBuf& dataBuf, UsbId id)
{
    // Reads the same two bytes back high byte first, padded to 4 digits.
    return hexNumber(config::readBe16(dataBuf, usbIdOffset(id)), static_cast<int>(kUsbIdDigits));
}

RawChange setUsbString(const config::DataBuf& dataBuf, std::string_view bytes)
{
    RawChange change{dataBuf, {}};
    const auto field = std::span<std::uint8_t>(change.dataBuf)
                           .subspan(config::kProductStringOffset, config::kProductStringLength);
    // The whole field is zeroed first, so a shorter string leaves no old characters behind.
    // "Mouse" stores 5 bytes followed by 11 zeros.
    std::ranges::fill(field, 0);
    // Text longer than the field is cut to the field's length.
    std::ranges::copy(bytes.substr(0, field.size()), field.begin());
    // The writes cover the whole field, zeros included, not just the typed bytes.
    change.writes = config::fieldWrites(config::kProductStringOffset, field);
    return change;
}

IdentityChange setIdentityNumbers(const config::DataBuf& dataBuf, const StagedExtended& staged,
                                  std::uint32_t vendor, std::uint32_t product)
{
    const auto limited = [](std::uint32_t value) {
        // The value is clamped before it is narrowed, so 300 becomes 255 rather than wrapping to
        // 44.
        return static_cast<std::uint8_t>(std::min(value, kMaxIdentityNumber));
    };
    IdentityChange change{dataBuf, staged, limited(vendor), limited(product)};
    // The staged Extended bytes and the DataBuf bytes get the same two numbers, so a later write
    // from either one carries them.
    change.staged[0] = change.vendor;
    change.staged[1] = change.product;
    change.dataBuf[config::kVendorNumberOffset] = change.vendor;
    change.dataBuf[config::kProductNumberOffset] = change.product;
    return change;
}

// Always two digits, zero-padded.
std::string byteText(std::uint8_t value) { return hexNumber(value, 2); }

} // namespace tarvik::engineer
