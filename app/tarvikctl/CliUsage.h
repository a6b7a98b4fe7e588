#pragma once
// tarvikctl's usage text: the command line, each command's usage and summary, the options, where
// backups go and the environment.
#include "app/tarvikctl/CliCommand.h"

#include <iosfwd>
#include <span>

namespace tarvik::cli {

// The usage text with `commands` in their order.
void printUsage(std::ostream& out, std::span<const CommandSpec> commands);

} // namespace tarvik::cli
