// tarvikctl led ...: the lighting settings, changed through the same LED logic and sending the
// same reports as the lighting page.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "common/ConfirmedRead.h"
#include "common/Hex.h"
#include "transfer/ConfigTransfer.h"
#include "config/FactoryImages.h"
#include "sensor/Led.h"
#include "sensor/LedDefaults.h"
#include "skin/language/EngineerTermTable.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>
#include <string>

namespace tarvik::cli {

namespace {

using config::StorageKind;
using sensor::LedControls;
using sensor::LedType;

// The English column names the offered modes, both in the text report and in JSON.
constexpr skin::EngineerTermTable kTerms{skin::EngineerColumn::English};
// Every language-table text this file looks up comes from the first shipped table.
const skin::LanguageTable& language() { return skin::LanguageTable::shipped()[0]; }

// The usage lines are shown both by wrongArgumentCount and in the command list, so the two stay
// the same.
constexpr std::string_view kTypeUsage = "led type RGB|Sync|NT";
constexpr std::string_view kModeUsage = "led mode N";
constexpr std::string_view kSpeedUsage = "led speed L";
constexpr std::string_view kColourUsage = "led colour K RRGGBB";
constexpr std::string_view kProfileColourUsage = "led profile-colour P K|fixed";
constexpr std::string_view kBreathUsage = "led breath lower|upper|lower-delay|upper-delay|step VALUE";
constexpr std::string_view kCountUsage = "led count N";
constexpr std::string_view kOfferUsage = "led offer CODE on|off";
constexpr std::string_view kProfileUsage = "led profile P K|fixed";

// The breathing edits by the word that names them, with their largest value.
struct BreathWord
{
    std::string_view word;
    // The field is handed to sensor::typeBreathingValue. Its absence routes the value to
    // sensor::typeStepTime instead.
    std::optional<sensor::BreathingField> field; // none: the step time
    // The upper bound given to number() for this word. The step delay has its own limit,
    // kMaxStepTime.
    std::uint32_t maxValue;
};
// Looked up by exact word in parseBreath. The error text there lists the same five words, so the
// two must change together.
constexpr BreathWord kBreathWords[] = {
    {"lower", sensor::BreathingField::Lower, sensor::kMaxBreathingValue},
    {"upper", sensor::BreathingField::Upper, sensor::kMaxBreathingValue},
    {"lower-delay", sensor::BreathingField::LowerTime, sensor::kMaxBreathingValue},
    {"upper-delay", sensor::BreathingField::UpperTime, sensor::kMaxBreathingValue},
    {"step", std::nullopt, sensor::kMaxStepTime},
};

// The Vendor and User sections are the registers 0 to 191: enough for every LED field but the
// button codes, and much quicker to read than the whole memory of a "Flash" mouse.
constexpr std::size_t kLedRegisterCount = 192;

std::string modeName(LedType type, int code)
{
    const sensor::LedModeRow* mode = sensor::ledMode(type, code);
    // Falls back to "unknown (N)", for example "unknown (7)", when ledMode has no row for this
    // type and code.
    return mode ? language().Text(mode->textId) : "unknown (" + std::to_string(code) + ")";
}

std::string colourItemText(int item)
{
    // Colour items count from 0 and are shown from 1, so item 0 prints "colour 1". The fixed item
    // prints "fixed colour".
    return item == sensor::kFixedColourItem ? "fixed colour" : "colour " + std::to_string(item + 1);
}

// Builds the text report for `led show` as four groups: LED, Breathing, Colour table and Profiles.
// ledJson carries the same values.
std::vector<config::ReportGroup> describeLed(const config::DataBuf& dataBuf, const LedControls& led)
{
    std::vector<config::ReportGroup> groups;
    config::ReportGroup type{"LED", {}};
    type.items.push_back({"Type", std::string(config::ledTypeText(led.type))});
    // Only type NT has an LED count, so the line appears only for it.
    if (led.type == LedType::NT)
        type.items.push_back({"LED count", std::to_string(led.ledCount)});
    type.items.push_back({"Mode", std::to_string(led.modeCode) + " " + modeName(led.type, led.modeCode)});
    std::string offered;
    // Lists each ticked mode as "code term", separated by commas, for example "0 Static, 2
    // Breath". When nothing is ticked the line says "none".
    for (const sensor::ModeEntry& entry : sensor::modeList(led))
        if (entry.ticked)
            offered += (offered.empty() ? "" : ", ") + std::to_string(entry.code) + " " +
                       std::string(kTerms.EngineerTerm(entry.term));
    type.items.push_back({"Modes offered", offered.empty() ? "none" : offered});
    groups.push_back(type);

    // The breathing values are read straight from the buffer. The speed level is derived from the
    // step delay by sensor::speedLevel.
    const config::Breathing b = config::breathing(dataBuf);
    groups.push_back({"Breathing",
                      {{"Lower", std::to_string(b.lower)},
                       {"Upper", std::to_string(b.upper)},
                       {"Lower delay", std::to_string(b.lowerTime)},
                       {"Upper delay", std::to_string(b.upperTime)},
                       {"Step delay", std::to_string(b.stepTime)},
                       {"Speed level", std::to_string(sensor::speedLevel(b.stepTime))}}});

    config::ReportGroup colours{"Colour table", {}};
    for (int k = 1; k <= sensor::kLedColourCount; ++k)
        colours.items.push_back({"Colour " + std::to_string(k),
                                 colourHex(config::readRgb(dataBuf, config::ledColourOffset(k)))});
    groups.push_back(colours);

    config::ReportGroup profiles{"Profiles", {}};
    // profileItem counts from 0, so item 0 is shown as profile 1.
    profiles.items.push_back({"Current profile", std::to_string(led.profileItem + 1)});
    profiles.items.push_back({"Current profile colour", colourItemText(led.profileColourItem)});
    // One line per profile, from colourItems[p - 1], giving the colour that switching to that
    // profile carries.
    for (int p = 1; p <= config::kProfileCount; ++p)
        profiles.items.push_back(
            {"Switch to profile " + std::to_string(p) + " colour",
             colourItemText(led.profileSwitch.colourItems[static_cast<std::size_t>(p - 1)])});
    // Only the value 1 prints On. Any other value prints Off.
    profiles.items.push_back({"Button effect", led.buttonEffect == 1 ? "On" : "Off"});
    groups.push_back(profiles);
    return groups;
}

// A colour item in JSON: the colour table's number 1 to 10, or "fixed".
Json colourItemJson(int item) { return item == sensor::kFixedColourItem ? Json("fixed") : Json(item + 1); }

// The same as `describeLed`, as JSON.
Json ledJson(const config::DataBuf& dataBuf, const LedControls& led)
{
    // Unlike the text report, no ticked mode gives an empty array rather than "none".
    Json offered = Json::array();
    for (const sensor::ModeEntry& entry : sensor::modeList(led))
        if (entry.ticked)
            offered.push_back({{"code", entry.code}, {"name", kTerms.EngineerTerm(entry.term)}});
    const config::Breathing b = config::breathing(dataBuf);
    Json breathing = breathingJson(b);
    // speed_level is added after the shared breathing keys, so it comes last in that object.
    breathing["speed_level"] = sensor::speedLevel(b.stepTime);
    Json colours = Json::array();
    for (int k = 1; k <= sensor::kLedColourCount; ++k)
        colours.push_back(colourHex(config::readRgb(dataBuf, config::ledColourOffset(k))));
    Json switchColours = Json::array();
    for (const int item : led.profileSwitch.colourItems)
        switchColours.push_back(colourItemJson(item));
    // led_count is null unless the type is NT. button_effect is true only when the stored value is
    // 1.
    return {{"type", config::ledTypeText(led.type)},
            {"led_count", led.type == LedType::NT ? Json(led.ledCount) : Json()},
            {"mode", led.modeCode},
            {"mode_name", modeName(led.type, led.modeCode)},
            {"modes_offered", std::move(offered)},
            {"breathing", breathing},
            {"colours", std::move(colours)},
            {"current_profile", led.profileItem + 1},
            {"current_profile_colour", colourItemJson(led.profileColourItem)},
            {"profile_switch_colours", std::move(switchColours)},
            {"button_effect", led.buttonEffect == 1}};
}

// Sends the register writes of a change and says what went out.
int sendWrites(Session& session, const sensor::LedChange& change)
{
    // Writes go out in the order of change.writes. The first refusal stops the loop: later chunks
    // are not sent, and earlier ones stay written on the mouse.
    for (const config::RegisterChunk& write : change.writes) {
        if (!session.protocol().RegisterWrite(write.address, write.bytes))
            return refused(session, "register write");
        // Echoes each chunk, with the address in decimal and the bytes in hex.
        session.out << "Register " << int(write.address) << ": " << hexBytes(write.bytes) << '\n';
    }
    return kExitOk;
}

// `DataBuf` up to the end of the User section, read from the mouse's registers until two reads
// agree (at most three), as a change builds on it.
std::optional<config::DataBuf> readLedRegisters(Session& session)
{
    // readUntilTwoAgree reruns this read and returns once two results match. A read that is
    // refused comes back as a device error.
    auto dataBuf = readUntilTwoAgree<config::DataBuf>(
        [&]() -> Result<config::DataBuf> {
            // The buffer starts zeroed and only its first 192 bytes are read. The bytes after the
            // User section stay zero, which is why the LED actions have no button codes to name.
            config::DataBuf bytes{};
            // The read starts at register 0, the start of the Vendor section.
            if (!session.protocol().RegisterRead(0, std::span(bytes).first(kLedRegisterCount)))
                return deviceError("The mouse did not accept the register read.");
            return bytes;
        },
        "The mouse's LED registers");
    // The error is reported here, and the caller turns nullopt into kExitDeviceProblem.
    if (!dataBuf) {
        failed(session, dataBuf.error());
        return std::nullopt;
    }
    return *dataBuf;
}

using RegisterChange = std::function<Result<sensor::LedChange>(const config::DataBuf&, const LedControls&)>;

// An action that reads the LED registers, applies `change` and sends its writes.
Action registerAction(RegisterChange change)
{
    // `change` is copied into the action. The registers are read only when the action runs with a
    // session.
    return Action{[change](Session& session) {
        const auto dataBuf = readLedRegisters(session);
        if (!dataBuf)
            return kExitDeviceProblem;
        // The registers hold no button codes, so there is nothing to name.
        const LedControls led = sensor::showLed(
            *dataBuf, {}, {language(), buttons::fireKeySettings(*dataBuf), std::nullopt, {}, std::nullopt});
        // A change the mouse's current settings do not allow ends with kExitUsage and its message,
        // and no write is sent.
        const auto result = change(*dataBuf, led);
        if (!result) {
            session.err << result.error().message << '\n';
            return kExitUsage;
        }
        return sendWrites(session, *result);
    }};
}

// `led show` reads the whole memory image, not just the LED registers, because ButtonNaming is
// built from it.
Result<Action> parseShow(Arguments arguments)
{
    // The command takes no arguments. --json reaches it through session.json.
    if (!arguments.empty())
        return wrongArgumentCount("led show [--json]");
    return Action{[](Session& session) {
        const auto image = readMouseImage(session);
        if (!image)
            return kExitDeviceProblem;
        const auto naming = ButtonNaming::of(*image);
        if (!naming)
            return failed(session, naming.error());
        const config::DataBuf dataBuf = config::dataBufOf(*image);
        const LedControls led = sensor::showLed(dataBuf, {}, naming->context(dataBuf));
        if (session.json)
            printJson(session, ledJson(dataBuf, led));
        else
            printReport(session, describeLed(dataBuf, led));
        return kExitOk;
    }};
}

Result<Action> parseType(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount(kTypeUsage);
    constexpr LedType kTypes[] = {LedType::RGB, LedType::Sync, LedType::NT};
    // The argument must match ledTypeText exactly, so "rgb" is rejected where "RGB" is accepted.
    const auto type = std::ranges::find(kTypes, arguments[0],
                                        [](LedType t) { return std::string(config::ledTypeText(t)); });
    if (type == std::end(kTypes))
        return userError("Invalid LED type \"" + arguments[0] + "\": expected RGB, Sync or NT.");
    return Action{[type = *type](Session& session) {
        // The model IDs come from the startup defaults and the package item from the target type's
        // settings. The device kind is filled in once the image has been read.
        config::BuilderInputs inputs;
        inputs.modelIds = config::startupDefaults().ids;
        inputs.packageItem = sensor::ledTypeSettings(type).packageItem;
        config::ConfigState state;
        const auto image = readSplitImage(session, state, ReadFor::Edit, inputs);
        if (!image)
            return kExitDeviceProblem;
        inputs.deviceKind = image->kind;
        const auto naming = ButtonNaming::of(image->kind, state.pieces);
        if (!naming)
            return failed(session, naming.error());
        const LedControls led = sensor::showLed(state.dataBuf, {}, naming->context(state.dataBuf));
        // Asking for the type the mouse already has makes no backup and sends no writes, and still
        // exits with success.
        if (led.type == type) {
            session.out << "The LED type is " << config::ledTypeText(type)
                        << " already; nothing was changed.\n";
            return kExitOk;
        }
        // The memory as it was is kept before anything is sent.
        if (const int backedUp = backUpImage(session, *image); backedUp != kExitOk)
            return backedUp;
        // The register writes go out first. Their resulting bytes then become state.dataBuf, and
        // TLDefaultParameter builds from that the full image that is written and followed by a
        // restart. A refused register write returns before the image write.
        const sensor::LedChange change = sensor::changeLedType(state.dataBuf, led, type);
        if (const int sent = sendWrites(session, change); sent != kExitOk)
            return sent;
        state.dataBuf = change.dataBuf;
        inputs.ledType = type;
        session.out << "Writing the built-in defaults for LED type " << config::ledTypeText(type) << ".\n";
        return writeImageAndRestart(session, sensor::TLDefaultParameter(state, *image, inputs).image);
    }};
}

Result<Action> parseMode(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount(kModeUsage);
    // Only the range is checked here. Whether this mouse offers the mode depends on its registers,
    // so that check runs inside the action.
    const auto code = number(arguments[0], "LED mode", 0, sensor::kModeCodeCount - 1);
    if (!code)
        return code.error();
    return registerAction([code =
                               static_cast<int>(*code)](const config::DataBuf& dataBuf,
                                                        const LedControls& led) -> Result<sensor::LedChange> {
        if (!sensor::modeOffered(led, code)) {
            std::string offered;
            for (const sensor::ModeEntry& entry : sensor::modeList(led))
                if (entry.ticked)
                    offered += " " + std::to_string(entry.code);
            return userError("LED mode " + std::to_string(code) + " is not offered by this mouse (LED type " +
                             std::string(config::ledTypeText(led.type)) +
                             ", modes offered:" + (offered.empty() ? " none" : offered) + ").");
        }
        // chooseModeButton is passed code + 1, so mode 0 goes in as 1.
        return sensor::chooseModeButton(dataBuf, led, code + 1);
    });
}

Result<Action> parseSpeed(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount(kSpeedUsage);
    // The level must lie between 1 and kSpeedLevelCount.
    const auto level = number(arguments[0], "speed level", 1, sensor::kSpeedLevelCount);
    if (!level)
        return level.error();
    return registerAction(
        [level = static_cast<int>(*level)](const config::DataBuf& dataBuf, const LedControls& led) {
            return sensor::clickSpeedLevel(dataBuf, led, level);
        });
}

Result<Action> parseColour(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kColourUsage);
    const auto k = number(arguments[0], "colour number", 1, sensor::kLedColourCount);
    if (!k)
        return k.error();
    const auto bytes = parseHexBytes(arguments[1]);
    // Exactly three bytes are accepted: "FF8000" passes, while "FF80" and "FF800000" are refused
    // before the mouse is touched.
    if (!bytes || bytes->size() != 3)
        return userError("Invalid colour \"" + arguments[1] +
                         "\": expected six hex digits RRGGBB such as FF8000.");
    const sensor::Rgb colour{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
    return registerAction(
        [k = static_cast<int>(*k), colour](const config::DataBuf& dataBuf,
                                           const LedControls& led) -> Result<sensor::LedChange> {
            // The lighting page hides the colour table for LED types that show no colours.
            if (!sensor::ledTypeSettings(led.type).coloursShown)
                return userError("The mouse's LED type " + std::string(config::ledTypeText(led.type)) +
                                 " shows no table colours. Nothing was sent.");
            return sensor::chooseColour(dataBuf, led, k, colour);
        });
}

// A profile colour argument: colour K (1 to 10) or "fixed"; the colour list item.
Result<int> colourItemArgument(const std::string& text)
{
    if (text == "fixed")
        return sensor::kFixedColourItem;
    // "fixed" has to be lower case. A number K from 1 to kLedColourCount becomes item K - 1, so
    // "3" gives 2.
    const auto colour = number(text, "colour number", 1, sensor::kLedColourCount);
    if (!colour)
        return colour.error();
    return static_cast<int>(*colour) - 1;
}

// The arguments "P K|fixed": profile 1 to 3 and the colour list item.
struct ProfileColour
{
    int profile;
    int item;
};
// Shared by `led profile-colour` and `led profile`. `usage` only picks the text of the wrong-count
// error.
Result<ProfileColour> profileColourArguments(Arguments arguments, std::string_view usage)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(usage);
    const auto profile = number(arguments[0], "profile", 1, config::kProfileCount);
    if (!profile)
        return profile.error();
    const auto item = colourItemArgument(arguments[1]);
    if (!item)
        return item.error();
    // The profile stays counted from 1 and the item from 0. Each caller converts them as its
    // sensor function needs.
    return ProfileColour{static_cast<int>(*profile), *item};
}

Result<Action> parseProfileColour(Arguments arguments)
{
    const auto chosen = profileColourArguments(arguments, kProfileColourUsage);
    if (!chosen)
        return chosen.error();
    return Action{[profile = chosen->profile, item = chosen->item](Session& session) {
        config::ConfigState state;
        // Reads the whole image, because writing the profiles needs state.pieces and the Extended
        // section, which the 192 LED registers do not cover.
        const auto image = readSplitImage(session, state, ReadFor::Edit);
        if (!image)
            return kExitDeviceProblem;
        const auto naming = ButtonNaming::of(image->kind, state.pieces);
        if (!naming)
            return failed(session, naming.error());
        const LedControls led = sensor::showLed(state.dataBuf, {}, naming->context(state.dataBuf));
        const auto change = sensor::chooseProfileSwitchColour(state.dataBuf, led, naming->names(state.dataBuf),
                                                              language(), profile, item, false);
        if (!change) {
            // A refused choice goes to stderr with kExitUsage, and nothing is written to the
            // mouse.
            session.err << change.error().message << '\n';
            return kExitUsage;
        }
        // state.dataBuf is updated before the Extended section is copied into `staged`, so the
        // staged bytes carry the new colour.
        state.dataBuf = change->dataBuf;
        config::StagedExtended staged{};
        std::ranges::copy(config::sectionBytes(state.dataBuf, config::Section::Extended), staged.begin());
        if (Status written = config::WriteProfiles(session.protocol(), image->kind, state, staged, false);
            !written)
            return failed(session, written.error());
        session.out << "The switches to profile " << profile << " now carry " << colourItemText(item)
                    << "; the three profiles were written.\n";
        return kExitOk;
    }};
}

Result<Action> parseBreath(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kBreathUsage);
    // The first argument must match one of the five words exactly.
    const auto word = std::ranges::find(kBreathWords, arguments[0], &BreathWord::word);
    if (word == std::end(kBreathWords))
        return userError("Invalid breathing value \"" + arguments[0] +
                         "\": expected lower, upper, lower-delay, upper-delay or step.");
    // The limit is the word's own maxValue, and the value's label names the word, for example
    // "breathing lower".
    const auto value = number(arguments[1], "breathing " + arguments[0], 0, word->maxValue);
    if (!value)
        return value.error();
    return registerAction([field = word->field, value = *value](const config::DataBuf& dataBuf,
                                                               const LedControls& led) -> Result<sensor::LedChange> {
        if (field)
            return sensor::typeBreathingValue(dataBuf, led, *field, value);
        return sensor::typeStepTime(dataBuf, led, value);
    });
}

Result<Action> parseCount(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount(kCountUsage);
    // The limit of 1 to 8 LEDs is fixed here, not taken from the sensor tables.
    const auto count = number(arguments[0], "number of LEDs", 1, 8);
    if (!count)
        return count.error();
    return registerAction([count = static_cast<int>(*count)](const config::DataBuf& dataBuf,
                                                             const LedControls& led) -> Result<sensor::LedChange> {
        // Tested against the mouse's current type through ledCountShown, so the count can be set
        // only on an NT mouse.
        if (!sensor::ledTypeSettings(led.type).ledCountShown)
            return userError("The number of LEDs is a setting of LED type NT; this mouse's type is " +
                             std::string(config::ledTypeText(led.type)) + ".");
        return sensor::chooseLedCount(dataBuf, led, count);
    });
}

Result<Action> parseOffer(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kOfferUsage);
    const auto code = number(arguments[0], "LED mode", 0, sensor::kModeCodeCount - 1);
    if (!code)
        return code.error();
    // Only the exact words "on" and "off" are accepted.
    if (arguments[1] != "on" && arguments[1] != "off")
        return userError("Invalid choice \"" + arguments[1] + "\": expected on or off.");
    return registerAction([code = static_cast<int>(*code), on = arguments[1] == "on"](
                              const config::DataBuf& dataBuf, const LedControls& led) -> Result<sensor::LedChange> {
        // A code inside the range may still have no mode for the mouse's type. ledMode gives null
        // then, and the command is refused.
        if (!sensor::ledMode(led.type, code))
            return userError("LED type " + std::string(config::ledTypeText(led.type)) + " has no mode " +
                             std::to_string(code) + ".");
        return sensor::tickMode(dataBuf, led, code, on);
    });
}

Result<Action> parseProfile(Arguments arguments)
{
    const auto chosen = profileColourArguments(arguments, kProfileUsage);
    if (!chosen)
        return chosen.error();
    return registerAction([chosen = *chosen](const config::DataBuf& dataBuf, const LedControls& led) {
        // The profile is turned into a count from 0 here, so profile 1 is passed as 0. The colour
        // item already counts from 0.
        return sensor::chooseProfileAndColour(dataBuf, led, chosen.profile - 1, chosen.item);
    });
}

} // namespace

std::vector<CommandSpec> ledCommands()
{
    // Each entry gives the command words, the usage line, a summary and the parser. Each parser
    // checks its arguments at once and returns an action that touches the mouse only when it runs.
    return {
        {{"led", "show"},
         "led show [--json]",
         "LED type, mode, breathing, colour table, profile colours",
         parseShow},
        {{"led", "type"},
         kTypeUsage,
         "change the LED type: writes its built-in defaults (backup first)",
         parseType},
        {{"led", "mode"}, kModeUsage, "choose LED mode N (0 to 5) among those offered", parseMode},
        {{"led", "speed"}, kSpeedUsage, "breathing speed level L (1 to 10): step delay 5 x L", parseSpeed},
        {{"led", "colour"}, kColourUsage, "set colour K (1 to 10) of the colour table", parseColour},
        {{"led", "profile-colour"},
         kProfileColourUsage,
         "the colour the switches to profile P carry: colour K or the fixed one",
         parseProfileColour},
        {{"led", "breath"}, kBreathUsage, "one breathing value (0 to 65535; step delay 0 to 255)", parseBreath},
        {{"led", "count"}, kCountUsage, "number of LEDs 1 to 8 (LED type NT)", parseCount},
        {{"led", "offer"}, kOfferUsage, "offer LED mode CODE (0 to 5) or not", parseOffer},
        {{"led", "profile"}, kProfileUsage, "make profile P current with colour K or the fixed one", parseProfile},
    };
}

} // namespace tarvik::cli
