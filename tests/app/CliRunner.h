#pragma once
// Runs one tarvikctl command line in the test process and keeps what it printed.
#include "app/tarvikctl/Cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace tarvik::cli {

struct Outcome
{
    int code;
    std::string out;
    std::string err;
};

inline Outcome runCli(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = run(arguments, out, err);
    return {code, out.str(), err.str()};
}

} // namespace tarvik::cli
