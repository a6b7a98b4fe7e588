#pragma once
// Pointer settings of KDE Plasma. "kcminputrc" keeps the pointer speed and acceleration profile
// for mice ([Mouse] "XLbInptPointerAcceleration", the libinput speed, and
// "X11LibInputXAccelProfileFlat", true for precision off); "kdeglobals" keeps the double-click
// interval and the wheel lines ([KDE] "DoubleClickInterval", "WheelScrollLines"). KDE has no
// one-screen wheel mode: that and the wheel bar's step go to the program's own file.
//
// A change is applied to the running session over the session bus with `dbus-send`, run only
// when a value is written: KWin's input devices (the pointers that are not touchpads) take the
// speed and profile, and the KDE settings broadcast tells programs to read the mouse settings
// again. Nothing of this is loaded at start-up.

#include "hostmouse/PointerBackend.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::hostmouse {

// Runs `command` (its program found on PATH) and gives what it printed (standard output and error
// together); an error when it cannot start, has not ended within `timeout` (it is killed then) or
// exits with another code than 0.
[[nodiscard]] Result<std::string> runProgram(const std::vector<std::string>& command,
                                             std::chrono::milliseconds timeout);
using ProgramRunner = std::function<Result<std::string>(const std::vector<std::string>& command)>;

// The KDE backend over the files in `configHome` (the user's XDG configuration folder), with
// `ownFile` for what KDE has no setting for; `run` reaches the session bus.
std::unique_ptr<PointerBackend> makeKdeBackend(std::filesystem::path configHome, std::filesystem::path ownFile,
                                               ProgramRunner run);

} // namespace tarvik::hostmouse
