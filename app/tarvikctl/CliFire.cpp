// The gun commands: `fire show` lists the seven guns with their parameters, `fire set` changes a
// gun's parameters, `fire bind` gives a button a gun and `fire insert` puts a step into a fire
// macro, through the gun page's value rules, its insert panel and its Confirm writes.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"
#include "buttons/ButtonRewrites.h"

#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "macros/FireMacros.h"
#include "macros/MacroEditing.h"
#include "macros/MacroTransfer.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/ProgramOptions.h"

#include <array>
#include <cstdio>
#include <map>

namespace tarvik::cli {

namespace {

using macros::FireParameter;

// Shown as `fire set`'s help line and added to each of parseFireSet's word errors, so the words
// listed here should stay in step with kParameterWords and with the group and colour words that
// parseFireSet takes.
constexpr std::string_view kSetUsage = "fire set GUN [group=G] shots=N x=N y=N interval=MS [offset-x=N "
                                       "offset-y=N] [colour=RRGGBB]";
// keep-left is the only fourth word parseFireBind takes; any other fourth word is refused with
// this usage line.
constexpr std::string_view kBindUsage = "fire bind PROFILE BUTTON GUN [keep-left]";
// The step words here are the words of kInsertWords; parseFireInsert adds this line to every error
// about the step word or its value.
constexpr std::string_view kInsertUsage = "fire insert SLOT STEP delay-front=MS|delay-back=MS|move-front=X,Y|"
                                          "move-back=X,Y|repeat-start=N|repeat-stop";
// The steps `fire insert` takes, one for each entry of the fire insert panel's list, in its order,
// with the value each is given.
enum class InsertValue { Delay, Move, Repeat, None };
// One row of kInsertWords: the word typed before '=', the kind of value parseFireInsert reads
// after it, and the form quoted in its error when the value is badly written.
struct InsertWord
{
    std::string_view word;
    InsertValue value;
    std::string_view form; // how the value is written
};
// Its size is tied to kFireInsertChoices, and parseFireInsert picks a choice by a word's index in
// this table, so the rows must keep that list's order: "move-back", at index 3, selects
// kFireInsertChoices[3].
constexpr std::array<InsertWord, macros::kFireInsertChoices.size()> kInsertWords{{
    {"delay-front", InsertValue::Delay, "=MS"},
    {"delay-back", InsertValue::Delay, "=MS"},
    {"move-front", InsertValue::Move, "=X,Y"},
    {"move-back", InsertValue::Move, "=X,Y"},
    {"repeat-start", InsertValue::Repeat, "=N"},
    {"repeat-stop", InsertValue::None, ""},
}};

// The words of `fire set` and the parameter each stands for.
constexpr std::array<std::pair<std::string_view, FireParameter>, 6> kParameterWords{{
    {"shots", FireParameter::Count},
    {"x", FireParameter::X},
    {"y", FireParameter::Y},
    {"interval", FireParameter::Interval},
    {"offset-x", FireParameter::XOffset},
    {"offset-y", FireParameter::YOffset},
}};

// A parameter's word as a JSON key: "offset-x" becomes "offset_x".
std::string jsonKey(std::string_view word)
{
    std::string key(word);
    std::ranges::replace(key, '-', '_');
    return key;
}

// The mouse's memory as the window shows it, with its fire macro block.
struct FireState
{
    // image keeps the storage kind that writeFire needs. state holds the pieces and the data
    // buffer, which the set, bind and insert commands edit in place before the one Confirm write.
    config::DeviceImage image;
    config::ConfigState state;
    // Makes a new view over the FireMacroArea piece on each call, so edits made through it land in
    // state and are what writeFire sends. readFireState has already checked that piece's size.
    macros::FireBlock block()
    {
        return macros::FireBlock(state.pieces[config::Piece::FireMacroArea].data(), 512);
    }
};

// Reads the mouse's memory split into pieces for `purpose`: Show for `fire show`, and Edit, the
// default, for the commands that write. Model ids come from the startup defaults. It returns
// nullopt when the read fails or the fire block has the wrong size, and callers then exit with
// kExitDeviceProblem.
std::optional<FireState> readFireState(Session& session, ReadFor purpose = ReadFor::Edit)
{
    config::BuilderInputs inputs;
    inputs.modelIds = config::startupDefaults().ids;
    config::ConfigState state;
    auto image = readSplitImage(session, state, purpose, inputs);
    if (!image)
        return std::nullopt;
    FireState fire{std::move(*image), std::move(state)};
    // Checked once here so that block() and the fire macro functions always get a whole block.
    if (fire.state.pieces[config::Piece::FireMacroArea].size() != macros::kFireBlockSize) {
        session.err << "The mouse's memory has no fire macro block.\n";
        return std::nullopt;
    }
    return fire;
}

// Walks each gun preset and each of its groups. Group g of a gun is fire macro firstMacro + g - 1,
// so a gun with firstMacro 4 and macroCount 2 covers fire macros 4 and 5. The text report and the
// JSON are built side by side, and only the one the session asked for is printed.
int showFire(Session& session)
{
    auto fire = readFireState(session, ReadFor::Show);
    if (!fire)
        return kExitDeviceProblem;
    // Texts come from the first shipped language table, as in bind and insert.
    const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
    std::vector<config::ReportGroup> groups;
    Json guns = Json::array();
    for (const macros::GunPreset& preset : macros::gunPresets()) {
        Json groupList = Json::array();
        // The group title joins the gun's number to its name in that table.
        config::ReportGroup group{"Gun " + std::to_string(preset.gun) + " " + language.Text(preset.nameId),
                                  {}};
        for (int g = 1; g <= preset.macroCount; ++g) {
            const int s = preset.firstMacro + g - 1;
            std::string value = "fire macro " + std::to_string(s);
            Json json{{"group", g}, {"fire_macro", s}};
            for (const auto& [word, parameter] : kParameterWords) {
                // A parameter for which the macro has no step comes back empty; it is shown as "-"
                // in text and as null in JSON.
                const auto shown = macros::fireParameter(fire->block(), fire->state.dataBuf, s, parameter);
                value += " " + std::string(word) + "=" + (shown ? std::to_string(*shown) : "-");
                json[jsonKey(word)] = shown ? Json(*shown) : Json();
            }
            // The colour is not in the fire block: it is read from the data buffer at the fire
            // macro's LED colour offset.
            const std::string colour = colourHex(config::readRgb(fire->state.dataBuf, config::ledColourOffset(s)));
            value += " colour=" + colour;
            json["colour"] = colour;
            group.items.push_back({"Group " + std::to_string(g), value});
            groupList.push_back(std::move(json));
        }
        groups.push_back(std::move(group));
        guns.push_back({{"gun", preset.gun}, {"name", language.Text(preset.nameId)}, {"groups", std::move(groupList)}});
    }
    if (session.json)
        printJson(session, {{"guns", std::move(guns)}});
    else
        printReport(session, groups);
    return kExitOk;
}

// The gun page's Confirm writes; the exit code.
int writeFire(Session& session, FireState& fire)
{
    config::StagedExtended staged{};
    if (Status written = macros::WriteFireConfirm(session.protocol(), fire.image.kind, fire.state, staged);
        !written)
        return failed(session, written.error());
    return kExitOk;
}

// What parseFireSet gathered for one `fire set`. Gun and group start at 1, values holds only the
// parameters that were named (a repeated word keeps its last value), and colour stays empty unless
// it was given.
struct FireSet
{
    int gun = 1;
    int group = 1;
    // Being a std::map, it makes setFire apply the parameters in FireParameter order, not in the
    // order they were typed.
    std::map<FireParameter, int> values;
    std::optional<config::Rgb> colour;
};

// Reads the memory, edits the fire block and the data buffer in place, then writes once. A
// parameter for which the macro has no step draws a warning and is skipped, and the other values
// are still written.
int setFire(Session& session, const FireSet& set)
{
    auto fire = readFireState(session);
    if (!fire)
        return kExitDeviceProblem;
    // parseFireSet bounded the group by this gun's macroCount, so s stays among the gun's own fire
    // macros.
    const int s = macros::gunPreset(set.gun).firstMacro + set.group - 1;
    for (const auto& [parameter, value] : set.values)
        if (!macros::setFireParameter(fire->block(), fire->state.dataBuf, s, parameter, value))
            session.err << "Fire macro " << s << " has no step for "
                        << std::ranges::find(kParameterWords, parameter,
                                             &std::pair<std::string_view, FireParameter>::second)
                               ->first
                        << "; that value is ignored.\n";
    // The colour is written even when no parameter was given.
    if (set.colour)
        config::writeRgb(fire->state.dataBuf, config::ledColourOffset(s), *set.colour);
    if (const int code = writeFire(session, *fire); code != kExitOk)
        return code;
    session.out << "Gun " << set.gun << ", fire macro " << s << ": written.\n";
    return kExitOk;
}

// A leading '#' is allowed. "#ff8000" gives the digits ff8000 and the value 0xFF8000, so Rgb{255,
// 128, 0}: red from bits 16 to 23, green from bits 8 to 15 and blue from the low byte, each cut
// down by the uint8_t cast.
Result<config::Rgb> parseColour(const std::string& text)
{
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // The length and the digits are checked first, so stoul never sees a sign, spaces or more than
    // six digits.
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return userError("colour is six hexadecimal digits RRGGBB, not \"" + text + "\".");
    const auto value = std::stoul(digits, nullptr, 16);
    return config::Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value)};
}

// The gun comes first, then WORD=VALUE words in any order, with at least one word after the gun.
// Only the first '=' splits a word, so "x=1=2" hands the value "1=2" to fireParameterValue to
// judge.
Result<Action> parseFireSet(Arguments arguments)
{
    if (arguments.size() < 2)
        return wrongArgumentCount(kSetUsage);
    const auto gun = number(arguments[0], "gun", 1, macros::kGunCount);
    if (!gun)
        return gun.error();
    FireSet set;
    set.gun = static_cast<int>(*gun);
    for (const std::string& argument : arguments.subspan(1)) {
        const auto equals = argument.find('=');
        if (equals == std::string::npos)
            return userError("\"" + argument + "\" is no WORD=VALUE.\nUsage: tarvikctl " +
                             std::string(kSetUsage));
        const std::string word = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        // The group is bounded by this gun's macroCount: for a gun with three macros, group=4 is
        // refused. The gun is known at this point because it is the first argument.
        if (word == "group") {
            const auto group =
                number(value, "group", 1, static_cast<std::uint32_t>(macros::gunPreset(set.gun).macroCount));
            if (!group)
                return group.error();
            set.group = static_cast<int>(*group);
        } else if (word == "colour" || word == "color") {
            auto colour = parseColour(value);
            if (!colour)
                return colour.error();
            set.colour = *colour;
        } else {
            const auto known =
                std::ranges::find(kParameterWords, word, &std::pair<std::string_view, FireParameter>::first);
            if (known == kParameterWords.end())
                return userError("Unknown word \"" + word + "\".\nUsage: tarvikctl " +
                                 std::string(kSetUsage));
            // The gun page's value rules: out-of-range values take their bound, negative offsets
            // and intervals are refused.
            auto checked = macros::fireParameterValue(known->second, value);
            if (!checked)
                return userError(word + ": " + checked.error().message);
            set.values[known->second] = *checked;
        }
    }
    // The Action holds its own copy of set, and the mouse is asked only when the Action runs.
    return Action{[set](Session& session) { return setFire(session, set); }};
}

// The program options are loaded first because gun6Num and gun7Num go into the button code. The
// code is built from the gun, keep-left, those options and what gunCarryOver finds among the
// current button names.
int bindFire(Session& session, int profile, int button, int gun, bool keepLeft)
{
    const auto options = skin::LoadOptions();
    if (!options)
        return failed(session, options.error());
    auto fire = readFireState(session);
    if (!fire)
        return kExitDeviceProblem;
    const auto naming = ButtonNaming::of(fire->image.kind, fire->state.pieces);
    if (!naming)
        return failed(session, naming.error());
    const config::DataBuf& dataBuf = fire->state.dataBuf;
    const config::ButtonCode code = macros::gunButtonCode(
        gun, keepLeft, options->gun6Num, options->gun7Num,
        buttons::gunCarryOver(dataBuf, naming->names(dataBuf), skin::LanguageTable::shipped()[0]));
    // storeGunButtonCode refuses every profile except 2. The command then returns as a usage error
    // before writeFire, so the mouse is left unchanged.
    if (!macros::storeGunButtonCode(fire->state.dataBuf, profile, button, code)) {
        session.err << "Guns are given to the buttons of profile 2 only. Nothing was sent.\n";
        return kExitUsage;
    }
    if (const int exit = writeFire(session, *fire); exit != kExitOk)
        return exit;
    session.out << "Profile " << profile << ", button " << button << ": " << config::buttonCodeText(code)
                << ' ' << skin::LanguageTable::shipped()[0].Text(macros::gunPreset(gun).nameId) << '\n';
    return kExitOk;
}

// Takes three numbers, each bounded from 1 (profile by kProfileCount, button by kButtonCount, gun
// by kGunCount), and an optional fourth word that must be keep-left. keepLeft is true only when
// four arguments are given. The rule that only profile 2 takes a gun is checked later, in
// bindFire.
Result<Action> parseFireBind(Arguments arguments)
{
    if (arguments.size() != 3 && arguments.size() != 4)
        return wrongArgumentCount(kBindUsage);
    const auto profile = number(arguments[0], "profile", 1, config::kProfileCount);
    if (!profile)
        return profile.error();
    const auto button = number(arguments[1], "button", 1, config::kButtonCount);
    if (!button)
        return button.error();
    const auto gun = number(arguments[2], "gun", 1, macros::kGunCount);
    if (!gun)
        return gun.error();
    if (arguments.size() == 4 && arguments[3] != "keep-left")
        return userError("Unknown word \"" + arguments[3] + "\".\nUsage: tarvikctl " +
                         std::string(kBindUsage));
    return Action{[profile = static_cast<int>(*profile), button = static_cast<int>(*button),
                   gun = static_cast<int>(*gun), keepLeft = arguments.size() == 4](Session& session) {
        return bindFire(session, profile, button, gun, keepLeft);
    }};
}

// step counts from 1 here, and insertFire turns it into a 0-based position. values starts from the
// panel's defaults, and parseFireInsert overwrites only the field that the chosen step uses.
struct FireInsert
{
    int slot = 1;
    std::size_t step = 1; // 1 for the first step
    macros::InsertChoice choice = macros::InsertChoice::DelayFront;
    macros::InsertValues values = macros::kFireInsertDefaults;
};

int insertFire(Session& session, const FireInsert& insert)
{
    auto fire = readFireState(session);
    if (!fire)
        return kExitDeviceProblem;
    // The line list holds one line before the steps: its size less one is the number of steps, and
    // step i (counted from 0) is lines[i + 1]. A step number past that count is refused before
    // anything is written.
    const std::size_t steps = macros::fireMacroLines(fire->block(), insert.slot).size() - 1;
    if (insert.step > steps) {
        session.err << "Fire macro " << insert.slot << " has " << steps << " steps; there is no step "
                    << insert.step << ". Nothing was sent.\n";
        return kExitUsage;
    }
    auto edit =
        macros::insertFireStep(fire->block(), insert.slot, insert.step - 1, insert.choice, insert.values);
    // An error whose message is a key of the language table gets that key's text, the slot number
    // and the slot's size in bytes. Any other error is reported as it came.
    if (!edit) {
        Error error = edit.error();
        const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
        if (language.contains(error.message))
            error.message = language.Text(error.message) + ": fire macro " + std::to_string(insert.slot) +
                            " holds " + std::to_string(macros::kFireMacroSlotSize) +
                            " bytes. Nothing was sent.";
        return failed(session, error);
    }
    if (const int code = writeFire(session, *fire); code != kExitOk)
        return code;
    // The step shown is the one the edit selected, or the first if none was selected. Its drawn
    // text is printed when drawStep can draw it, and the raw line otherwise.
    const std::size_t item = edit->selected.value_or(0);
    const auto view = macros::drawStep(edit->lines[item + 1]);
    session.out << "Fire macro " << insert.slot << ", step " << item + 1 << ": "
                << (view ? view->text : edit->lines[item + 1]) << " inserted; written.\n";
    return kExitOk;
}

// A whole number with an optional leading "-".
bool isNumber(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Takes exactly three arguments: slot, step and step word. The step word is split at its first
// '='. With no '=', equals becomes the argument's length, so the word is the whole argument and
// the value is empty. "move-front=3,-4" gives x from "3" and y from "-4". "repeat-stop" passes
// only when no '=' was typed at all, so "repeat-stop=" is refused.
Result<Action> parseFireInsert(Arguments arguments)
{
    if (arguments.size() != 3)
        return wrongArgumentCount(kInsertUsage);
    const auto slot = number(arguments[0], "slot", 1, macros::kFireMacroCount);
    if (!slot)
        return slot.error();
    // This bound is only the slot's byte size. The real step count is checked in insertFire after
    // the mouse is read.
    const auto step = number(arguments[1], "step", 1, static_cast<std::uint32_t>(macros::kFireMacroSlotSize));
    if (!step)
        return step.error();
    const std::string& argument = arguments[2];
    const std::size_t equals = std::min(argument.find('='), argument.size());
    const std::string_view word = std::string_view(argument).substr(0, equals);
    const std::string value = argument.substr(std::min(equals + 1, argument.size()));
    const auto known = std::ranges::find(kInsertWords, word, &InsertWord::word);
    if (known == kInsertWords.end())
        return userError("Unknown step \"" + std::string(word) + "\".\nUsage: tarvikctl " +
                         std::string(kInsertUsage));
    FireInsert insert;
    insert.slot = static_cast<int>(*slot);
    insert.step = *step;
    // The choice is taken from the word's position in kInsertWords.
    insert.choice = macros::kFireInsertChoices[static_cast<std::size_t>(known - kInsertWords.begin())];
    // Delays and repeat counts are never negative, as `fire set` refuses negative intervals.
    if ((known->value == InsertValue::Delay || known->value == InsertValue::Repeat) && value.starts_with('-'))
        return userError(std::string(word) + ": a negative value is refused.");
    // The values are corrected as the panel's boxes correct them.
    const std::size_t comma = value.find(',');
    // written tells whether the value had the form the step needs, and the insert is refused when
    // it is false. For a delay or a repeat count, the value is stored before that is known.
    bool written = false;
    switch (known->value) {
    case InsertValue::Delay:
        written = isNumber(value);
        // A negative value was refused above, so this value is digits only. correctDelayText
        // adjusts it as the panel's box would, and delayValue turns the result into the stored
        // value.
        insert.values.delay = macros::delayValue(macros::correctDelayText(value));
        break;
    case InsertValue::Move:
        // A move needs X,Y split at the first comma, each side a whole number that may be
        // negative, so "5" and "5,a" are refused.
        written = comma != std::string::npos && isNumber(value.substr(0, comma)) &&
                  isNumber(value.substr(comma + 1));
        if (written) {
            insert.values.x = macros::axisValue(macros::correctAxisText(value.substr(0, comma)));
            insert.values.y = macros::axisValue(macros::correctAxisText(value.substr(comma + 1)));
        }
        break;
    case InsertValue::Repeat:
        written = isNumber(value);
        insert.values.repeat = macros::repeatValue(macros::correctRepeatText(value));
        break;
    case InsertValue::None:
        // repeat-stop takes no value, so any '=' after it is refused.
        written = equals == argument.size();
        break;
    }
    if (!written)
        return userError("Write " + std::string(word) + std::string(known->form) + ", not \"" + argument +
                         "\".\nUsage: tarvikctl " + std::string(kInsertUsage));
    // The Action holds a copy of insert.
    return Action{[insert](Session& session) { return insertFire(session, insert); }};
}

Result<Action> parseFireShow(Arguments arguments)
{
    // Takes no arguments of its own; JSON output is chosen through session.json.
    if (!arguments.empty())
        return wrongArgumentCount("fire show");
    return Action{showFire};
}

} // namespace

// Each entry pairs the command words with the usage line, the help text and the parser. A parser
// only checks the arguments and returns an Action, which reads from or writes to the mouse only
// when it runs.
std::vector<CommandSpec> fireCommands()
{
    return {
        {{"fire", "show"},
         "fire show [--json]",
         "the seven guns and the parameters of their fire macros",
         parseFireShow},
        {{"fire", "set"}, kSetUsage, "change a gun's fire macro, offsets and colour", parseFireSet},
        {{"fire", "bind"}, kBindUsage, "give a button of profile 2 a gun", parseFireBind},
        {{"fire", "insert"}, kInsertUsage, "insert a step into a fire macro", parseFireInsert},
    };
}

} // namespace tarvik::cli
