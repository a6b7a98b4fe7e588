/*
 * Turns a device image into titled groups of name and value texts, and compares two such reports
 * field by field. dataBufOf copies each section listed in kSections from its address in the image,
 * which depends on the storage kind, to its offset in a DataBuf, without repairing anything.
 * describeImage then builds the groups from that buffer in a fixed order: section status, vendor,
 * user, one group per profile, extended. The group builders read fields through the accessors of
 * ConfigFields and format them as hex or decimal text. compareReports matches items by group title
 * and item name, so two images can be diffed through their reports.
 */
#include "config/ImageReport.h"

#include "common/Hex.h"
#include "config/ConfigFields.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace tarvik::config {

namespace {

// Components as decimal numbers joined by ", "; red 255, green 0, blue 16 gives "255, 0, 16".
std::string rgbText(Rgb colour)
{
    return std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue);
}

// Indexed by profile number minus one in profileSection, and by the current-profile nibble in
// userSection, which checks first that the nibble is below 3.
constexpr std::string_view kProfileNames[] = {"Office Mode", "Game Mode", "Third Mode"};

// The storage kind comes first, then one item per section. A checked section's stored check byte
// is its last byte, compared with ComputeCheckByte over the section's bytes; unchecked sections
// say so.
ReportGroup sectionStatus(const DeviceImage& image, const DataBuf& dataBuf)
{
    ReportGroup group{"Sections", {{"Storage kind", std::string(storageKindName(image.kind))}}};
    for (const SectionLayout& layout : kSections) {
        std::string status = "no check byte";
        if (layout.checked) {
            // bytes.back() needs a non-empty section.
            const auto bytes = sectionBytes(dataBuf, layout.section);
            status = sectionValid(dataBuf, layout.section)
                         ? "valid (check byte " + hexNumber(bytes.back(), 2) + ")"
                         : "damaged (check byte " + hexNumber(bytes.back(), 2) + ", expected " +
                               hexNumber(ComputeCheckByte(bytes), 2) +
                               "); the program rebuilds it from its defaults";
        }
        // The address shown is where the section lies in the image for its kind, not its offset in
        // the DataBuf.
        group.items.push_back({std::string(sectionName(layout.section)) +
                                   " section at " + hexNumber(sectionAddress(layout.section, image.kind), 4),
                               status});
    }
    return group;
}

// cpiValueIndex gives an index into kCpiValueTable or nothing; with index 3 the text reads the
// table's fourth value, then "CPI (index 3)".
std::string cpiLevelText(const DataBuf& dataBuf, int level)
{
    const auto index = cpiValueIndex(dataBuf, level);
    if (!index)
        return "no value";
    return std::to_string(kCpiValueTable[*index]) + " CPI (index " + std::to_string(*index) + ")";
}

// Lists the USB ids, option fields, sensor registers, LED setup, CPI levels, breathing, colours,
// product string and combo keys, in that order.
ReportGroup vendorSection(const DataBuf& dataBuf)
{
    ReportGroup group{"Vendor section", {}};
    auto add = [&group](std::string name, std::string value) {
        group.items.push_back({std::move(name), std::move(value)});
    };
    const UsbIds ids = usbIds(dataBuf);
    add("USB vendor id", hexNumber(ids.vendorId, 4));
    add("USB product id", hexNumber(ids.productId, 4));
    for (const ChoiceField& field : optionFields())
        add(std::string(field.caption), std::string(field.valueTexts[readChoice(dataBuf, field)]));
    const auto registers = sensorRegisterControls();
    // One register per control name, read from consecutive bytes starting at
    // kSensorRegisterOffset.
    for (std::size_t i = 0; i < registers.size(); ++i)
        add("Sensor register " + std::string(registers[i]), hexNumber(dataBuf[kSensorRegisterOffset + i], 2));
    add("LED Init0", hexNumber(dataBuf[40], 2));
    add("LED Init1", hexNumber(dataBuf[41], 2));
    std::string modes;
    // Bits 0 to 5 of byte 42 each offer one LED mode; 0x05 gives "0 2", and 0 gives "none".
    for (int k = 0; k < 6; ++k)
        if (dataBuf[42] & (1 << k))
            modes += (modes.empty() ? "" : " ") + std::to_string(k);
    add("LED modes offered", modes.empty() ? "none" : modes);
    add("CPI levels in use", std::to_string(cpiLevelsInUse(dataBuf)));
    for (int level = 1; level <= kCpiLevelCount; ++level)
        add("CPI level " + std::to_string(level), cpiLevelText(dataBuf, level));
    const Breathing b = breathing(dataBuf);
    add("Breathing lower", std::to_string(b.lower));
    add("Breathing upper", std::to_string(b.upper));
    add("Breathing lower time", std::to_string(b.lowerTime));
    add("Breathing upper time", std::to_string(b.upperTime));
    add("Breathing step time", std::to_string(b.stepTime));
    for (int k = 1; k <= kLedColourCount; ++k)
        add("LED colour " + std::to_string(k), rgbText(readRgb(dataBuf, ledColourOffset(k))));
    for (int n = 1; n <= kCpiLevelCount; ++n)
        add("CPI level " + std::to_string(n) + " colour", rgbText(readRgb(dataBuf, cpiColourOffset(n))));
    // The quotes keep an empty string or edge spaces visible.
    add("USB product string", "\"" + productString(dataBuf) + "\"");
    for (int n = 1; n <= kComboKeyCount; ++n)
        add("Combo key " + std::to_string(n), buttonCodeText(readCode(dataBuf, comboKeyOffset(n))));
    return group;
}

ReportGroup userSection(const DataBuf& dataBuf)
{
    ReportGroup group{"User section", {}};
    auto add = [&group](std::string name, std::string value) {
        group.items.push_back({std::move(name), std::move(value)});
    };
    const int profile = currentProfileNibble(dataBuf);
    // Nibbles 0 to 2 get a profile name; any larger value is shown as its number.
    add("Current profile",
        profile < 3 ? std::string(kProfileNames[profile]) : "unknown (" + std::to_string(profile) + ")");
    const ProfileColour colour = profileColour(dataBuf);
    add("Profile LED colour", colour.kind == ProfileColourKind::TableColour
                                  ? "LED colour " + std::to_string(colour.tableColour)
                              : colour.kind == ProfileColourKind::FixedColour
                                  ? "Fixed Color"
                                  : "unchanged (" + std::to_string(dataBuf[164] >> 4) + ")");
    const LedTypeAndMode led = decodeLedTypeAndMode(dataBuf[kLedTypeAndModeOffset]);
    add("LED type",
        std::string(ledTypeText(led.type)) +
            (led.type == LedType::NT ? ", " + std::to_string(led.ledCount) + " LEDs" : std::string()));
    add("LED mode code", std::to_string(led.modeCode));
    // Stored 0-based, shown 1-based: a stored 0 reads "1".
    add("Current CPI level", std::to_string(dataBuf[kCurrentCpiLevelOffset] + 1));
    std::string word;
    // The four bytes' hex texts are joined in buffer order, without separators.
    for (int i = 0; i < 4; ++i)
        word += hexNumber(dataBuf[kGameModeWordOffset + i], 2);
    add("Game-mode word", word);
    for (int s = 1; s <= kGunOffsetCount; ++s)
        add("Gun " + std::to_string(s) + " offset X, Y", std::to_string(dataBuf[gunXOffsetOffset(s)]) + ", " +
                                                             std::to_string(dataBuf[gunYOffsetOffset(s)]));
    return group;
}

ReportGroup profileSection(const DataBuf& dataBuf, int profile)
{
    ReportGroup group{
        "Profile " + std::to_string(profile) + " (" + std::string(kProfileNames[profile - 1]) + ")", {}};
    for (int button = 1; button <= kButtonCount; ++button)
        group.items.push_back({"Button " + std::to_string(button),
                               buttonCodeText(readCode(dataBuf, buttonOffset(profile, button)))});
    return group;
}

ReportGroup extendedSection(const DataBuf& dataBuf)
{
    ReportGroup group{"Extended section", {}};
    auto number = [](std::uint8_t value) {
        // 0xFF is reported as the generic value rather than a specific number.
        return value == 0xFF ? std::string("255 (generic)") : std::to_string(value);
    };
    group.items.push_back({"Vendor number", number(dataBuf[kVendorNumberOffset])});
    group.items.push_back({"Product number", number(dataBuf[kProductNumberOffset])});
    for (int k = 1; k <= kRapidFireCount; ++k) {
        const RapidFire fire = rapidFire(dataBuf, k);
        group.items.push_back(
            {"Rapid-fire key " + std::to_string(k),
             std::to_string(fire.shots) + " shots, " + std::to_string(fire.interval) + " ms"});
    }
    const std::uint8_t marker = storageMarkerOf(dataBuf);
    group.items.push_back(
        {"Storage marker", hexNumber(marker, 2) + (marker == kI2cStorageMarker     ? " (I2C)"
                                                   : marker == kFlashStorageMarker ? " (Flash)"
                                                                                   : " (unknown)")});
    return group;
}

} // namespace

DataBuf dataBufOf(const DeviceImage& image)
{
    // Zero-initialised, so DataBuf bytes that no layout covers stay zero.
    DataBuf dataBuf{};
    for (const SectionLayout& layout : kSections) {
        // Reads from the kind's address in the image and writes to the layout's offset in the
        // buffer.
        const auto source = std::span<const std::uint8_t>(image.bytes)
                                .subspan(sectionAddress(layout.section, image.kind), layout.size);
        std::ranges::copy(source, dataBuf.begin() + layout.offset);
    }
    return dataBuf;
}

std::vector<ReportGroup> describeImage(const DeviceImage& image)
{
    const DataBuf dataBuf = dataBufOf(image);
    // The order here is the order in which the report lists its groups.
    std::vector<ReportGroup> groups{sectionStatus(image, dataBuf), vendorSection(dataBuf),
                                    userSection(dataBuf)};
    for (int profile = 1; profile <= kProfileCount; ++profile)
        groups.push_back(profileSection(dataBuf, profile));
    groups.push_back(extendedSection(dataBuf));
    return groups;
}

std::vector<ReportChange> compareReports(const std::vector<ReportGroup>& before,
                                         const std::vector<ReportGroup>& after)
{
    // Points into `after`, which outlives this call. emplace keeps the first item when a title and
    // name repeat.
    std::map<std::pair<std::string, std::string>, const std::string*> afterValues;
    for (const ReportGroup& group : after)
        for (const ReportItem& item : group.items)
            afterValues.emplace(std::make_pair(group.title, item.name), &item.value);
    std::vector<ReportChange> changes;
    // Records the keys of `before`, so that the last loop adds only fields `after` alone has.
    std::set<std::pair<std::string, std::string>> seen;
    for (const ReportGroup& group : before)
        for (const ReportItem& item : group.items) {
            auto key = std::make_pair(group.title, item.name);
            const auto found = afterValues.find(key);
            // A field missing from `after` compares as empty text, so an empty field that vanishes
            // counts as no change.
            const std::string now = found == afterValues.end() ? std::string() : *found->second;
            if (now != item.value)
                changes.push_back({group.title, item.name, item.value, now});
            seen.insert(std::move(key));
        }
    for (const ReportGroup& group : after)
        for (const ReportItem& item : group.items)
            if (!seen.contains({group.title, item.name}))
                changes.push_back({group.title, item.name, {}, item.value});
    return changes;
}

} // namespace tarvik::config
