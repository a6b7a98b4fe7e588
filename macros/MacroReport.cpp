/*
 * Turns macros into report text. stepsText decodes a code slice into step lines and joins their
 * display text. describeMacros builds one group for the device macros of a configuration image and
 * one for its fire macros. describeLibrary builds one group for the PC library, which can be
 * limited to a single slot.
 */
#include "macros/MacroReport.h"

#include "common/Hex.h"
#include "macros/DeviceMacros.h"
#include "macros/FireMacros.h"

#include <string>

namespace tarvik::macros {

std::string stepsText(std::span<const std::uint8_t> code, const UsageNamer& usageName)
{
    const DecodedMacro decoded = decodeMacro(code, usageName);
    std::string text;
    for (std::size_t i = 1; i < decoded.lines.size(); ++i) {
        const std::string& line = decoded.lines[i];
        const auto view = drawStep(line);
        std::string step = view ? view->text : line;
        // The first character of a decoded line holds its step kind.
        const auto kind = static_cast<StepKind>(line[0]);
        if (kind == StepKind::Press || kind == StepKind::Release) {
            if (step.empty()) // a key without a name: its code
                step = "key " + line.substr(line.size() - 4);
            step = (kind == StepKind::Press ? "press " : "release ") + step;
        }
        // Steps are joined with ", " and without a leading separator.
        text += (text.empty() ? "" : ", ") + step;
    }
    // A macro whose lines produce no text shows "(no steps)".
    return text.empty() ? "(no steps)" : text;
}

namespace {

std::string bytesText(std::size_t length)
{
    // Gives "1 byte" but "0 bytes" and "2 bytes".
    return std::to_string(length) + (length == 1 ? " byte" : " bytes");
}

} // namespace

std::vector<config::ReportGroup> describeMacros(const config::DeviceImage& image, const UsageNamer& usageName)
{
    std::vector<config::ReportGroup> groups;

    const DeviceMacros device = DeviceMacros::fromImage(image);
    config::ReportGroup deviceGroup{"Device macros (" + std::string(config::storageKindName(image.kind)) +
                                        ", " + std::to_string(device.size()) + " of " +
                                        std::to_string(device.capacity()) + ")",
                                    {}};
    for (std::size_t k = 0; k < device.size(); ++k) {
        const std::uint16_t start = device.macros()[k].start;
        // For I2C images the length is the record length; for other kinds it is the size of the
        // step bytes.
        const std::size_t length =
            image.kind == config::StorageKind::I2C ? device.recordLength(k) : device.steps(k).size();
        deviceGroup.items.push_back(
            {"Macro " + std::to_string(k + 1), "\"" + device.name(k) + "\" at " + std::to_string(start) +
                                                   " (0x" + hexNumber(start, 4) + "), " + bytesText(length) +
                                                   ": " + stepsText(device.steps(k), usageName)});
    }
    groups.push_back(std::move(deviceGroup));

    const auto location = config::pieceLocation(config::Piece::FireMacroArea, image.kind);
    // The fire block is kFireBlockSize bytes from the fire macro area's address for this storage
    // kind.
    const auto block =
        std::span<const std::uint8_t>(image.bytes).subspan(location->address).first<kFireBlockSize>();
    config::ReportGroup fireGroup{"Fire macros", {}};
    // Fire macros are numbered from 1, in both the labels and the calls.
    for (int s = 1; s <= kFireMacroCount; ++s) {
        const auto steps = fireMacroSteps(block, s);
        fireGroup.items.push_back({"Fire macro " + std::to_string(s),
                                   "\"" + decodeName(fireNameField(block, s)) + "\", " +
                                       bytesText(steps.size()) + ": " + stepsText(steps, usageName)});
    }
    groups.push_back(std::move(fireGroup));
    return groups;
}

config::ReportGroup describeLibrary(const MacroLibrary& library, const UsageNamer& usageName,
                                    std::optional<std::size_t> slot)
{
    config::ReportGroup group{"PC macro library (" + std::to_string(library.size()) + " of " +
                                  std::to_string(MacroLibrary::kSlotCount) + ")",
                              {}};
    for (std::size_t k = 0; k < library.size(); ++k) {
        // With a slot given, every other entry is skipped, but the heading still counts the whole
        // library.
        if (slot && *slot != k)
            continue;
        // A code without a readable length is reported as 0 bytes with no steps.
        const std::size_t length = library.codeLength(k).value_or(0);
        // The length is clamped to the slot, so the slice never runs past the code field.
        const auto code = library.code(k).first(std::min(length, kMacroSlotSize));
        group.items.push_back(
            {"Macro " + std::to_string(k + 1),
             "\"" + library.name(k) + "\", " + bytesText(length) + ": " + stepsText(code, usageName)});
    }
    return group;
}

} // namespace tarvik::macros
