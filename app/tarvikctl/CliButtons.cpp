// The button commands: `buttons set` gives one button of one profile a new function, through the
// same choice, guard and writes as the key page's menu; `combo` does the same for a combo-key slot
// as the engineer page's menu does.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonTransfer.h"
#include "config/FactoryImages.h"
#include "sensor/Led.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/ProgramOptions.h"

namespace tarvik::cli {

namespace {

// These usage texts appear in the help table and, through wrongArgumentCount, in the error for a
// wrong argument count.
constexpr std::string_view kButtonsSetUsage = "buttons set PROFILE BUTTON FUNCTION";
constexpr std::string_view kComboUsage = "combo SLOT FUNCTION";

// The menu cuts of the shipped options and the first language's layout, as the window starts.
Result<buttons::MenuOptions> shippedMenuOptions()
{
    // Either file failing to load ends the command with that error. Layout 1 supplies whether the
    // Btn_B2 and Btn_B3 entries are enabled, and the options supply gdEnable.
    auto options = skin::LoadOptions();
    if (!options)
        return options.error();
    auto layout = skin::LayoutConfig::load(1);
    if (!layout)
        return layout.error();
    return buttons::MenuOptions{options->gdEnable, layout->enabled("Btn_B2"), layout->enabled("Btn_B3")};
}

// The mouse's memory as a change builds on it (`readSplitImage`).
struct ShownImage
{
    config::StorageKind kind;
    config::ConfigState state;
};

// The image is read for editing, so memory whose sections fail their check yields nullopt.
// readSplitImage has already written the reason, and the caller only maps it to
// kExitDeviceProblem.
std::optional<ShownImage> readShownImage(Session& session)
{
    config::BuilderInputs inputs;
    inputs.modelIds = config::startupDefaults().ids;
    ShownImage shown{};
    const auto image = readSplitImage(session, shown.state, ReadFor::Edit, inputs);
    if (!image)
        return std::nullopt;
    shown.kind = image->kind;
    return shown;
}

// Sends what a change asks for, after the code of combo key `comboSlot` when there is one; the
// exit code.
int sendChange(Session& session, ShownImage& shown, const buttons::Rewrite& rewrite,
               std::optional<int> comboSlot = std::nullopt)
{
    // The state's buffer is replaced with the rewritten one first, so the send functions work from
    // the new contents; `staged` starts empty for each change.
    shown.state.dataBuf = rewrite.dataBuf;
    config::StagedExtended staged{};
    const Status sent =
        comboSlot ? buttons::sendComboSlot(session.protocol(), shown.kind, shown.state, staged, *comboSlot,
                                           rewrite.writes)
                  : buttons::sendWrites(session.protocol(), shown.kind, shown.state, staged, rewrite.writes);
    if (!sent)
        return failed(session, sent.error());
    return kExitOk;
}

int setButton(Session& session, int profile, int button, const std::string& function)
{
    // The menu options are loaded before the mouse is read, so a missing options or layout file
    // fails before any report is sent.
    const auto menuOptions = shippedMenuOptions();
    if (!menuOptions)
        return failed(session, menuOptions.error());
    auto shown = readShownImage(session);
    if (!shown)
        return kExitDeviceProblem;
    const config::DataBuf& dataBuf = shown->state.dataBuf;

    const auto naming = ButtonNaming::of(shown->kind, shown->state.pieces);
    if (!naming)
        return failed(session, naming.error());
    const buttons::DisplayContext context = naming->context(dataBuf);
    const skin::LanguageTable& language = context.language;
    const buttons::CodeParameters parameters = buttons::parametersOfImage(dataBuf, context);
    // An unrecognised function text is always a usage error (exit 2), whatever the blame inside
    // the error says.
    auto choice = buttons::choiceFromText(function, profile, *menuOptions, parameters, context);
    if (!choice) {
        session.err << choice.error().message << '\n';
        return kExitUsage;
    }
    const buttons::ButtonNames names = buttons::buttonNames(dataBuf, context);
    // Assignment can fail as a usage error, or it can succeed but come back marked refused, in
    // which case nothing is sent and the exit code is 1.
    auto assigned = buttons::assignButton(dataBuf, names, language, profile, button, *choice);
    if (!assigned) {
        session.err << assigned.error().message << '\n';
        return kExitUsage;
    }
    if (assigned->refused) {
        session.err << "Refused: button " << button << " is the only \"" << names.button(profile, button)
                    << "\" of profile " << profile << " and keeps it. Nothing was sent.\n";
        return kExitDeviceProblem;
    }
    // A failed send passes its own exit code through; only after success is the new code and text
    // printed.
    if (const int sent = sendChange(session, *shown, assigned->rewrite); sent != kExitOk)
        return sent;
    session.out << "Profile " << profile << ", button " << button << ": "
                << config::buttonCodeText(choice->code) << ' ' << choice->text << '\n';
    return kExitOk;
}

// Combo-key slot `slot` gets `function` as the engineer page's menu gives it: profile switches with
// the switch settings the window starts with, combo bits as the image's buttons carry them, and
// the gun keys of the user's "Fire Macro.bin".
int setComboSlot(Session& session, int slot, const std::string& function)
{
    const auto menuOptions = shippedMenuOptions();
    if (!menuOptions)
        return failed(session, menuOptions.error());
    auto shown = readShownImage(session);
    if (!shown)
        return kExitDeviceProblem;
    const config::DataBuf& dataBuf = shown->state.dataBuf;
    const auto naming = ButtonNaming::of(shown->kind, shown->state.pieces);
    if (!naming)
        return failed(session, naming.error());
    const buttons::DisplayContext context = naming->context(dataBuf);
    buttons::CodeParameters parameters = buttons::parametersOfImage(dataBuf, context);
    // The profile-switch and sync-LED parameters are taken from the LED settings decoded from the
    // image, starting from default controls, and not from the image's code parameters alone.
    const sensor::LedControls led = sensor::showLed(dataBuf, sensor::LedControls{}, context);
    parameters.profileSwitch = led.profileSwitch;
    parameters.syncLed = led.type == config::LedType::Sync;
    parameters.comboSlot = true;
    auto choice = buttons::comboChoiceFromText(function, *menuOptions, parameters, context);
    if (!choice) {
        session.err << choice.error().message << '\n';
        return kExitUsage;
    }
    // Unlike a bad function text, a failure here goes through failed(), so its exit code follows
    // the error's blame.
    const auto assigned = buttons::assignComboSlot(dataBuf, slot, *choice);
    if (!assigned)
        return failed(session, assigned.error());
    if (const int sent = sendChange(session, *shown, *assigned, slot); sent != kExitOk)
        return sent;
    session.out << "Combo key " << slot << ": " << config::buttonCodeText(choice->code) << ' ' << choice->text
                << '\n';
    return kExitOk;
}

Result<Action> parseCombo(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kComboUsage);
    // The slot is checked at parse time, from 1 to kComboKeyCount, in decimal or 0x hexadecimal.
    const auto slot = number(arguments[0], "combo key", 1, config::kComboKeyCount);
    if (!slot)
        return slot.error();
    // The action captures the slot and the text by value; the mouse is read only when run invokes
    // it.
    return Action{[slot = static_cast<int>(*slot), function = arguments[1]](Session& session) {
        return setComboSlot(session, slot, function);
    }};
}

Result<Action> parseButtonsSet(Arguments arguments)
{
    if (arguments.size() != 3)
        return wrongArgumentCount(kButtonsSetUsage);
    // Profile and button are both range-checked before any device is opened; the first bad one is
    // the one reported.
    const auto profile = number(arguments[0], "profile", 1, config::kProfileCount);
    if (!profile)
        return profile.error();
    const auto button = number(arguments[1], "button", 1, config::kButtonCount);
    if (!button)
        return button.error();
    return Action{[profile = static_cast<int>(*profile), button = static_cast<int>(*button),
                   function = arguments[2]](Session& session) {
        return setButton(session, profile, button, function);
    }};
}

} // namespace

// Each entry holds the command words, the usage text, the one-line help and the argument parser.
std::vector<CommandSpec> buttonsCommands()
{
    return {
        {{"buttons", "set"},
         kButtonsSetUsage,
         "give a button a menu entry (\"Middle Key\"), key:A+Ctrl or macro:NAME",
         parseButtonsSet},
        {{"combo"},
         kComboUsage,
         "give combo key 1 to 9 a menu entry as the engineer page does, or a gun key (\"Fire Macro1\")",
         parseCombo},
    };
}

} // namespace tarvik::cli
