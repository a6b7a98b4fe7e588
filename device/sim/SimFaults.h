#pragma once
// Faults the simulated mouse can be told to make, for trying the program's handling of a mouse
// that misbehaves: `--sim-fault=KIND@N[,KIND@N...]` in both programs and in the simulator panel.

#include "common/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::device {

enum class FaultKind {
    Unplug,  // the mouse vanishes right after its N-th feature report (sent or fetched)
    Refuse,  // the N-th command report is refused
    Drop,    // the N-th data report is lost: a sent one never arrives, a fetched one fails
    Garbage, // the N-th fetched report carries random bytes
};

struct SimFault
{
    FaultKind kind = FaultKind::Unplug;
    unsigned at = 1; // 1 = the first report of its kind counted from when the fault is set

    bool operator==(const SimFault&) const = default;
};

// "unplug@12,drop@3": kinds unplug, refuse, drop, garbage; N from 1. An error names the part
// that is wrong.
[[nodiscard]] Result<std::vector<SimFault>> parseSimFaults(std::string_view text);

// The text form of one fault, "drop@3".
std::string simFaultText(const SimFault& fault);

} // namespace tarvik::device
