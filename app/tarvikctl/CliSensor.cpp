// tarvikctl's CPI, report-rate, rapid-fire and AIM commands: each reads the mouse's image, asks
// the same logic as the Advanced page for the writes and sends them.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "buttons/ButtonRewrites.h"
#include "buttons/FireKeyInput.h"
#include "common/Hex.h"
#include "transfer/ConfigTransfer.h"
#include "sensor/Cpi.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>

namespace tarvik::cli {

namespace {

// The mouse's configuration as the window holds it after a whole read.
struct MouseConfig
{
    config::StorageKind kind;
    config::ConfigState state;
    config::StagedExtended stagedExtended{};
    sensor::CpiState cpi;
};

// Reads the mouse's split image into a fresh MouseConfig. It returns nothing when the read fails,
// and every caller turns that into kExitDeviceProblem. `purpose` defaults to Edit; only `cpi show`
// reads with Show.
std::optional<MouseConfig> readConfig(Session& session, ReadFor purpose = ReadFor::Edit)
{
    MouseConfig mouse{};
    const auto image = readSplitImage(session, mouse.state, purpose);
    if (!image)
        return std::nullopt;
    mouse.kind = image->kind;
    // Copies as many bytes as stagedExtended holds, starting at the identity address for the
    // image's kind, so the image must reach at least that far. WriteProfiles later receives these
    // bytes.
    std::copy_n(image->bytes.begin() + config::identityAddress(image->kind), mouse.stagedExtended.size(),
                mouse.stagedExtended.begin());
    // The CPI state is built from a default state and the data buffer alone, so it reflects only
    // what was just read.
    mouse.cpi = sensor::refreshCpiState({}, mouse.state.dataBuf);
    return mouse;
}

// The first shipped language table; the fire-key and AIM rewrites name buttons through it.
const skin::LanguageTable& language() { return skin::LanguageTable::shipped()[0]; }

// Fails when no ButtonNaming can be made for this kind and these pieces; otherwise it names the
// buttons from the data buffer.
Result<buttons::ButtonNames> namesOf(const MouseConfig& mouse)
{
    const auto naming = ButtonNaming::of(mouse.kind, mouse.state.pieces);
    if (!naming)
        return naming.error();
    return naming->names(mouse.state.dataBuf);
}

// The `done` text is printed only after every write was sent; a send error returns failed()'s exit
// code instead.
int sendWrites(Session& session, const sensor::RegisterWrites& writes, std::string_view done)
{
    if (Status sent = config::SendRegisterWrites(session.protocol(), writes); !sent)
        return failed(session, sent.error());
    session.out << done << '\n';
    return kExitOk;
}

// Runs `change` on the mouse's CPI state and sends its writes.
using CpiChangeOf = std::function<Result<sensor::CpiChange>(const sensor::CpiState&)>;
// The change runs against the state read at run time, not at parse time. A refused change is a
// usage error (kExitUsage) with its message on err and nothing sent; a failed read is
// kExitDeviceProblem.
Action cpiAction(CpiChangeOf change, std::string done)
{
    return Action{[change, done](Session& session) {
        const auto mouse = readConfig(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto result = change(mouse->cpi);
        if (!result) {
            session.err << result.error().message << '\n';
            return kExitUsage;
        }
        return sendWrites(session, result->writes, done);
    }};
}

// Accepts levels 1..kCpiLevelCount, counted from 1 as the user sees them.
Result<int> levelArgument(const std::string& text)
{
    const auto level = number(text, "CPI level", 1, config::kCpiLevelCount);
    if (!level)
        return level.error();
    return static_cast<int>(*level);
}

// Takes no arguments. The JSON and text forms report the same fields for every level, whether in
// use or not.
Result<Action> parseCpiShow(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("cpi show");
    return Action{[](Session& session) {
        const auto mouse = readConfig(session, ReadFor::Show);
        if (!mouse)
            return kExitDeviceProblem;
        const sensor::CpiState& cpi = mouse->cpi;
        if (session.json) {
            Json levels = Json::array();
            for (int n = 1; n <= config::kCpiLevelCount; ++n) {
                // A level whose stored value has no table index prints as JSON null or as "none".
                const auto index = config::cpiValueIndex(mouse->state.dataBuf, n);
                levels.push_back(
                    {{"level", n},
                     {"cpi", index ? Json(config::kCpiValueTable[*index]) : Json()},
                     {"colour", colourHex(config::readRgb(mouse->state.dataBuf, config::cpiColourOffset(n)))},
                     {"in_use", cpi.enabled(n)}});
            }
            // currentLevel counts from zero, so it is shown plus one: a stored 0 appears as level
            // 1.
            printJson(session, {{"levels_in_use", cpi.levelCount},
                                {"current_level", cpi.currentLevel + 1},
                                {"report_rate_hz", cpi.reportRateHz},
                                {"levels", levels}});
            return kExitOk;
        }
        config::ReportGroup levels{"CPI", {}};
        levels.items.push_back({"Levels in use", std::to_string(cpi.levelCount)});
        levels.items.push_back({"Current level", std::to_string(cpi.currentLevel + 1)});
        levels.items.push_back({"Report rate", std::to_string(cpi.reportRateHz) + " Hz"});
        for (int n = 1; n <= config::kCpiLevelCount; ++n) {
            const auto index = config::cpiValueIndex(mouse->state.dataBuf, n);
            const std::string value = index ? std::to_string(config::kCpiValueTable[*index]) : "none";
            const config::Rgb colour = config::readRgb(mouse->state.dataBuf, config::cpiColourOffset(n));
            levels.items.push_back(
                {"Level " + std::to_string(n),
                 value + " colour " + colourHex(colour) + (cpi.enabled(n) ? "" : " (not in use)")});
        }
        printReport(session, {levels});
        return kExitOk;
    }};
}

Result<Action> parseCpiSet(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("cpi set LEVEL VALUE");
    const auto level = levelArgument(arguments[0]);
    if (!level)
        return level.error();
    // The value is first read as 0..0xFFFF and then must match a table entry, so "300" passes this
    // range check but is still rejected below.
    const auto cpi = number(arguments[1], "CPI value", 0, 0xFFFF);
    // A number that fails to parse ends in the same invalid-CPI message; number()'s own error is
    // dropped.
    const auto index = cpi ? sensor::cpiValueIndexOf(static_cast<int>(*cpi)) : std::nullopt;
    if (!index)
        return userError("Invalid CPI value \"" + arguments[1] +
                         "\": expected one of 200 400 600 800 1000 1200 1600 2000 2400 3200 4800 6400.");
    // The message echoes the argument as typed, so "0x320" is printed as "0x320", not 800.
    return cpiAction(
        [level = *level, index = *index](const sensor::CpiState& state) {
            return sensor::setLevelValue(state, level, index);
        },
        "CPI level " + std::to_string(*level) + " is now " + arguments[1] + ".");
}

Result<Action> parseCpiCount(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("cpi count N");
    // Counts are limited to 1..kCpiLevelCount; setLevelCount decides the rest against the mouse's
    // state.
    const auto count = number(arguments[0], "number of CPI levels", 1, config::kCpiLevelCount);
    if (!count)
        return count.error();
    const int levels = static_cast<int>(*count);
    // The level count is captured by value, and the lambda only sees the state read when the
    // action runs.
    return cpiAction([levels](const sensor::CpiState& state) { return sensor::setLevelCount(state, levels); },
                     std::to_string(levels) + " CPI level(s) in use.");
}

Result<Action> parseCpiCurrent(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("cpi current LEVEL");
    const auto level = levelArgument(arguments[0]);
    if (!level)
        return level.error();
    return cpiAction(
        [level = *level](const sensor::CpiState& state) { return sensor::setCurrentLevel(state, level); },
        "CPI level " + std::to_string(*level) + " is current.");
}

// The colour is parsed at parse time, while the LED-type and level-in-use checks wait until the
// mouse has been read. For example, "FF8000" becomes 255, 128, 0.
Result<Action> parseCpiColour(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("cpi colour LEVEL RRGGBB");
    const auto level = levelArgument(arguments[0]);
    if (!level)
        return level.error();
    const auto bytes = parseHexBytes(arguments[1]);
    // Exactly three bytes are required, so both "FFF" and "FF8000AA" are refused.
    if (!bytes || bytes->size() != 3)
        return userError("Invalid colour \"" + arguments[1] + "\": expected six hex digits RRGGBB.");
    const config::Rgb colour{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
    return Action{[level = *level, colour](Session& session) {
        const auto mouse = readConfig(session);
        if (!mouse)
            return kExitDeviceProblem;
        // The Advanced page offers no colour where it hides or greys it.
        if (!sensor::levelColoursShown(mouse->state.dataBuf))
            return failed(session, userError("The mouse's LED type is Sync, which lights every CPI level "
                                             "alike; the levels have no colours of their own. Nothing was "
                                             "sent."));
        // A level above the number in use is refused here, before setLevelColour sees it.
        if (!mouse->cpi.enabled(level))
            return failed(session, userError("CPI level " + std::to_string(level) +
                                             " is not in use; set the number of levels first (cpi count). "
                                             "Nothing was sent."));
        const auto change = sensor::setLevelColour(mouse->state.dataBuf, level, colour);
        if (!change)
            return failed(session, change.error());
        return sendWrites(session, change->writes,
                          "CPI level " + std::to_string(level) + " shows colour " + colourHex(colour) + ".");
    }};
}

// The rate is read as 0..1000 and then must be one of kReportRatesHz, so 300 is refused even
// though it is in range.
Result<Action> parseRate(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("rate 125|250|500|1000");
    const auto rate = number(arguments[0], "report rate", 0, 1000);
    if (!rate ||
        std::ranges::find(sensor::kReportRatesHz, static_cast<int>(*rate)) == sensor::kReportRatesHz.end())
        return userError("Invalid report rate \"" + arguments[0] + "\": expected 125, 250, 500 or 1000.");
    return Action{[rate = static_cast<int>(*rate)](Session& session) {
        const auto mouse = readConfig(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto change = sensor::setReportRate(mouse->cpi, mouse->state.dataBuf, rate);
        if (!change)
            return failed(session, change.error());
        // The writes go out first. The reset is asked for only when they succeeded and the change
        // says a restart is needed.
        const int code = sendWrites(session, change->writes, "Report rate " + std::to_string(rate) + " Hz.");
        if (code != kExitOk || !change->restart)
            return code;
        // A new rate takes effect when the mouse starts again.
        if (!session.protocol().DeviceReset())
            return refused(session, "reset");
        session.out << "The mouse restarts; it is back within a few seconds.\n";
        return kExitOk;
    }};
}

// A change of buttons: `rewrite` gives the new buttons (an error for a refused change, nothing with
// `missing` as the explanation) and the text that says what was done; the Profile sections (and
// the Extended section when the rewrite asks) then go to the mouse.
struct ButtonChange
{
    // Holding no rewrite means the change does not apply; buttonAction then prints `missing` and
    // returns kExitDeviceProblem.
    std::optional<buttons::Rewrite> rewrite;
    std::string done;
};
using ButtonChangeOf = std::function<Result<ButtonChange>(const MouseConfig&)>;
// Reads the mouse for editing and asks `change` for a rewrite. It replaces the data buffer with
// the rewritten one and writes the profiles together with the staged extended bytes. The rewrite's
// extended flag decides whether the Extended section goes as well.
Action buttonAction(ButtonChangeOf change, std::string missing)
{
    return Action{[change, missing](Session& session) {
        auto mouse = readConfig(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto result = change(*mouse);
        if (!result)
            return failed(session, result.error());
        if (!result->rewrite) {
            session.err << missing << '\n';
            return kExitDeviceProblem;
        }
        // The buffer is replaced before writing because WriteProfiles takes its profile data from
        // mouse->state.
        mouse->state.dataBuf = result->rewrite->dataBuf;
        if (Status written = config::WriteProfiles(session.protocol(), mouse->kind, mouse->state,
                                                   mouse->stagedExtended, result->rewrite->writes.extended);
            !written)
            return failed(session, written.error());
        session.out << result->done << '\n';
        return kExitOk;
    }};
}

// Key, count and interval are checked here; the mouse's current fire-key settings are read only
// when the action runs.
Result<Action> parseFireKey(Arguments arguments)
{
    if (arguments.size() != 3)
        return wrongArgumentCount("firekey K COUNT INTERVAL");
    const auto key = number(arguments[0], "fire key", 1, buttons::kFireKeyCount);
    if (!key)
        return key.error();
    // The ranges the Advanced page's corrections leave.
    const auto count = number(arguments[1], "count", 2, buttons::kMaxFireCount);
    if (!count)
        return count.error();
    const auto interval = number(arguments[2], "interval in ms", 1, config::kRapidFireMaxInterval);
    if (!interval)
        return interval.error();
    const auto change =
        [key = static_cast<int>(*key), count = static_cast<int>(*count),
         interval = static_cast<std::uint16_t>(*interval)](const MouseConfig& mouse) -> Result<ButtonChange> {
        const config::DataBuf& dataBuf = mouse.state.dataBuf;
        const auto names = namesOf(mouse);
        if (!names)
            return names.error();
        // What the Advanced page shows: the other two keys and every continue switch stay as held.
        auto settings = buttons::fireKeysOfCurrentProfile(dataBuf, *names, language());
        // Keys 1..3 map to indices 0..2 of the settings.
        auto& chosen = settings[static_cast<std::size_t>(key - 1)];
        chosen.count = count;
        chosen.interval = interval;
        auto rewrite = buttons::rewriteFireKeys(dataBuf, *names, language(), settings);
        if (!rewrite)
            return rewrite.error();
        // The continuous switch is not changed by this command, so the message reports the value
        // the mouse already had.
        return ButtonChange{std::move(rewrite).value(),
                            "Fire key " + std::to_string(key) + ": " + std::to_string(count) + " clicks " +
                                std::to_string(interval) + " ms apart" +
                                (chosen.continuous ? ", repeating while held." : ".")};
    };
    // An empty explanation is passed for the missing-rewrite case.
    return buttonAction(change, "");
}

Result<Action> parseAim(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("aim STEP");
    // Steps 1..kAimStepCount select an entry of kCpiValueTable.
    const auto step = number(arguments[0], "AIM step", 1, buttons::kAimStepCount);
    if (!step)
        return step.error();
    const auto change = [step = static_cast<int>(*step)](const MouseConfig& mouse) -> Result<ButtonChange> {
        const auto names = namesOf(mouse);
        if (!names)
            return names.error();
        auto rewrite = buttons::rewriteAimStep(mouse.state.dataBuf, *names, language(), step);
        if (!rewrite)
            return rewrite.error();
        // Step n is shown as table entry n-1, so step 1 prints the table's first CPI value.
        return ButtonChange{std::move(rewrite).value(),
                            "The AIM key drops to " +
                                std::to_string(config::kCpiValueTable[static_cast<std::size_t>(step - 1)]) +
                                " CPI."};
    };
    // The AIM rewrite leaves no rewrite when no button carries the AIM key, which is the case this
    // message explains.
    return buttonAction(change, "No button carries the AIM key; assign it to a button first.");
}

} // namespace

// Each entry pairs the command words with a usage, a summary and a parser. printUsage lists them
// in this order.
std::vector<CommandSpec> sensorCommands()
{
    return {
        {{"cpi", "show"},
         "cpi show [--json]",
         "CPI levels, values, colours, current level, report rate",
         parseCpiShow},
        {{"cpi", "set"}, "cpi set LEVEL VALUE", "CPI level 1..8 takes VALUE (200 .. 6400)", parseCpiSet},
        {{"cpi", "count"},
         "cpi count N",
         "N CPI levels in use; the current level is left as it is",
         parseCpiCount},
        {{"cpi", "current"}, "cpi current LEVEL", "make CPI level 1..8 the current one", parseCpiCurrent},
        {{"cpi", "colour"},
         "cpi colour LEVEL RRGGBB",
         "the colour the mouse shows for a CPI level",
         parseCpiColour},
        {{"rate"},
         "rate 125|250|500|1000",
         "USB report rate in Hz (a new rate restarts the mouse)",
         parseRate},
        {{"firekey"},
         "firekey K COUNT INTERVAL",
         "rapid-fire key 1..3: 2..15 clicks 1..4094 ms apart",
         parseFireKey},
        {{"aim"}, "aim STEP", "the AIM key's CPI step 1..12 (200 .. 6400)", parseAim},
    };
}

} // namespace tarvik::cli
