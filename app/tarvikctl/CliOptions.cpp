/*
 * Turns tarvikctl's argument list into a CommandLine, sending each argument either to an option
 * setting or to the command's words. parseCommandLine reads from left to right and stops at --help
 * or --version. checkSimulationOptions is a separate, later step that makes sure the simulation
 * options came with --simulate. Because it is separate, a help or version request never fails on
 * them.
 */
#include "app/tarvikctl/CliOptions.h"

#include "device/sim/SimFaults.h"
#include "device/sim/SimulatedHidService.h"

#include <string_view>

namespace tarvik::cli {

namespace {

// The value of `argument` when it is `option` followed by '=' ("--simulate=" -> "i2c").
std::optional<std::string_view> valueOf(std::string_view argument, std::string_view option)
{
    // This is only a prefix test: "--sim-image" without '=' does not match, falls through to the
    // "--" branch and is reported as an unknown option.
    if (!argument.starts_with(option))
        return std::nullopt;
    return argument.substr(option.size());
}

} // namespace

Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    device::BackendOptions& options = line.backend;
    for (const std::string& argument : arguments) {
        // The return is immediate, so later arguments are never looked at: "--help --bogus" asks
        // for help instead of failing.
        if (argument == "--help" || argument == "-h") {
            line.ask = CommandLine::Ask::Help;
            return line;
        }
        if (argument == "--version") {
            line.ask = CommandLine::Ask::Version;
            return line;
        }
        if (const auto kind = valueOf(argument, "--simulate=")) {
            // The value is assigned, so a later --simulate= replaces an earlier one.
            if (*kind == "i2c")
                options.simulate = config::StorageKind::I2C;
            else if (*kind == "flash")
                options.simulate = config::StorageKind::Flash;
            else
                return userError("Invalid --simulate value \"" + std::string(*kind) + "\": expected i2c or flash.");
        } else if (const auto image = valueOf(argument, "--sim-image=")) {
            if (image->empty())
                return userError("--sim-image needs a file name.");
            options.simImage = std::string(*image);
        } else if (const auto events = valueOf(argument, "--sim-events=")) {
            // Any value is stored here, including an empty one; checkSimulationOptions parses it
            // later.
            options.simEvents = std::string(*events);
        } else if (const auto list = valueOf(argument, "--sim-fault=")) {
            auto faults = device::parseSimFaults(*list);
            if (!faults)
                return faults.error();
            // Faults from several --sim-fault arguments add up in the order given.
            options.simFaults.insert(options.simFaults.end(), faults->begin(), faults->end());
        } else if (argument == "--json") {
            line.json = true;
        } else if (argument.starts_with("--")) {
            return userError("Unknown option " + argument + ". See tarvikctl --help.");
        } else {
            line.words.push_back(argument);
        }
    }
    return line;
}

Status checkSimulationOptions(const device::BackendOptions& options)
{
    // When both --sim-image and --sim-fault are given without --simulate, the message names
    // --sim-image.
    if ((options.simImage || !options.simFaults.empty()) && !options.simulate)
        return userError(std::string(options.simImage ? "--sim-image" : "--sim-fault") +
                         " needs --simulate=i2c or --simulate=flash.");
    if (options.simEvents && !options.simulate)
        return userError("--sim-events needs --simulate=i2c or --simulate=flash.");
    // The script is parsed only to find errors; the parsed result is thrown away.
    if (options.simEvents)
        if (const auto script = device::SimulatedHidService::parseScript(*options.simEvents); !script)
            return script.error();
    return Done{};
}

} // namespace tarvik::cli
