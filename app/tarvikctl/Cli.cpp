// tarvikctl: the command table and the dispatch of one command line to its command, with the
// mouse found first when the command needs one.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliOptions.h"
#include "app/tarvikctl/CliUsage.h"

#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "device/CommandProtocol.h"
#include "device/Discovery.h"

#include <algorithm>
#include <ostream>

namespace tarvik::cli {

namespace {

// tarvikctl's whole command table: the raw device and whole-image commands, then each subsystem's
// (CliCommand.h).
const std::vector<CommandSpec>& commands()
{
    // The table is built once, on the first call, by a static local initializer, and each later
    // call returns that same vector, so a pointer into it, such as `chosen` in run, stays valid
    // for the rest of the program.
    static const std::vector<CommandSpec> table = [] {
        std::vector<CommandSpec> all;
        // Each entry is a function that returns its part's commands; they are moved onto the end
        // in the listed order, and that order is the order printUsage shows and the order run's
        // matching loop walks.
        for (auto* part : {&deviceCommands, &imageCommands, &buttonsCommands, &sensorCommands, &pointerCommands,
                           &ledCommands, &macroCommands, &fireCommands, &patchCommands, &doctorCommands,
                           &engineerCommands}) {
            auto commands = part();
            all.insert(all.end(), std::make_move_iterator(commands.begin()),
                       std::make_move_iterator(commands.end()));
        }
        return all;
    }();
    return table;
}

// Finds the mouse's vendor interface and fills `link`; explains on `err` why not when it fails.
bool findMouse(device::HidService& service, device::DeviceLink& link, std::ostream& err)
{
    const std::uint16_t vendorId = config::startupDefaults().ids.vendorId;
    const std::uint16_t productId = config::startupDefaults().ids.productId;
    const device::FindResult found = device::FindDevice(service, link, vendorId, productId);
    // Each interface that was present but could not be opened gets its own hint; the generic "No
    // mouse found" line is written only when no path was denied, so a permission problem is not
    // reported as a missing mouse.
    if (!found.found) {
        for (const std::string& path : found.permissionDenied)
            err << device::permissionHint(path, vendorId, productId) << '\n';
        if (found.permissionDenied.empty())
            err << "No mouse found: no HID interface with vendor id " << hexNumber(vendorId, 4)
                << ", product id " << hexNumber(productId, 4) << " and 8-byte feature reports is present.\n";
        return false;
    }
    // Finding the interface is not enough: a link that cannot be used is reported separately and
    // also counts as a failure.
    if (!link.usable()) {
        err << "The mouse was found but does not answer on its vendor interface.\n";
        return false;
    }
    return true;
}

} // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // The plain overload opens the real backend and passes no pause, so run falls back to a
    // PrecisePause.
    return run(arguments, out, err, device::openHidBackend);
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const BackendOpener& openBackend, device::Pause* pause)
{
    // Every check up to the simulation options returns kExitUsage (2), and all of them come before
    // openBackend, so a wrong command line never touches the mouse.
    const Result<CommandLine> line = parseCommandLine(arguments);
    if (!line) {
        err << line.error().message << '\n';
        return kExitUsage;
    }
    switch (line->ask) {
    case CommandLine::Ask::Help:
        printUsage(out, commands());
        return kExitOk;
    case CommandLine::Ask::Version:
        out << "tarvikctl " TARVIK_VERSION "\n";
        return kExitOk;
    case CommandLine::Ask::Run:
        break;
    }
    const device::BackendOptions& options = line->backend;
    const std::vector<std::string>& words = line->words;
    if (words.empty()) {
        printUsage(err, commands());
        return kExitUsage;
    }

    const CommandSpec* chosen = nullptr;
    // A command matches when its words are a prefix of the line's words; the loop does not stop at
    // a match, so when several entries match, the last one in the table wins.
    for (const CommandSpec& command : commands()) {
        if (words.size() >= command.words.size() &&
            std::equal(command.words.begin(), command.words.end(), words.begin()))
            chosen = &command;
    }
    if (!chosen) {
        err << "Unknown command \"" << words[0] << "\". See tarvikctl --help.\n";
        return kExitUsage;
    }
    // The only way to tell whether a command has a --json form is its usage text: "--json" must
    // appear in it.
    if (line->json && chosen->usage.find("--json") == std::string_view::npos) {
        err << "tarvikctl " << chosen->usage << " has no --json form.\n";
        return kExitUsage;
    }
    // The command's parser sees only the words after its own, e.g. "buttons set 1 2 X" hands it
    // {"1", "2", "X"}.
    Result<Action> action = chosen->parse(Arguments(words).subspan(chosen->words.size()));
    if (!action) {
        err << action.error().message << '\n';
        return kExitUsage;
    }

    if (Status simulation = checkSimulationOptions(options); !simulation) {
        err << simulation.error().message << '\n';
        return kExitUsage;
    }
    // A command that needs no mouse runs with a null protocol, and no backend is ever opened for
    // it.
    if (!action->needsMouse) {
        Session session{nullptr, out, err, line->json};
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
            Session session{&protocol, out, err, line->json};
            code = action->run(session);
        }
    }
    // The simulated mouse's image is saved and the trace finished: a loss there fails the run.
    if (Status closed = backend.value()->close(); !closed) {
        err << closed.error().message << '\n';
        // A failure to close changes the exit code only when the command itself succeeded; an
        // earlier failure keeps its own code.
        if (code == kExitOk)
            code = exitCodeOf(closed.error());
    }
    return code;
}

} // namespace tarvik::cli
