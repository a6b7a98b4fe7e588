#pragma once
// A read from the mouse that a change builds on, repeated until two reads agree, so that a report
// lost or damaged on the way is never written back.

#include "common/Result.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// Calls `read` (returning `Result<T>`) until two of its values agree, at most three times, a failed
// read among them. The agreed value; else the failure when fewer than two reads succeeded, or a
// device error that says `what` reads differently each time.
template <class T, class Read>
Result<T> readUntilTwoAgree(Read read, const std::string& what)
{
    constexpr int kReads = 3;
    std::vector<T> values;
    std::optional<Error> failure;
    for (int attempt = 0; attempt < kReads; ++attempt) {
        Result<T> value = read();
        if (!value) {
            failure = value.error();
            continue;
        }
        if (std::ranges::find(values, *value) != values.end())
            return value;
        values.push_back(std::move(value).value());
    }
    if (failure && values.size() < 2)
        return *failure;
    return deviceError(what + " reads differently each time; its reports are damaged on the way.");
}

} // namespace tarvik
