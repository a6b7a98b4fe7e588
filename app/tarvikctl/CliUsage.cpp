/*
 * Prints tarvikctl's help text in four parts: the command line, one line per command, the options
 * and the environment. Each command's usage is padded to 30 columns with its summary after it; a
 * usage too long for that column pushes its summary onto an indented next line. The backup folder
 * is asked of session::backupFolder each time the text is printed.
 */
#include "app/tarvikctl/CliUsage.h"

#include "transfer/ImageOperations.h"

#include <iomanip>
#include <ostream>
#include <string>

namespace tarvik::cli {

// Commands appear in the order of `commands`.
void printUsage(std::ostream& out, std::span<const CommandSpec> commands)
{
    out << "Usage: tarvikctl [--simulate=i2c|flash [--sim-image=FILE] [--sim-events=LIST] "
           "[--sim-fault=KIND@N,...]]\n"
           "                 COMMAND [ARGUMENTS]\n"
           "       tarvikctl --help | --version\n\n"
           "Talks to a Tarvik gaming mouse over its vendor HID interface. Numbers are decimal or\n"
           "hexadecimal with 0x; HEX bytes are pairs of hex digits.\n\nCommands:\n";
    for (const CommandSpec& command : commands) {
        // std::setw applies only to the next output, but std::left stays set on `out` after this
        // function returns.
        out << "  " << std::left << std::setw(30) << command.usage;
        // A usage of 30 or more characters leaves no gap before the summary, so the summary starts
        // on the next line after 32 spaces: 2 for the indent plus 30 for the column. For example,
        // "cpi colour LEVEL RRGGBB" has 23 characters and keeps its summary on the same line.
        if (command.usage.size() >= 30) // a long usage has its summary on the next line
            out << '\n' << std::string(32, ' ');
        out << command.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --simulate=i2c|flash          run against a simulated mouse instead of the real one\n"
           "  --sim-image=FILE              the simulated mouse starts from FILE when it exists and\n"
           "                                saves its memory there at the end\n"
           "  --sim-events=LIST             the simulated mouse's own keys are pressed in turn, each\n"
           "                                once the last is taken: cpi, profile, unplug (comma-separated)\n"
           "  --sim-fault=KIND@N[,...]      the simulated mouse misbehaves once: unplug (vanishes after\n"
           "                                its Nth report), refuse (Nth command), drop (Nth data report\n"
           "                                lost), garbage (Nth fetched report random)\n"
           "  --json                        the commands whose usage shows it: print JSON\n"
           "  --help                        print this text and end\n"
           "  --version                     print the program's version and end\n"
           "Files:\n"
           "  backups of the mouse's memory before every whole write: "
        << session::backupFolder().string()
        << "\n"
           "Environment:\n"
           "  TARVIK_TRACE=FILE             append every HID report sent or received to FILE\n"
           "  TARVIK_POINTER_BACKEND=file|gsettings|none  where the pointer settings are kept\n";
}


} // namespace tarvik::cli
