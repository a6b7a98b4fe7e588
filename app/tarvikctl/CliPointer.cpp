// tarvikctl's pointer command: the PC's own pointer speed, double-click time and wheel lines, on
// the same steps and the same backend as the Advanced page's bars. It needs no mouse.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"

#include "hostmouse/PointerBackend.h"

namespace tarvik::cli {

namespace {

using hostmouse::PointerState;

// Both forms show the same values. JSON gives double_click_ms as its own number; the text puts the
// milliseconds in brackets after the step.
void printPointer(Session& session, const hostmouse::PointerBackend& backend, const PointerState& state)
{
    if (session.json) {
        printJson(session, {{"kept_by", backend.name()},
                            {"applied_by_desktop", backend.appliedByDesktop()},
                            {"speed_step", state.pointerStep},
                            {"double_click_step", state.doubleClickStep},
                            {"double_click_ms", hostmouse::doubleClickMsOfStep(state.doubleClickStep)},
                            {"wheel_step", state.lastWheelBarStep},
                            {"precision", state.precision.on()},
                            {"one_screen", state.oneScreen()}});
        return;
    }
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    // When the desktop does not apply the settings, the text names the settings file's path; JSON
    // gives only the boolean.
    const std::string applied = backend.appliedByDesktop()
                                    ? std::string("yes")
                                    : "no: this desktop does not read them; they are only kept in " +
                                          hostmouse::pointerSettingsFile().string();
    printReport(session,
                {{"Pointer",
                  {{"Settings kept by", std::string(backend.name())},
                   {"Applied by the desktop", applied},
                   {"Speed step", std::to_string(state.pointerStep)},
                   {"Double-click step",
                    std::to_string(state.doubleClickStep) + " (" +
                        std::to_string(hostmouse::doubleClickMsOfStep(state.doubleClickStep)) + " ms)"},
                   {"Wheel step", std::to_string(state.lastWheelBarStep)},
                   {"Precision", onOff(state.precision.on())},
                   {"One screen per notch", onOff(state.oneScreen())}}}});
}

// Reads the settings, applies `change` (nothing for show), stores what it changed and prints the
// result.
using PointerChange = std::function<hostmouse::PointerChange(const PointerState&)>;
Action pointerAction(PointerChange change)
{
    return Action{[change](Session& session) {
                      // A backend is opened on each run. The state is built by readPointerValues
                      // from an empty first argument and what the backend reads.
                      const auto backend = hostmouse::openPointerBackend();
                      PointerState state = hostmouse::readPointerValues({}, backend->read());
                      // An empty change, as for show, skips the write, so show never stores
                      // anything.
                      if (change) {
                          const hostmouse::PointerChange changed = change(state);
                          // Only changed.stored is written. If the write fails, the error is
                          // reported and no settings are printed.
                          if (Status stored = backend->write(changed.stored); !stored)
                              return failed(session, stored.error());
                          // The printed state is the one the change computed; it is not read back
                          // from the backend.
                          state = changed.state;
                      }
                      printPointer(session, *backend, state);
                      return kExitOk;
                  },
                  false};
}

// This usage is also the text of the wrong-count errors for pointer set.
constexpr std::string_view kPointerSetUsage =
    "pointer set speed|double-click|wheel STEP | precision on|off | one-screen on|off";

Result<Action> parsePointerShow(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("pointer show");
    return pointerAction({});
}

Result<Action> parsePointerSet(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kPointerSetUsage);
    const std::string& what = arguments[0];
    const std::string& value = arguments[1];
    if (what == "precision" || what == "one-screen") {
        // The switch values must be exactly "on" or "off", case included.
        if (value != "on" && value != "off")
            return userError("Invalid switch \"" + value + "\": expected on or off.");
        const bool on = value == "on";
        if (what == "precision")
            return pointerAction([on](const PointerState& s) { return hostmouse::setPrecision(s, on); });
        return pointerAction([on](const PointerState& s) { return hostmouse::setOneScreen(s, on); });
    }
    // The bar names must match exactly.
    static constexpr std::pair<std::string_view, hostmouse::PointerBar> kBars[] = {
        {"speed", hostmouse::PointerBar::Speed},
        {"double-click", hostmouse::PointerBar::DoubleClick},
        {"wheel", hostmouse::PointerBar::Wheel}};
    for (const auto& [name, bar] : kBars) {
        if (what != name)
            continue;
        // The step is checked to lie within 1 to kStepCount: "pointer set speed 0" is refused.
        const auto step = number(value, "step", 1, hostmouse::kStepCount);
        if (!step)
            return step.error();
        // The bar and step are captured by value, so the lambda keeps them after the arguments are
        // gone.
        return pointerAction([bar, step = static_cast<int>(*step)](const PointerState& s) {
            return hostmouse::clickBar(s, bar, step);
        });
    }
    // An unknown setting name, as in "pointer set colour 3", gets the same usage error as a wrong
    // count.
    return wrongArgumentCount(kPointerSetUsage);
}

} // namespace

std::vector<CommandSpec> pointerCommands()
{
    return {
        {{"pointer", "show"},
         "pointer show [--json]",
         "the PC's pointer steps and switches (no mouse needed)",
         parsePointerShow},
        {{"pointer", "set"}, kPointerSetUsage, "change one of the PC's pointer settings", parsePointerSet},
    };
}

} // namespace tarvik::cli
