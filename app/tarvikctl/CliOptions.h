#pragma once
// tarvikctl's options, which may stand anywhere among the command's words: --help, --version,
// --json and the simulated mouse's.
#include "common/Result.h"
#include "device/Backends.h"

#include <string>
#include <vector>

namespace tarvik::cli {

struct CommandLine
{
    enum class Ask { Run, Help, Version };
    Ask ask = Ask::Run;
    device::BackendOptions backend;
    bool json = false;
    std::vector<std::string> words; // the command and its arguments, options taken out
};

// The options of `arguments` from left to right; --help or --version ends the reading where it
// stands. An unknown option or a wrong value is an error to show the user.
[[nodiscard]] Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments);

// The simulation options need --simulate, and the key script must read; checked once the command
// is known.
[[nodiscard]] Status checkSimulationOptions(const device::BackendOptions& options);

} // namespace tarvik::cli
