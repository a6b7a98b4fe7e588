// The button commands: `buttons set` gives one button of one profile a new function, through the
// same choice, guard and writes as the key page's menu.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"

#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonTransfer.h"
#include "config/FactoryImages.h"
#include "macros/MouseMacroEdits.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/ProgramOptions.h"

namespace tarvik::cli {

namespace {

constexpr std::string_view kButtonsSetUsage = "buttons set PROFILE BUTTON FUNCTION";

// The menu cuts of the shipped options and the first language's layout, as the window starts.
Result<buttons::MenuOptions> shippedMenuOptions()
{
    auto options = skin::LoadOptions();
    if (!options)
        return options.error();
    auto layout = skin::LayoutConfig::load(1);
    if (!layout)
        return layout.error();
    return buttons::MenuOptions{options->gdEnable, layout->enabled("Btn_B2"), layout->enabled("Btn_B3")};
}

int setButton(Session& session, int profile, int button, const std::string& function)
{
    const auto menuOptions = shippedMenuOptions();
    if (!menuOptions)
        return failed(session, menuOptions.error());
    const auto image = readMouseImage(session);
    if (!image)
        return kExitDeviceProblem;
    // The image as the window shows it: damaged sections rebuilt from the defaults.
    config::BuilderInputs inputs;
    inputs.deviceKind = image->kind;
    inputs.modelIds = config::startupDefaults().ids;
    config::ConfigState state;
    config::SplitImage(*image, inputs, state);

    const skin::LanguageTable& language = skin::LanguageTable::shipped()[0];
    const std::vector<buttons::DeviceMacro> macros =
        macros::buttonMacros(macros::DeviceMacros::fromPieces(image->kind, state.pieces));
    const buttons::DisplayContext context{language, buttons::fireKeySettings(state.dataBuf), std::nullopt,
                                          macros, image->kind};
    const buttons::CodeParameters parameters = buttons::parametersOfImage(state.dataBuf, context);
    auto choice = buttons::choiceFromText(function, profile, *menuOptions, parameters, context);
    if (!choice) {
        session.err << choice.error().message << '\n';
        return kExitUsage;
    }
    const buttons::ButtonNames names = buttons::buttonNames(state.dataBuf, context);
    auto assigned = buttons::assignButton(state.dataBuf, names, language, profile, button, *choice);
    if (!assigned) {
        session.err << assigned.error().message << '\n';
        return kExitUsage;
    }
    if (assigned->refused) {
        session.err << "Refused: button " << button << " is the only \"" << names.button(profile, button)
                    << "\" of profile " << profile << " and keeps it. Nothing was sent.\n";
        return kExitDeviceProblem;
    }
    state.dataBuf = assigned->rewrite.dataBuf;
    config::StagedExtended staged{};
    if (Status sent =
            buttons::sendWrites(session.protocol(), image->kind, state, staged, assigned->rewrite.writes);
        !sent)
        return failed(session, sent.error());
    session.out << "Profile " << profile << ", button " << button << ": "
                << config::buttonCodeText(choice->code) << ' ' << choice->text << '\n';
    return kExitOk;
}

Result<Action> parseButtonsSet(Arguments arguments)
{
    if (arguments.size() != 3)
        return wrongArgumentCount(kButtonsSetUsage);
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

std::vector<CommandSpec> buttonsCommands()
{
    return {
        {{"buttons", "set"},
         kButtonsSetUsage,
         "give a button a menu entry (\"Middle Key\"), key:A+Ctrl or macro:NAME",
         parseButtonsSet},
    };
}

} // namespace tarvik::cli
