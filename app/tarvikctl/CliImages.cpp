// tarvikctl's whole-image commands: the mouse's (or a profile file's) configuration, buttons and
// macros in plain words or JSON, a field-by-field comparison, and saving, loading, restoring and
// undoing whole images with a backup first.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "buttons/CodeText.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "config/ProfileFile.h"
#include "macros/DeviceMacros.h"
#include "macros/FireMacros.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroReport.h"
#include "skin/language/LanguageTable.h"
#include "transfer/ImageOperations.h"

#include <algorithm>
#include <functional>

namespace tarvik::cli {

using config::StorageKind;

namespace {

// A profile file or backup as an image, its kind told by its length.
Result<config::DeviceImage> readImageFile(const std::string& path)
{
    // Reads the file with kFlashMemorySize as the limit and takes its kind from its exact length,
    // trying I2C first and then Flash. A file of any other length gives a file error that names
    // its length.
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
// Takes at most one argument. With a file, the Action is built with false as its second value, as
// diff's two-file Action is, and a read error goes through failed(). With no file, the mouse is
// read, and a failed read gives kExitDeviceProblem.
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
    // Starts from describeImage's groups and merges in describeButtons' groups. An existing group
    // of the same title has its items replaced by name or added at its end, and a group with a new
    // title is added at the end, so both images in a comparison come out with the same names. Its
    // only failure is ButtonNaming::of's.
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
        // An empty value is shown as "(none)"; any other value goes through printableText.
        const auto shown = [](const std::string& value) { return value.empty() ? "(none)" : printableText(value); };
        for (const config::ReportChange& change : changes)
            session.out << printableText(change.group) << ", " << printableText(change.name) << ": "
                        << shown(change.before) << " \u2192 " << shown(change.after) << '\n';
    }
    return changes.empty() ? kExitOk : kExitDeviceProblem;
}

// One argument compares that file, as before, with the mouse, as after. Two arguments compare FILE
// (before) with FILE2 (after) without asking the mouse.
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
    // Prints describeImage's report, or imageJson when JSON was asked for; an image that has been
    // read always gives kExitOk.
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
    // The text form prints describeButtons. The JSON gives the code at buttonOffset(p, n) for each
    // profile from 1 to kProfileCount and each button from 1 to kButtonCount, and the code at
    // comboKeyOffset(k) for each combo slot.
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
        // Each code carries its display text and a macro flag, which is true when the code's first
        // byte is the macro class.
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
            // A profile's name is the text of its ProfileSwitch menu entry.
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
    // Each of the kFireMacroCount fire macros gives its decoded name, the size of its step list
    // and its steps.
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

// The path is checked by profileSavePath while the arguments are parsed, before the mouse is
// asked. The image saved is the one readConfirmedImage returns, and the message gives its kind and
// size.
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
        // The storage kind is asked first because readProfileFile checks the file against it.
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
    // n runs from 1 to kFactoryImageCount.
    const auto n = number(arguments[0], "factory image", 1, config::kFactoryImageCount);
    if (!n)
        return n.error();
    return Action{[n = *n](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        // The factory image is chosen for the mouse's storage kind and goes through the same
        // backup-first write as load.
        const config::DeviceImage image = config::factoryImageFor(*kind, static_cast<int>(n));
        session.out << "Restoring factory image " << n << " (TarvikData_Cfg" << n << ").\n";
        return writeWholeImage(session, image);
    }};
}

Result<Action> parseUndo(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("undo");
    // Finds the newest backup of the mouse's storage kind in the backup folder, reads it as a
    // profile file of that kind and writes it back through writeWholeImage.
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

} // namespace

// One word for each command. The parsers check the arguments (save also checks its path) and
// return an Action; the mouse is used only when that Action runs.
std::vector<CommandSpec> imageCommands()
{
    return {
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

} // namespace tarvik::cli
