#pragma once
// What every tarvikctl command is made of: its words and usage, a parser that turns the
// arguments into an action, and the session the action runs in. Each subsystem's commands live
// in a file of their own (CliButtons.cpp, ...) and are listed in Cli.cpp's command table.
#include "common/Result.h"
#include "config/ConfigImage.h"
#include "config/ImageReport.h"
#include "device/CommandProtocol.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::cli {

// What a command works with: the mouse once it has been found (commands that need none run
// without it), the output streams and the output format.
struct Session
{
    device::CommandProtocol* mouse;
    std::ostream& out;
    std::ostream& err;
    bool json = false;

    device::CommandProtocol& protocol() { return *mouse; }
};

struct Action
{
    std::function<int(Session&)> run;
    bool needsMouse = true;
};
using Arguments = std::span<const std::string>;

// A command accepts --json when its usage line shows it.
struct CommandSpec
{
    std::vector<std::string_view> words;
    std::string_view usage;
    std::string_view summary;
    Result<Action> (*parse)(Arguments arguments);
};

// A number argument in [minValue, maxValue], decimal or 0x-hexadecimal; the error names `what`.
Result<std::uint32_t> number(const std::string& text, std::string_view what, std::uint32_t minValue,
                             std::uint32_t maxValue);
// The usage error of a command called with the wrong number of arguments.
Error wrongArgumentCount(std::string_view usage);
// "01E4: FF FF 02 00 ..." sixteen bytes a line, each line led by the address of its first byte.
void printDump(std::ostream& out, std::uint32_t address, std::span<const std::uint8_t> bytes);
// Says on `err` that the mouse refused `what`; returns the exit code.
int refused(Session& session, std::string_view what);
// Prints `error` on `err`; returns the exit code its blame asks for.
int failed(Session& session, const Error& error);
// The exit code for an error: the device's 1, the user's 2, a file's (or ours) 3.
int exitCodeOf(const Error& error);

// `text` for a terminal: control bytes and bytes that are no UTF-8 text as \xXX.
std::string printableText(std::string_view text);
// Report groups as text (CliJson.h makes the --json output).
void printReport(Session& session, const std::vector<config::ReportGroup>& groups);
// The mouse's whole memory; explains on `err` when it cannot be read.
std::optional<config::DeviceImage> readMouseImage(Session& session);
// Why the mouse's memory is read: to show it, or as the ground of a change.
enum class ReadFor { Show, Edit };
// The mouse's whole memory, split into `state` with `inputs` (its storage kind set from the mouse).
// To show it, one read, damaged sections rebuilt from the built-in defaults as the window shows
// them. For a change, read until two reads agree, so that no damaged report is written back, and a
// checked section that fails its check is an error: an edit never writes the defaults over it.
// Nothing, explained on `err`, when it cannot be read.
std::optional<config::DeviceImage> readSplitImage(Session& session, config::ConfigState& state, ReadFor purpose,
                                                  config::BuilderInputs inputs = {});
// Saves `current` (the mouse's memory as read until two reads agree) as a backup and prints its
// path; the exit code (explained on `err` when it cannot be saved).
int backUpImage(Session& session, const config::DeviceImage& current);
// Writes `image` whole and reads it back, then restarts the mouse; the exit code.
int writeImageAndRestart(Session& session, const config::DeviceImage& image);

// The commands of each subsystem, in their own files.
std::vector<CommandSpec> deviceCommands(); // identity, registers, memory and data bytes, restart
std::vector<CommandSpec> imageCommands();  // whole images: show, compare, save, load, restore, undo
std::vector<CommandSpec> buttonsCommands();
std::vector<CommandSpec> ledCommands();
std::vector<CommandSpec> macroCommands();
std::vector<CommandSpec> patchCommands();
std::vector<CommandSpec> sensorCommands();  // CPI levels, report rate, rapid-fire keys, AIM step
std::vector<CommandSpec> pointerCommands(); // the PC's pointer settings
std::vector<CommandSpec> doctorCommands();  // why the mouse cannot be used here
std::vector<CommandSpec> fireCommands();    // gun presets and their fire macros
std::vector<CommandSpec> engineerCommands(); // the engineer page's raw settings

} // namespace tarvik::cli
