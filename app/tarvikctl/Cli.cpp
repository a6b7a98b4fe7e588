#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"

#include "transfer/ImageOperations.h"
#include "buttons/ButtonReport.h"
#include "buttons/CodeText.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "common/Result.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "config/ProfileFile.h"
#include "device/Backends.h"
#include "device/CommandProtocol.h"
#include "device/Discovery.h"
#include "device/sim/SimulatedHidService.h"
#include "macros/DeviceMacros.h"
#include "macros/FireMacros.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroReport.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>

namespace tarvik::cli {

using config::StorageKind;

// --- Shared by every command (CliCommand.h) -----------------------------------------------------

Result<std::uint32_t> number(const std::string& text, std::string_view what, std::uint32_t minValue,
                             std::uint32_t maxValue)
{
    const auto value = parseNumber(text, maxValue);
    if (!value || *value < minValue) {
        std::ostringstream message;
        message << "Invalid " << what << " \"" << text << "\": expected a number from " << minValue << " to "
                << maxValue << " (decimal, or hexadecimal with 0x).";
        return userError(message.str());
    }
    return *value;
}

Error wrongArgumentCount(std::string_view usage)
{
    return userError("Usage: tarvikctl " + std::string(usage));
}

// "01E4: FF FF 02 00 ..." sixteen bytes a line, each line led by the address of its first byte.
void printDump(std::ostream& out, std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        const std::size_t count = std::min<std::size_t>(16, bytes.size() - i);
        out << hexNumber(address + static_cast<std::uint32_t>(i), 4) << ": "
            << hexBytes(bytes.subspan(i, count)) << '\n';
    }
}

int refused(Session& session, std::string_view what)
{
    session.err << "The mouse did not accept the " << what << ".\n";
    return kExitDeviceProblem;
}

int exitCodeOf(const Error& error)
{
    switch (error.blame) {
    case Blame::Device:
        return kExitDeviceProblem;
    case Blame::User:
        return kExitUsage;
    case Blame::File:
    case Blame::Program:
        break;
    }
    return kExitFileProblem;
}

int failed(Session& session, const Error& error)
{
    session.err << error.message << '\n';
    return exitCodeOf(error);
}

// --- Whole images (shared) ------------------------------------------------------------------

namespace {

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4), or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string printableText(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        const auto c = static_cast<unsigned char>(text[0]);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            text.remove_prefix(1);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

void printReport(Session& session, const std::vector<config::ReportGroup>& groups)
{
    for (const config::ReportGroup& group : groups) {
        session.out << printableText(group.title) << ":\n";
        for (const config::ReportItem& item : group.items)
            session.out << "  " << printableText(item.name) << ": " << printableText(item.value) << '\n';
    }
}

// The mouse's whole memory; explains on `err` when it cannot be read.
std::optional<config::DeviceImage> readMouseImage(Session& session)
{
    auto image = session::readMouseImage(session.protocol());
    if (!image) {
        failed(session, image.error());
        return std::nullopt;
    }
    return std::move(image).value();
}

std::optional<config::DeviceImage> readSplitImage(Session& session, config::ConfigState& state, ReadFor purpose,
                                                  config::BuilderInputs inputs)
{
    auto image = purpose == ReadFor::Edit ? session::readConfirmedImage(session.protocol())
                                          : session::readMouseImage(session.protocol());
    if (!image) {
        failed(session, image.error());
        return std::nullopt;
    }
    inputs.deviceKind = image->kind;
    const config::SplitReport split = config::SplitImage(*image, inputs, state);
    if (purpose == ReadFor::Edit && !split.repaired.empty()) {
        std::string names;
        for (const config::Section section : split.repaired)
            names += (names.empty() ? "" : ", ") + std::string(config::sectionName(section));
        session.err << "The mouse's memory is damaged: the " << names
                    << " section(s) fail their check. Nothing was changed; a whole image (tarvikctl "
                       "restore 1|2|3 or load FILE) mends it.\n";
        return std::nullopt;
    }
    return std::move(image).value();
}

int backUpImage(Session& session, const config::DeviceImage& current)
{
    auto backup = session::writeBackup(current, session::backupFolder(), std::chrono::system_clock::now());
    if (!backup)
        return failed(session, backup.error());
    session.out << "Backed up the mouse's memory to " << backup->string() << ".\n";
    return kExitOk;
}

int writeImageAndRestart(Session& session, const config::DeviceImage& image)
{
    if (Status written = session::writeImageVerified(session.protocol(), image); !written)
        return failed(session, written.error());
    session.out << "Wrote " << image.bytes.size() << " bytes and read them back unchanged.\n";
    if (!session.protocol().DeviceReset())
        return refused(session, "reset");
    session.out << "The mouse restarts; it is back within a few seconds.\n";
    return kExitOk;
}

namespace {

// --- Commands ---------------------------------------------------------------------------------

Result<Action> parseInfo(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("info");
    return Action{[](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        std::uint8_t identity[config::kIdentityLength];
        if (!session.protocol().BlockRead(config::identityAddress(*kind), identity))
            return refused(session, "identity read");
        session.out << "Storage kind: " << config::storageKindName(*kind) << '\n'
                    << "Vendor number: " << int(identity[0]) << '\n'
                    << "Product number: " << int(identity[1]) << '\n';
        return kExitOk;
    }};
}

constexpr std::string_view kRegWriteUsage = "reg write ADDR B0 [B1 [B2]]";

Result<Action> parseRegWrite(Arguments arguments)
{
    if (arguments.size() < 2 || arguments.size() > 4)
        return wrongArgumentCount(kRegWriteUsage);
    const auto address = number(arguments[0], "register address", 0, 0xFF);
    if (!address)
        return address.error();
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : arguments.subspan(1)) {
        const auto value = number(text, "byte", 0, 0xFF);
        if (!value)
            return value.error();
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return Action{[address = static_cast<std::uint8_t>(*address), bytes](Session& session) {
        if (!session.protocol().RegisterWrite(address, bytes))
            return refused(session, "register write");
        session.out << "Wrote " << bytes.size() << " byte(s) at register " << int(address) << ".\n";
        return kExitOk;
    }};
}

constexpr std::string_view kRegReadUsage = "reg read ADDR LEN";

Result<Action> parseRegRead(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kRegReadUsage);
    const auto address = number(arguments[0], "register address", 0, 0xFF);
    if (!address)
        return address.error();
    const auto length = number(arguments[1], "length", 1, device::kMaxRegisterReadLength);
    if (!length)
        return length.error();
    return Action{[address = static_cast<std::uint8_t>(*address), length = *length](Session& session) {
        std::vector<std::uint8_t> bytes(length);
        if (!session.protocol().RegisterRead(address, bytes))
            return refused(session, "register read");
        printDump(session.out, address, bytes);
        return kExitOk;
    }};
}

// A memory range must lie inside the 16-bit address space.
Result<std::uint32_t> memoryLength(const std::string& text, std::uint32_t address)
{
    const std::uint32_t room = 0x10000 - address;
    return number(text, "length", 1, std::min<std::uint32_t>(room, device::kMaxBlockLength));
}

constexpr std::string_view kMemReadUsage = "mem read ADDR LEN";

Result<Action> parseMemRead(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kMemReadUsage);
    const auto address = number(arguments[0], "memory address", 0, 0xFFFF);
    if (!address)
        return address.error();
    const auto length = memoryLength(arguments[1], *address);
    if (!length)
        return length.error();
    return Action{[address = static_cast<std::uint16_t>(*address), length = *length](Session& session) {
        std::vector<std::uint8_t> bytes(length);
        if (!session.protocol().BlockRead(address, bytes))
            return refused(session, "block read");
        printDump(session.out, address, bytes);
        return kExitOk;
    }};
}

constexpr std::string_view kMemWriteUsage = "mem write ADDR HEX...";

Result<Action> parseMemWrite(Arguments arguments)
{
    if (arguments.size() < 2)
        return wrongArgumentCount(kMemWriteUsage);
    const auto address = number(arguments[0], "memory address", 0, 0xFFFF);
    if (!address)
        return address.error();
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : arguments.subspan(1)) {
        const auto parsed = parseHexBytes(text);
        if (!parsed)
            return userError("Invalid hex bytes \"" + text +
                             "\": expected pairs of hex digits such as 0A FF.");
        bytes.insert(bytes.end(), parsed->begin(), parsed->end());
    }
    if (bytes.empty() || bytes.size() > 0x10000 - *address)
        return userError("The bytes must fit between ADDR and the end of memory at 0xFFFF.");
    return Action{[address = static_cast<std::uint16_t>(*address), bytes](Session& session) {
        // Bytes past the end of the mouse's memory would be lost without a word from the mouse.
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        const std::size_t size = config::memorySize(*kind);
        if (address + bytes.size() > size)
            return failed(session, userError("The bytes must fit in the mouse's memory: an \"" +
                                             std::string(config::storageKindName(*kind)) + "\" mouse has " +
                                             std::to_string(size) + " bytes (addresses 0 to 0x" +
                                             hexNumber(static_cast<std::uint32_t>(size - 1), 4) +
                                             "); nothing was written."));
        if (!session.protocol().BlockWrite(address, bytes))
            return refused(session, "block write");
        session.out << "Wrote " << bytes.size() << " byte(s) at 0x" << hexNumber(address, 4) << ".\n";
        return kExitOk;
    }};
}

Result<Action> parseXDataRead(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("xdata read ADDR");
    const auto address = number(arguments[0], "data address", 0, 0xFFFF);
    if (!address)
        return address.error();
    return Action{[address = static_cast<std::uint16_t>(*address)](Session& session) {
        const device::XDataReadResult result = session.protocol().XDataRead(address);
        if (!result.ok)
            return refused(session, "data read");
        const std::uint8_t value[] = {result.value};
        session.out << hexNumber(address, 4) << ": " << hexBytes(value) << '\n';
        return kExitOk;
    }};
}

Result<Action> parseXDataWrite(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("xdata write ADDR VALUE");
    const auto address = number(arguments[0], "data address", 0, 0xFFFF);
    if (!address)
        return address.error();
    const auto value = number(arguments[1], "value", 0, 0xFF);
    if (!value)
        return value.error();
    return Action{[address = static_cast<std::uint16_t>(*address),
                   value = static_cast<std::uint8_t>(*value)](Session& session) {
        if (!session.protocol().XDataWrite(address, value))
            return refused(session, "data write");
        session.out << "Wrote " << int(value) << " at data address 0x" << hexNumber(address, 4) << ".\n";
        return kExitOk;
    }};
}

Result<Action> parseReset(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("reset");
    return Action{[](Session& session) {
        if (!session.protocol().DeviceReset())
            return refused(session, "reset");
        session.out << "The mouse restarts; it is back within a few seconds.\n";
        return kExitOk;
    }};
}

// A profile file or backup as an image, its kind told by its length.
Result<config::DeviceImage> readImageFile(const std::string& path)
{
    auto bytes = readWholeFile(path, config::kFlashMemorySize);
    if (!bytes)
        return bytes.error();
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash})
        if (bytes->size() == config::memorySize(kind))
            return config::DeviceImage{kind, std::move(bytes).value()};
    return fileError("\"" + path + "\" is " + std::to_string(bytes->size()) +
                     " bytes long; a profile file is 2048 (I2C) or 65536 (Flash) bytes.");
}

// A command that shows an image: a profile file's when FILE is given (no mouse needed), else the
// mouse's whole memory. `show` gives the exit code.
using ShowImage = std::function<int(Session&, const config::DeviceImage&)>;
Result<Action> imageCommand(Arguments arguments, std::string_view usage, ShowImage show)
{
    if (arguments.size() > 1)
        return wrongArgumentCount(usage);
    if (arguments.size() == 1) {
        return Action{[path = arguments[0], show](Session& session) {
                          const auto image = readImageFile(path);
                          if (!image)
                              return failed(session, image.error());
                          return show(session, *image);
                      },
                      false};
    }
    return Action{[show](Session& session) {
        const auto image = readMouseImage(session);
        if (!image)
            return kExitDeviceProblem;
        return show(session, *image);
    }};
}

// What `dump` says of an image, with the button fields as `buttons` names them.
Result<std::vector<config::ReportGroup>> describeForDiff(const config::DeviceImage& image)
{
    const auto naming = ButtonNaming::of(image);
    if (!naming)
        return naming.error();
    std::vector<config::ReportGroup> groups = config::describeImage(image);
    const config::DataBuf dataBuf = config::dataBufOf(image);
    for (config::ReportGroup& named : buttons::describeButtons(dataBuf, naming->context(dataBuf))) {
        const auto same = std::ranges::find(groups, named.title, &config::ReportGroup::title);
        if (same == groups.end()) {
            groups.push_back(std::move(named));
            continue;
        }
        for (config::ReportItem& item : named.items) {
            const auto field = std::ranges::find(same->items, item.name, &config::ReportItem::name);
            if (field == same->items.end())
                same->items.push_back(std::move(item));
            else
                field->value = std::move(item.value);
        }
    }
    return groups;
}

constexpr std::string_view kDiffUsage = "diff [FILE] FILE2 [--json]";

// Prints the fields that differ, "Group, field: before → after" (or as JSON); exit 1 when any
// does, like diff(1).
int printDifferences(Session& session, const config::DeviceImage& before, const config::DeviceImage& after)
{
    const auto beforeGroups = describeForDiff(before);
    if (!beforeGroups)
        return failed(session, beforeGroups.error());
    const auto afterGroups = describeForDiff(after);
    if (!afterGroups)
        return failed(session, afterGroups.error());
    const std::vector<config::ReportChange> changes = config::compareReports(*beforeGroups, *afterGroups);
    if (session.json) {
        Json list = Json::array();
        for (const config::ReportChange& change : changes)
            list.push_back({{"group", change.group},
                            {"field", change.name},
                            {"before", change.before},
                            {"after", change.after}});
        printJson(session, {{"changes", std::move(list)}});
    } else {
        const auto shown = [](const std::string& value) { return value.empty() ? "(none)" : printableText(value); };
        for (const config::ReportChange& change : changes)
            session.out << printableText(change.group) << ", " << printableText(change.name) << ": "
                        << shown(change.before) << " \u2192 " << shown(change.after) << '\n';
    }
    return changes.empty() ? kExitOk : kExitDeviceProblem;
}

Result<Action> parseDiff(Arguments arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return wrongArgumentCount(kDiffUsage);
    if (arguments.size() == 2) {
        return Action{[first = arguments[0], second = arguments[1]](Session& session) {
                          const auto before = readImageFile(first);
                          if (!before)
                              return failed(session, before.error());
                          const auto after = readImageFile(second);
                          if (!after)
                              return failed(session, after.error());
                          return printDifferences(session, *before, *after);
                      },
                      false};
    }
    return Action{[path = arguments[0]](Session& session) {
        // The file is read before the mouse is asked.
        const auto before = readImageFile(path);
        if (!before)
            return failed(session, before.error());
        const auto after = readMouseImage(session);
        if (!after)
            return kExitDeviceProblem;
        return printDifferences(session, *before, *after);
    }};
}

Result<Action> parseDump(Arguments arguments)
{
    return imageCommand(arguments, "dump [FILE]", [](Session& session, const config::DeviceImage& image) {
        if (session.json)
            printJson(session, imageJson(image));
        else
            printReport(session, config::describeImage(image));
        return kExitOk;
    });
}

Result<Action> parseButtons(Arguments arguments)
{
    return imageCommand(arguments, "buttons [FILE]", [](Session& session, const config::DeviceImage& image) {
        const auto naming = ButtonNaming::of(image);
        if (!naming)
            return failed(session, naming.error());
        const config::DataBuf dataBuf = config::dataBufOf(image);
        const buttons::DisplayContext context = naming->context(dataBuf);
        if (!session.json) {
            printReport(session, buttons::describeButtons(dataBuf, context));
            return kExitOk;
        }
        const auto codeJson = [&](std::uint16_t offset) {
            const config::ButtonCode code = config::readCode(dataBuf, offset);
            Json json = buttonCodeJson(code, buttons::CodeDisplayText(code, context).text);
            json["macro"] = code[0] == buttons::kMacroClass;
            return json;
        };
        Json profiles = Json::array();
        for (int p = 1; p <= config::kProfileCount; ++p) {
            Json buttonList = Json::array();
            for (int n = 1; n <= config::kButtonCount; ++n) {
                Json button{{"button", n}};
                button.update(codeJson(config::buttonOffset(p, n)));
                buttonList.push_back(std::move(button));
            }
            profiles.push_back(
                {{"profile", p},
                 {"name", context.language.Text(
                              buttons::menuEntryFor(buttons::CodeRule::ProfileSwitch, p).textId)},
                 {"buttons", std::move(buttonList)}});
        }
        Json slots = Json::array();
        for (int k = 1; k <= config::kComboKeyCount; ++k) {
            Json slot{{"slot", k}};
            slot.update(codeJson(config::comboKeyOffset(k)));
            slots.push_back(std::move(slot));
        }
        printJson(session, {{"profiles", std::move(profiles)}, {"combo_slots", std::move(slots)}});
        return kExitOk;
    });
}

// The device macros and the fire macros of `image` as JSON, as `describeMacros` lists them.
Json macrosJson(const config::DeviceImage& image, const macros::UsageNamer& usageName)
{
    const macros::DeviceMacros device = macros::DeviceMacros::fromImage(image);
    Json deviceMacros = Json::array();
    for (std::size_t k = 0; k < device.size(); ++k) {
        const std::uint16_t start = device.macros()[k].start;
        deviceMacros.push_back(
            {{"number", k + 1},
             {"name", device.name(k)},
             {"address", start},
             {"address_hex", hexNumber(start, 4)},
             {"bytes", image.kind == StorageKind::I2C ? device.recordLength(k) : device.steps(k).size()},
             {"steps", macroStepsJson(device.steps(k), usageName)}});
    }
    const auto location = config::pieceLocation(config::Piece::FireMacroArea, image.kind);
    const auto block =
        std::span<const std::uint8_t>(image.bytes).subspan(location->address).first<macros::kFireBlockSize>();
    Json fireMacros = Json::array();
    for (int s = 1; s <= macros::kFireMacroCount; ++s) {
        const auto steps = macros::fireMacroSteps(block, s);
        fireMacros.push_back({{"number", s},
                              {"name", macros::decodeName(macros::fireNameField(block, s))},
                              {"bytes", steps.size()},
                              {"steps", macroStepsJson(steps, usageName)}});
    }
    return {{"storage", config::storageKindName(image.kind)},
            {"device_macro_capacity", device.capacity()},
            {"device_macros", std::move(deviceMacros)},
            {"fire_macros", std::move(fireMacros)}};
}

Result<Action> parseMacros(Arguments arguments)
{
    return imageCommand(arguments, "macros [FILE]", [](Session& session, const config::DeviceImage& image) {
        if (session.json)
            printJson(session, macrosJson(image, macros::keyTableName));
        else
            printReport(session, macros::describeMacros(image, macros::keyTableName));
        return kExitOk;
    });
}

Result<Action> parseSave(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("save FILE");
    const auto chosen = config::profileSavePath(arguments[0]);
    if (!chosen)
        return chosen.error();
    return Action{[path = *chosen](Session& session) {
        const auto image = session::readConfirmedImage(session.protocol());
        if (!image)
            return failed(session, image.error());
        if (Status written = config::writeProfileFile(path, *image); !written)
            return failed(session, written.error());
        session.out << "Saved the " << config::storageKindName(image->kind) << " profile ("
                    << image->bytes.size() << " bytes) to " << path.string() << ".\n";
        return kExitOk;
    }};
}

// Backs up the mouse's memory, writes `image`, reads it back and restarts the mouse.
int writeWholeImage(Session& session, const config::DeviceImage& image)
{
    // The backup is read afresh until two reads agree, so that a damaged report never lands in it.
    const auto current = session::readConfirmedImage(session.protocol());
    if (!current)
        return failed(session, current.error());
    if (const int backedUp = backUpImage(session, *current); backedUp != kExitOk)
        return backedUp;
    return writeImageAndRestart(session, image);
}

Result<Action> parseLoad(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("load FILE");
    return Action{[path = arguments[0]](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        // The file is tested before anything is read from or written to the mouse.
        auto image = config::readProfileFile(path, *kind);
        if (!image)
            return failed(session, image.error());
        return writeWholeImage(session, *image);
    }};
}

Result<Action> parseRestore(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("restore 1|2|3");
    const auto n = number(arguments[0], "factory image", 1, config::kFactoryImageCount);
    if (!n)
        return n.error();
    return Action{[n = *n](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        const config::DeviceImage image = config::factoryImageFor(*kind, static_cast<int>(n));
        session.out << "Restoring factory image " << n << " (TarvikData_Cfg" << n << ").\n";
        return writeWholeImage(session, image);
    }};
}

Result<Action> parseUndo(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("undo");
    return Action{[](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        const auto backup = session::newestBackup(session::backupFolder(), *kind);
        if (!backup)
            return failed(session, backup.error());
        auto image = config::readProfileFile(*backup, *kind);
        if (!image)
            return failed(session, image.error());
        // Writing it back takes a backup of its own first, so that this undo can be undone too.
        session.out << "Writing back the newest backup, " << backup->string() << ".\n";
        return writeWholeImage(session, *image);
    }};
}

std::vector<CommandSpec> coreCommands()
{
    return {
        {{"info"}, "info", "find the mouse, print its storage kind, vendor and product numbers", parseInfo},
        {{"reg", "write"}, kRegWriteUsage, "register write of 1 to 3 bytes", parseRegWrite},
        {{"reg", "read"}, kRegReadUsage, "register read of 1 to 255 bytes", parseRegRead},
        {{"mem", "read"}, kMemReadUsage, "block read of configuration memory", parseMemRead},
        {{"mem", "write"}, kMemWriteUsage, "block write of configuration memory", parseMemWrite},
        {{"xdata", "read"}, "xdata read ADDR", "read one byte of controller data memory", parseXDataRead},
        {{"xdata", "write"},
         "xdata write ADDR VALUE",
         "write one byte of controller data memory",
         parseXDataWrite},
        {{"reset"}, "reset", "restart the mouse", parseReset},
        {{"dump"},
         "dump [FILE] [--json]",
         "the mouse's (or a profile file's) configuration in plain words",
         parseDump},
        {{"buttons"},
         "buttons [FILE] [--json]",
         "the 36 button assignments and the 9 combo slots with their names",
         parseButtons},
        {{"macros"},
         "macros [FILE] [--json]",
         "the device macros and the ten fire macros, decoded step by step",
         parseMacros},
        {{"save"}, "save FILE", "save the mouse's whole memory as a profile file", parseSave},
        {{"load"},
         "load FILE",
         "write a profile file into the mouse (backup first, read back after)",
         parseLoad},
        {{"restore"},
         "restore 1|2|3",
         "write factory image 1, 2 or 3 into the mouse (backup first)",
         parseRestore},
        {{"diff"},
         kDiffUsage,
         "a profile file or backup against the mouse (or against FILE2), field by field; exit 1 on "
         "differences",
         parseDiff},
        {{"undo"},
         "undo",
         "write back the newest backup that a whole write made (backup first)",
         parseUndo},
    };
}

// tarvikctl's whole command table: the core commands, then each subsystem's (CliCommand.h).
const std::vector<CommandSpec>& commands()
{
    static const std::vector<CommandSpec> table = [] {
        std::vector<CommandSpec> all;
        for (auto* part : {&coreCommands, &buttonsCommands, &sensorCommands, &pointerCommands, &ledCommands,
                           &macroCommands, &fireCommands, &patchCommands, &doctorCommands,
                           &engineerCommands}) {
            auto commands = part();
            all.insert(all.end(), std::make_move_iterator(commands.begin()),
                       std::make_move_iterator(commands.end()));
        }
        return all;
    }();
    return table;
}

void printUsage(std::ostream& out)
{
    out << "Usage: tarvikctl [--simulate=i2c|flash [--sim-image=FILE] [--sim-events=LIST] "
           "[--sim-fault=KIND@N,...]]\n"
           "                 COMMAND [ARGUMENTS]\n"
           "       tarvikctl --help | --version\n\n"
           "Talks to a Tarvik gaming mouse over its vendor HID interface. Numbers are decimal or\n"
           "hexadecimal with 0x; HEX bytes are pairs of hex digits.\n\nCommands:\n";
    for (const CommandSpec& command : commands()) {
        out << "  " << std::left << std::setw(30) << command.usage;
        if (command.usage.size() >= 30) // a long usage has its summary on the next line
            out << '\n' << std::string(32, ' ');
        out << command.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --simulate=i2c|flash          run against a simulated mouse instead of the real one\n"
           "  --sim-image=FILE              the simulated mouse starts from FILE when it exists and\n"
           "                                saves its memory there at the end\n"
           "  --sim-events=LIST             the simulated mouse's own keys are pressed in turn, each\n"
           "                                once the last is taken: cpi, profile, unplug (comma-separated)\n"
           "  --sim-fault=KIND@N[,...]      the simulated mouse misbehaves once: unplug (vanishes after\n"
           "                                its Nth report), refuse (Nth command), drop (Nth data report\n"
           "                                lost), garbage (Nth fetched report random)\n"
           "  --json                        the commands whose usage shows it: print JSON\n"
           "  --help                        print this text and end\n"
           "  --version                     print the program's version and end\n"
           "Files:\n"
           "  backups of the mouse's memory before every whole write: "
        << session::backupFolder().string()
        << "\n"
           "Environment:\n"
           "  TARVIK_TRACE=FILE             append every HID report sent or received to FILE\n"
           "  TARVIK_POINTER_BACKEND=file|gsettings|none  where the pointer settings are kept\n";
}

// Finds the mouse's vendor interface and fills `link`; explains on `err` why not when it fails.
bool findMouse(device::HidService& service, device::DeviceLink& link, std::ostream& err)
{
    const std::uint16_t vendorId = config::startupDefaults().ids.vendorId;
    const std::uint16_t productId = config::startupDefaults().ids.productId;
    const device::FindResult found = device::FindDevice(service, link, vendorId, productId);
    if (!found.found) {
        for (const std::string& path : found.permissionDenied)
            err << device::permissionHint(path, vendorId, productId) << '\n';
        if (found.permissionDenied.empty())
            err << "No mouse found: no HID interface with vendor id " << hexNumber(vendorId, 4)
                << ", product id " << hexNumber(productId, 4) << " and 8-byte feature reports is present.\n";
        return false;
    }
    if (!link.usable()) {
        err << "The mouse was found but does not answer on its vendor interface.\n";
        return false;
    }
    return true;
}

} // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    return run(arguments, out, err, device::openHidBackend);
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const BackendOpener& openBackend, device::Pause* pause)
{
    device::BackendOptions options;
    bool json = false;
    std::vector<std::string> words;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            printUsage(out);
            return kExitOk;
        }
        if (argument == "--version") {
            out << "tarvikctl " TARVIK_VERSION "\n";
            return kExitOk;
        }
        if (argument.starts_with("--simulate=")) {
            const std::string_view kind =
                std::string_view(argument).substr(std::string_view("--simulate=").size());
            if (kind == "i2c")
                options.simulate = StorageKind::I2C;
            else if (kind == "flash")
                options.simulate = StorageKind::Flash;
            else {
                err << "Invalid --simulate value \"" << kind << "\": expected i2c or flash.\n";
                return kExitUsage;
            }
        } else if (argument.starts_with("--sim-image=")) {
            options.simImage = argument.substr(std::string_view("--sim-image=").size());
            if (options.simImage->empty()) {
                err << "--sim-image needs a file name.\n";
                return kExitUsage;
            }
        } else if (argument.starts_with("--sim-events=")) {
            options.simEvents = argument.substr(std::string_view("--sim-events=").size());
        } else if (argument.starts_with("--sim-fault=")) {
            auto faults = device::parseSimFaults(
                std::string_view(argument).substr(std::string_view("--sim-fault=").size()));
            if (!faults) {
                err << faults.error().message << '\n';
                return kExitUsage;
            }
            options.simFaults.insert(options.simFaults.end(), faults->begin(), faults->end());
        } else if (argument == "--json") {
            json = true;
        } else if (argument.starts_with("--")) {
            err << "Unknown option " << argument << ". See tarvikctl --help.\n";
            return kExitUsage;
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty()) {
        printUsage(err);
        return kExitUsage;
    }

    const CommandSpec* chosen = nullptr;
    for (const CommandSpec& command : commands()) {
        if (words.size() >= command.words.size() &&
            std::equal(command.words.begin(), command.words.end(), words.begin()))
            chosen = &command;
    }
    if (!chosen) {
        err << "Unknown command \"" << words[0] << "\". See tarvikctl --help.\n";
        return kExitUsage;
    }
    if (json && chosen->usage.find("--json") == std::string_view::npos) {
        err << "tarvikctl " << chosen->usage << " has no --json form.\n";
        return kExitUsage;
    }
    Result<Action> action = chosen->parse(Arguments(words).subspan(chosen->words.size()));
    if (!action) {
        err << action.error().message << '\n';
        return kExitUsage;
    }

    if ((options.simImage || !options.simFaults.empty()) && !options.simulate) {
        err << (options.simImage ? "--sim-image" : "--sim-fault")
            << " needs --simulate=i2c or --simulate=flash.\n";
        return kExitUsage;
    }
    if (options.simEvents && !options.simulate) {
        err << "--sim-events needs --simulate=i2c or --simulate=flash.\n";
        return kExitUsage;
    }
    if (options.simEvents) {
        if (const auto script = device::SimulatedHidService::parseScript(*options.simEvents); !script) {
            err << script.error().message << '\n';
            return kExitUsage;
        }
    }
    if (!action->needsMouse) {
        Session session{nullptr, out, err, json};
        return action->run(session);
    }

    Result<std::unique_ptr<device::HidBackend>> backend = openBackend(options);
    if (!backend) {
        err << backend.error().message << '\n';
        return exitCodeOf(backend.error());
    }
    int code = kExitOk;
    {
        device::HidService& service = backend.value()->service();
        device::DeviceLink link(service);
        if (!findMouse(service, link, err)) {
            code = kExitDeviceProblem;
        } else {
            device::PrecisePause precise;
            device::CommandProtocol protocol(link, pause ? *pause : precise);
            Session session{&protocol, out, err, json};
            code = action->run(session);
        }
    }
    // The simulated mouse's image is saved and the trace finished: a loss there fails the run.
    if (Status closed = backend.value()->close(); !closed) {
        err << closed.error().message << '\n';
        if (code == kExitOk)
            code = exitCodeOf(closed.error());
    }
    return code;
}

} // namespace tarvik::cli
