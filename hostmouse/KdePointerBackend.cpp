/*
 * Keeps the pointer settings in KDE's kcminputrc and kdeglobals and pushes them to the running
 * session over D-Bus with dbus-send. KdeBackend reads both files from the config home and edits
 * them key by key under the pointer settings lock, keeping the rest of their text. It then asks
 * KWin for its input devices, sets speed and profile on each pointer that is not a touchpad, and
 * broadcasts a mouse settings change when kdeglobals entries were written. Every D-Bus call goes
 * through the injected ProgramRunner; runProgram is a runner that spawns the command, collects its
 * output and enforces a time limit. The one-screen wheel setting and the wheel bar step go to the
 * program's own file.
 */
#include "hostmouse/KdePointerBackend.h"

#include "common/Files.h"
#include "hostmouse/KdeConfigFile.h"

#include <cerrno>
#include <charconv>
#include <thread>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Passed to the spawned program so that it inherits this process's environment.
extern char** environ;

namespace tarvik::hostmouse {

namespace {

// The files and what each keeps.
constexpr std::string_view kInputFile = "kcminputrc";
// Speed and flat-profile keys live in the "Mouse" group of kcminputrc.
constexpr std::string_view kInputGroup = "Mouse";
constexpr std::string_view kSpeedKey = "XLbInptPointerAcceleration";
constexpr std::string_view kFlatKey = "X11LibInputXAccelProfileFlat";
constexpr std::string_view kGlobalsFile = "kdeglobals";
// Double-click time and wheel lines live in the "KDE" group of kdeglobals.
constexpr std::string_view kGlobalsGroup = "KDE";
constexpr std::string_view kDoubleClickKey = "DoubleClickInterval";
constexpr std::string_view kWheelKey = "WheelScrollLines";

// KDE's files hold much more than the pointer; a file past this size is not one of them.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// The session bus: KWin's input device manager lists the devices by their system names; each
// device is an object of its own with the pointer properties.
constexpr std::string_view kKWin = "org.kde.KWin";
// Each device's object path is this path with "/" and the device's system name appended.
constexpr std::string_view kDeviceManagerPath = "/org/kde/KWin/InputDevice";
constexpr std::string_view kDeviceManagerInterface = "org.kde.KWin.InputDeviceManager";
constexpr std::string_view kDeviceInterface = "org.kde.KWin.InputDevice";
// KDE's settings broadcast: change type 3 (settings changed), category 0 (mouse).
const std::vector<std::string> kMouseSettingsChanged = {
    "dbus-send", "--session", "--type=signal", "/KGlobalSettings", "org.kde.KGlobalSettings.notifyChange",
    "int32:3",   "int32:0"};

std::vector<std::string> propertyCall(std::string_view method, std::string_view path,
                                      std::string_view interface, std::string_view property)
{
    return {"dbus-send",
            "--session",
            "--print-reply",
            "--dest=" + std::string(kKWin),
            std::string(path),
            "org.freedesktop.DBus.Properties." + std::string(method),
            "string:" + std::string(interface),
            "string:" + std::string(property)};
}

// Appends the value as a typed variant argument; for example, "boolean:true" becomes
// "variant:boolean:true".
std::vector<std::string> setProperty(std::string_view path, std::string_view property, std::string variant)
{
    auto call = propertyCall("Set", path, kDeviceInterface, property);
    call.push_back("variant:" + std::move(variant));
    return call;
}

// The quoted strings of a printed reply ('string "event3"').
std::vector<std::string> replyStrings(std::string_view reply)
{
    // For example, a reply holding string "event3" and string "event5" gives {"event3", "event5"}.
    // A final quote that is never closed ends the scan without adding that string.
    constexpr std::string_view kMark = "string \"";
    std::vector<std::string> strings;
    for (auto at = reply.find(kMark); at != std::string_view::npos; at = reply.find(kMark, at)) {
        at += kMark.size();
        const auto end = reply.find('"', at);
        if (end == std::string_view::npos)
            break;
        strings.emplace_back(reply.substr(at, end - at));
        at = end + 1;
    }
    return strings;
}

bool replyTrue(const Result<std::string>& reply)
{
    // A failed call counts as false, so a device whose query fails is never treated as a pointer.
    return reply && reply->find("boolean true") != std::string::npos;
}

std::string speedText(int sensitivity)
{
    char text[32];
    // The speed is printed in the shortest form that reads back as the same double; 32 characters
    // hold any double.
    const auto end = std::to_chars(text, text + sizeof text, libinputSpeedOf(sensitivity)).ptr;
    return std::string(text, end);
}

std::optional<double> decimal(const std::optional<std::string>& text)
{
    double value = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{} )
        return std::nullopt;
    return value;
}

std::optional<int> integer(const std::optional<std::string>& text)
{
    // Unlike decimal, the whole text must be the number, so "5x" or " 5" reads as nothing.
    int value = 0;
    if (!text)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc{} || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

using Entries = std::vector<std::pair<std::string_view, std::string>>;

class KdeBackend final : public PointerBackend
{
public:
    // The own file's path is kept apart from its backend because it also names the lock taken
    // while KDE's files are edited.
    KdeBackend(std::filesystem::path configHome, std::filesystem::path ownFile, ProgramRunner run)
        : m_configHome(std::move(configHome)), m_ownFilePath(ownFile),
          m_ownFile(makeFileBackend(std::move(ownFile))), m_run(std::move(run))
    {
    }

    std::string_view name() const override { return "kde"; }

    PointerValues read() override
    {
        const PointerValues own = m_ownFile->read();
        // A missing or unreadable file reads as empty text, so each of its keys reads as not set.
        const std::string input = text(kInputFile).value_or("");
        const std::string globals = text(kGlobalsFile).value_or("");
        PointerValues values;
        if (const auto speed = decimal(kdeConfigValue(input, kInputGroup, kSpeedKey)))
            values.sensitivity = sensitivityOfLibinputSpeed(*speed);
        const auto flat = kdeConfigValue(input, kInputGroup, kFlatKey);
        // Only the literal "true" and "false" count, and the flat profile being true means
        // precision is off.
        if (flat == "true" || flat == "false")
            values.precision = flat == "true" ? kPrecisionOff : kPrecisionOn;
        values.doubleClickMs = integer(kdeConfigValue(globals, kGlobalsGroup, kDoubleClickKey));
        // The one-screen wheel setting has no form in WheelScrollLines, so the own file's value
        // wins when it holds it; otherwise kdeglobals gives the wheel lines.
        values.wheelLines = own.wheelLines == kOneScreen
                                ? own.wheelLines
                                : integer(kdeConfigValue(globals, kGlobalsGroup, kWheelKey));
        values.wheelBarStep = own.wheelBarStep;
        return values;
    }

    Status write(const PointerValues& values) override
    {
        Entries input, globals;
        if (values.sensitivity)
            input.emplace_back(kSpeedKey, speedText(*values.sensitivity));
        if (values.precision)
            input.emplace_back(kFlatKey, values.precision->on() ? "false" : "true");
        if (values.doubleClickMs)
            globals.emplace_back(kDoubleClickKey, std::to_string(*values.doubleClickMs));
        if (values.wheelLines && *values.wheelLines != kOneScreen)
            globals.emplace_back(kWheelKey, std::to_string(*values.wheelLines));
        // The lock is taken only when a KDE file may change. It is held until both files are
        // edited, because it lives to the end of this block.
        if (!input.empty() || !globals.empty()) {
            auto lock = lockPointerSettings(m_ownFilePath);
            if (!lock)
                return lock.error();
            // kcminputrc is edited first; a failure there returns before kdeglobals is touched.
            for (const auto& [file, group, entries] :
                 {std::tuple(kInputFile, kInputGroup, &input), std::tuple(kGlobalsFile, kGlobalsGroup, &globals)})
                if (Status edited = edit(file, group, *entries); !edited)
                    return edited;
        }
        PointerValues own;
        own.wheelLines = values.wheelLines;
        own.wheelBarStep = values.wheelBarStep;
        if (own != PointerValues{})
            if (Status stored = m_ownFile->write(own); !stored)
                return stored;
        // The broadcast is asked for whenever kdeglobals entries were requested, even if the file
        // text was already the same.
        return applyToSession(values, !globals.empty());
    }

private:
    // The file's text; nothing when it is missing or cannot be read.
    std::optional<std::string> text(std::string_view file) const
    {
        const auto bytes = readWholeFile(m_configHome / file, kMaxConfigBytes);
        if (!bytes)
            return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    // Sets `entries` in `group` of `file`, keeping the rest of it byte for byte. A file that
    // exists but cannot be read is an error and left as it is.
    Status edit(std::string_view file, std::string_view group, const Entries& entries) const
    {
        // Lets write edit both files unconditionally.
        if (entries.empty())
            return Done{};
        const auto path = m_configHome / file;
        std::string content;
        std::error_code error;
        // The link itself is checked, so a link with a missing target counts as present and its
        // read decides. A read failure returns before anything is written.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            const auto bytes = readWholeFile(path, kMaxConfigBytes);
            if (!bytes)
                return bytes.error();
            content.assign(bytes->begin(), bytes->end());
        }
        std::string edited = content;
        // Applies the entries one after another, each time to the text the previous one produced.
        for (const auto& [key, value] : entries)
            edited = withKdeConfigValue(edited, group, key, value);
        // Identical text is not rewritten, which leaves the file's time stamps alone.
        if (edited == content)
            return Done{};
        // A failure to create the directory is left to the write below to report.
        std::filesystem::create_directories(m_configHome, error);
        return writeFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size()));
    }

    // The running session takes the speed and profile through KWin's pointer devices (the
    // touchpads keep their own), and programs read kdeglobals again after the mouse settings
    // broadcast.
    Status applyToSession(const PointerValues& values, bool globalsChanged)
    {
        // Failures are joined with "; " and do not stop the remaining calls.
        std::string failures;
        auto note = [&](const Error& error) {
            failures += (failures.empty() ? "" : "; ") + error.message;
        };
        if (values.sensitivity || values.precision) {
            // When the list cannot be read, no device is set, but the broadcast below still runs.
            const auto devices = m_run(propertyCall("Get", kDeviceManagerPath, kDeviceManagerInterface, "devicesSysNames"));
            if (!devices)
                note(devices.error());
            for (const std::string& device : devices ? replyStrings(*devices) : std::vector<std::string>{}) {
                const std::string path = std::string(kDeviceManagerPath) + "/" + device;
                // Skips devices that are not pointers or that are touchpads, so touchpads keep
                // their own acceleration.
                if (!replyTrue(m_run(propertyCall("Get", path, kDeviceInterface, "pointer"))) ||
                    replyTrue(m_run(propertyCall("Get", path, kDeviceInterface, "touchpad"))))
                    continue;
                std::vector<std::vector<std::string>> calls;
                if (values.sensitivity)
                    calls.push_back(setProperty(path, "pointerAcceleration", "double:" + speedText(*values.sensitivity)));
                if (values.precision)
                    calls.push_back(setProperty(path,
                                                values.precision->on() ? "pointerAccelerationProfileAdaptive"
                                                                       : "pointerAccelerationProfileFlat",
                                                "boolean:true"));
                for (const auto& call : calls)
                    if (const auto set = m_run(call); !set)
                        note(set.error());
            }
        }
        if (globalsChanged)
            if (const auto sent = m_run(kMouseSettingsChanged); !sent)
                note(sent.error());
        if (failures.empty())
            return Done{};
        // The files are already written at this point, so the error says the values apply at the
        // next login.
        return fileError("The pointer settings are stored in KDE's settings, but the running desktop did not take "
                         "them now (" + failures + "); they apply at the next login.");
    }

    std::filesystem::path m_configHome;
    std::filesystem::path m_ownFilePath;
    std::unique_ptr<PointerBackend> m_ownFile;
    ProgramRunner m_run;
};

} // namespace

// Runs the command found through PATH, with stdin from /dev/null and stdout and stderr sharing one
// pipe. It gives the output, less its trailing newlines and spaces, or an error when the command
// cannot start, runs past the timeout or exits with a status other than 0.
Result<std::string> runProgram(const std::vector<std::string>& command, std::chrono::milliseconds timeout)
{
    const std::string shown = command.empty() ? std::string() : command.front();
    int pipeEnds[2];
    // Both pipe ends are close-on-exec, so the child keeps only the copies dup2 puts on stdout and
    // stderr.
    if (command.empty() || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return programError("Cannot run \"" + shown + "\".");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return programError("Cannot run \"" + shown + "\": " + std::strerror(spawned) + ".");
    }
    // Reads until the program closes its output or the time is up.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    for (;;) {
        // For example, with a 2000 ms timeout and 1500 ms gone, poll waits at most 500 ms; when
        // nothing is left, ready is 0 and the run counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
        // An interrupted poll or read is retried against the same deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes means the child closed its output; any other read error also ends reading.
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    // A program that closed its output may still run: it gets the rest of the time to end.
    int status = 0;
    // Polls the child every 5 ms without blocking, so a program that keeps running after closing
    // its output is still bound by the deadline.
    while (!timedOut && ::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            timedOut = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timed-out child is killed and then waited for, so it does not remain as a zombie.
    if (timedOut) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // For example, "boolean true\n" becomes "boolean true".
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    if (timedOut)
        return programError("\"" + shown + "\" did not end within " + std::to_string(timeout.count()) + " ms.");
    // An exit by signal or with a status other than 0 is a failure, and the output is added to the
    // message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return programError("\"" + shown + "\" failed" + (output.empty() ? std::string() : ": " + output));
    return output;
}

// The runner is injected, so the D-Bus calls can be replaced, with runProgram as the real runner.
std::unique_ptr<PointerBackend> makeKdeBackend(std::filesystem::path configHome, std::filesystem::path ownFile,
                                               ProgramRunner run)
{
    return std::make_unique<KdeBackend>(std::move(configHome), std::move(ownFile), std::move(run));
}

} // namespace tarvik::hostmouse
