/*
 * Builds the JSON objects that tarvikctl prints under --json from decoded configuration values,
 * using nlohmann's ordered_json so keys keep the order they are written in. printJson puts the
 * "format" key in front of any document, and colourHex and buttonCodeJson are small formatters
 * that other commands reuse. macroStepsJson has macros::decodeMacro turn a macro's bytes into text
 * lines, then parses each step line back into an object through stepJson. imageJson reads every
 * field from one DataBuf copy of the image: section checks, options, sensor registers, CPI levels,
 * LED settings, gun offsets, rapid fire, profiles and combo keys.
 */
#include "app/tarvikctl/CliJson.h"

#include "common/Hex.h"
#include "config/ImageReport.h"

#include <cstdio>

namespace tarvik::cli {

void printJson(Session& session, const Json& document)
{
    // Seeding the object with "format" before update() puts that key first. If document has its
    // own "format", update() replaces the value.
    Json out{{"format", kJsonFormat}};
    out.update(document);
    // Indent of two spaces. ensure_ascii false writes UTF-8 as it is. error_handler_t::replace
    // puts U+FFFD in place of invalid UTF-8 instead of throwing.
    session.out << out.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

std::string colourHex(config::Rgb colour)
{
    // Six hex digits and the terminator need seven of the eight bytes, and snprintf truncates
    // rather than overflows. For example, red 255, green 128 and blue 0 give "FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

Json buttonCodeJson(const config::ButtonCode& code, const std::string& name)
{
    // Byte 0 of the code is reported as "class" and bytes 1 to 3 as "bytes", beside the text form.
    // The name is passed through unchanged.
    return {{"code", config::buttonCodeText(code)},
            {"class", code[0]},
            {"bytes", {code[1], code[2], code[3]}},
            {"name", name}};
}

namespace {

// One step line of the decoded macro ("1 A CODE:8204", "3 0405FB", ...) as an object.
Json stepJson(const std::string& line)
{
    // A step line starts with its kind character and a separator, so the body is everything from
    // the third character on. A line of two characters or fewer gives an empty body.
    const std::string body = line.size() > 2 ? line.substr(2) : std::string();
    // Parses the body from `from` onward as hex bytes. A start past the end becomes an empty
    // string, and text that does not parse gives an empty vector, so the size checks below fall
    // through to "unknown".
    const auto hex = [&](std::size_t from) {
        return parseHexBytes(body.substr(std::min(from, body.size()))).value_or(std::vector<std::uint8_t>{});
    };
    // An empty line is read as '\0'. A character that matches none of the cases ends up in the
    // "unknown" object below.
    switch (static_cast<macros::StepKind>(line.empty() ? '\0' : line[0])) {
    case macros::StepKind::Delay:
        // The delay is parsed with kMaxDelay as the limit. A number that does not parse gives 0 ms
        // rather than an unknown step.
        return {{"kind", "delay"}, {"ms", parseNumber(body, macros::kMaxDelay).value_or(0)}};
    case macros::StepKind::Press:
    case macros::StepKind::Release:
        // Press and release share one shape, and the last four characters of the line are the
        // code: "1 A CODE:8204" gives "8204".
        return {{"kind", line[0] == static_cast<char>(macros::StepKind::Press) ? "press" : "release"},
                {"key", std::string(macros::stepName(line))},
                {"code", line.substr(line.size() - 4)}};
    case macros::StepKind::Move:
        // hex(2) also skips the first two characters of the body. For a body "0405FB" it parses
        // "05FB" into 0x05 and 0xFB, which the int8 casts turn into x 5 and y -5.
        if (const auto bytes = hex(2); bytes.size() == 2)
            return {{"kind", "move"},
                    {"x", static_cast<std::int8_t>(bytes[0])},
                    {"y", static_cast<std::int8_t>(bytes[1])}};
        // A move payload that is not exactly two bytes leaves the switch and is reported as
        // unknown.
        break;
    case macros::StepKind::RepeatStart:
        // A repeat start needs exactly one byte after the two skipped characters, so the count is
        // 0 to 255.
        if (const auto bytes = hex(2); bytes.size() == 1)
            return {{"kind", "repeat_start"}, {"count", bytes[0]}};
        break;
    case macros::StepKind::RepeatStop:
        return {{"kind", "repeat_stop"}};
    }
    // Reached by unknown kinds and by malformed move or repeat-start payloads. The raw line is
    // kept so a reader still sees it.
    return {{"kind", "unknown"}, {"line", line}};
}

} // namespace

Json macroStepsJson(std::span<const std::uint8_t> code, const macros::UsageNamer& usageName)
{
    const macros::DecodedMacro decoded = macros::decodeMacro(code, usageName);
    Json steps = Json::array();
    // Starting at 1 skips decodeMacro's first line, so only the lines after it become steps. Zero
    // or one decoded line gives an empty array.
    for (std::size_t i = 1; i < decoded.lines.size(); ++i)
        steps.push_back(stepJson(decoded.lines[i]));
    return steps;
}

Json breathingJson(const config::Breathing& b)
{
    return {{"lower", b.lower},
            {"upper", b.upper},
            {"lower_delay", b.lowerTime},
            {"upper_delay", b.upperTime},
            {"step_delay", b.stepTime}};
}

Json imageJson(const config::DeviceImage& image)
{
    using namespace config;
    // Every read below uses this one buffer, so all fields describe the same bytes.
    const DataBuf dataBuf = dataBufOf(image);
    // Indexed by the numeric value of layout.section, so this list has to follow the order of the
    // Section values or a section prints under the wrong name.
    constexpr std::string_view kSectionNames[] = {"vendor",    "user",      "profile_1",
                                                  "profile_2", "profile_3", "extended"};
    Json sections = Json::array();
    for (const SectionLayout& layout : kSections) {
        Json section{{"section", kSectionNames[static_cast<std::size_t>(layout.section)]},
                     {"address", sectionAddress(layout.section, image.kind)},
                     {"checked", layout.checked}};
        // Only checked sections get "valid" and the check bytes. check_byte is the section's last
        // byte and expected_check_byte is what ComputeCheckByte gives for the section, so a reader
        // can compare the two.
        if (layout.checked) {
            const auto bytes = sectionBytes(dataBuf, layout.section);
            section["valid"] = sectionValid(dataBuf, layout.section);
            section["check_byte"] = bytes.back();
            section["expected_check_byte"] = ComputeCheckByte(bytes);
        }
        sections.push_back(std::move(section));
    }
    Json options = Json::object();
    // Keyed by the field's control name. The raw choice value also indexes valueTexts for the
    // "text" entry.
    for (const ChoiceField& field : optionFields())
        options[std::string(field.control)] = {{"caption", field.caption},
                                               {"value", readChoice(dataBuf, field)},
                                               {"text", field.valueTexts[readChoice(dataBuf, field)]}};
    Json registers = Json::object();
    const auto registerNames = sensorRegisterControls();
    // The sensor registers are consecutive bytes from kSensorRegisterOffset, one per control name
    // in order.
    for (std::size_t i = 0; i < registerNames.size(); ++i)
        registers[std::string(registerNames[i])] = dataBuf[kSensorRegisterOffset + i];
    Json cpiLevels = Json::array();
    // Levels are numbered from 1. When cpiValueIndex gives no index, "cpi" and "index" are null
    // rather than left out, so every level has the same keys.
    for (int n = 1; n <= kCpiLevelCount; ++n) {
        const auto index = cpiValueIndex(dataBuf, n);
        cpiLevels.push_back({{"level", n},
                             {"cpi", index ? Json(kCpiValueTable[*index]) : Json()},
                             {"index", index ? Json(*index) : Json()},
                             {"colour", colourHex(readRgb(dataBuf, cpiColourOffset(n)))}});
    }
    Json ledColours = Json::array();
    for (int k = 1; k <= kLedColourCount; ++k)
        ledColours.push_back(colourHex(readRgb(dataBuf, ledColourOffset(k))));
    // One byte at kLedTypeAndModeOffset holds both the LED type and the mode code.
    const LedTypeAndMode led = decodeLedTypeAndMode(dataBuf[kLedTypeAndModeOffset]);
    Json gunOffsets = Json::array();
    for (int s = 1; s <= kGunOffsetCount; ++s)
        gunOffsets.push_back(
            {{"gun", s}, {"x", dataBuf[gunXOffsetOffset(s)]}, {"y", dataBuf[gunYOffsetOffset(s)]}});
    Json rapidFires = Json::array();
    for (int k = 1; k <= kRapidFireCount; ++k) {
        const RapidFire fire = rapidFire(dataBuf, k);
        rapidFires.push_back({{"key", k}, {"shots", fire.shots}, {"interval_ms", fire.interval}});
    }
    Json profiles = Json::array();
    for (int p = 1; p <= kProfileCount; ++p) {
        Json codes = Json::array();
        for (int n = 1; n <= kButtonCount; ++n)
            codes.push_back(buttonCodeText(readCode(dataBuf, buttonOffset(p, n))));
        profiles.push_back({{"profile", p}, {"buttons", std::move(codes)}});
    }
    Json comboKeys = Json::array();
    for (int n = 1; n <= kComboKeyCount; ++n)
        comboKeys.push_back(buttonCodeText(readCode(dataBuf, comboKeyOffset(n))));
    const UsbIds ids = usbIds(dataBuf);
    // led_init is raw bytes 40 and 41, and led_modes_offered keeps the low six bits of byte 42.
    // The current CPI level and the current profile are stored counting from 0 and shown from 1,
    // and led_count is null unless the type is NT.
    return {{"storage", storageKindName(image.kind)},
            {"sections", std::move(sections)},
            {"usb_vendor_id", hexNumber(ids.vendorId, 4)},
            {"usb_product_id", hexNumber(ids.productId, 4)},
            {"usb_product_string", productString(dataBuf)},
            {"vendor_number", dataBuf[kVendorNumberOffset]},
            {"product_number", dataBuf[kProductNumberOffset]},
            {"storage_marker", storageMarkerOf(dataBuf)},
            {"options", std::move(options)},
            {"sensor_registers", std::move(registers)},
            {"led_init", {dataBuf[40], dataBuf[41]}},
            {"led_modes_offered", dataBuf[42] & 0x3F},
            {"cpi_levels_in_use", cpiLevelsInUse(dataBuf)},
            {"current_cpi_level", dataBuf[kCurrentCpiLevelOffset] + 1},
            {"cpi_levels", std::move(cpiLevels)},
            {"breathing", breathingJson(breathing(dataBuf))},
            {"led_colours", std::move(ledColours)},
            {"led_type", ledTypeText(led.type)},
            {"led_count", led.type == LedType::NT ? Json(led.ledCount) : Json()},
            {"led_mode", led.modeCode},
            {"current_profile", currentProfileNibble(dataBuf) + 1},
            {"game_mode_word", hexBytes(std::span(dataBuf).subspan(kGameModeWordOffset, 4))},
            {"gun_offsets", std::move(gunOffsets)},
            {"rapid_fire", std::move(rapidFires)},
            {"profiles", std::move(profiles)},
            {"combo_keys", std::move(comboKeys)}};
}

} // namespace tarvik::cli
