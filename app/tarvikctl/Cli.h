#pragma once

#include "common/Result.h"
#include "device/Backends.h"
#include "device/Pause.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tarvik::cli {

// Exit codes of tarvikctl.
constexpr int kExitOk = 0;
constexpr int kExitDeviceProblem = 1; // no mouse, no access, refused command, invalid answer
constexpr int kExitUsage = 2;         // the command line is wrong
constexpr int kExitFileProblem = 3;   // a file cannot be read or written, or is not what it should be

// Runs one tarvikctl command line (without the program name). Results go to `out`, messages for
// the user to `err`.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The same with another way to open the HID backend (tests hand in prepared simulations) and,
// when given, another pause after fetched data reports (tests run without waiting).
using BackendOpener =
    std::function<Result<std::unique_ptr<device::HidBackend>>(const device::BackendOptions&)>;
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const BackendOpener& openBackend, device::Pause* pause = nullptr);

} // namespace tarvik::cli
