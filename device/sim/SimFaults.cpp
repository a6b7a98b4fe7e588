/*
 * Reads and writes the list of simulated faults, a comma-separated text of KIND@N entries. Both
 * directions look up kinds in one table, so parsing and printing always use the same names.
 */
#include "device/sim/SimFaults.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace tarvik::device {

namespace {

constexpr std::array<std::pair<FaultKind, std::string_view>, 4> kFaultNames = {{
    {FaultKind::Unplug, "unplug"},
    {FaultKind::Refuse, "refuse"},
    {FaultKind::Drop, "drop"},
    {FaultKind::Garbage, "garbage"},
}};

} // namespace

// Each pass takes the text up to the next comma, and one bad entry rejects the whole list. For
// example, "drop@3,unplug@1" yields Drop at 3, then Unplug at 1. Empty text, or a trailing comma,
// leaves an empty entry and fails.
Result<std::vector<SimFault>> parseSimFaults(std::string_view text)
{
    std::vector<SimFault> faults;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        const std::size_t at = part.find('@');
        const std::string_view name = part.substr(0, at);
        const auto known = std::find_if(kFaultNames.begin(), kFaultNames.end(),
                                        [&](const auto& entry) { return entry.second == name; });
        unsigned n = 0;
        const std::string_view number =
            at == std::string_view::npos ? std::string_view() : part.substr(at + 1);
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
        // N must be all digits and at least 1, so "drop@0", "drop@3x" and "drop" are refused.
        if (known == kFaultNames.end() || number.empty() || error != std::errc() ||
            end != number.data() + number.size() || n == 0)
            return userError("Invalid simulated fault \"" + std::string(part) +
                             "\": expected KIND@N with KIND unplug, refuse, drop or garbage and N from 1.");
        faults.push_back({known->first, n});
        if (comma == std::string_view::npos)
            return faults;
        text.remove_prefix(comma + 1);
    }
}

std::string simFaultText(const SimFault& fault)
{
    for (const auto& [kind, name] : kFaultNames)
        if (kind == fault.kind)
            return std::string(name) + "@" + std::to_string(fault.at);
    // A kind with no table row gives empty text.
    return {};
}

} // namespace tarvik::device
