#pragma once
// The decisions of the application shell as plain functions: when the set of HID interfaces has
// really changed, whether a mouse is accepted, what a profile button writes, what a double-click on
// the background does, and the code texts shown for the buttons.
#include "window/ShellState.h"
#include "config/ConfigFields.h"
#include "device/CommandProtocol.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::shell {

// --- Polling -----------------------------------------------------------------------------------

// Two interface counts taken one right after the other; the pass is stable when they agree.
struct CountPass
{
    int first = 0;
    int second = 0;
};
constexpr int kCountPasses = 5;
constexpr int kStablePassesNeeded = 2;

enum class CountChange { None, Dropped, Grew };
struct PollVerdict
{
    CountChange change = CountChange::None;
    int count = 0; // the new last-known count (unchanged with CountChange::None)
};
// A change counts when the last pass's first count differs from `lastCount` and enough passes were
// stable; a count that keeps moving is left for a later tick.
PollVerdict judgeInterfaceCounts(std::span<const CountPass> passes, int lastCount);

// --- Identity ----------------------------------------------------------------------------------

enum class Identity {
    QueryRefused, // the mouse did not accept the device query: nothing is shown
    QueryInvalid, // the answer is no storage kind: nothing is shown
    KindMismatch, // the mouse has the other kind of memory
    Accepted,
    Rejected, // its vendor and product numbers are not ours
};
// The storage kind part of the check.
Identity checkStorageKind(const device::DeviceQueryResult& answer,
                          std::optional<config::StorageKind> expected);
// The numbers part: the first two bytes of the mouse's Extended section against the expected pair
// and the reserve pair.
bool identityAccepted(std::span<const std::uint8_t> extended, const ShellState& state);

// --- Profile buttons ---------------------------------------------------------------------------

struct RegisterByte
{
    std::uint8_t address = 0;
    std::uint8_t value = 0;
    bool operator==(const RegisterByte&) const = default;
};
// The five one-byte writes of profile button 1..3, in sending order (the game-mode bytes, then the
// current profile). `beEnable` is the "BE_Enable" option.
std::array<RegisterByte, 5> profileSelectWrites(int profile, int beEnable);

// --- Hidden mode -------------------------------------------------------------------------------

// Which background picture was double-clicked: the key page's (or the logo) or the gun page's.
enum class HiddenGate { KeyPage, GunPage };
enum class HiddenStep { Leave, Wait, AskPassword };
// One double-click: leaves the hidden mode when it is on, otherwise counts towards the password.
HiddenStep hiddenModeDoubleClick(ShellState& state);
// What an entered password unlocks.
enum class Unlock { Nothing, HiddenMode, HiddenModeAndEngineer };
Unlock passwordUnlock(std::string_view password, HiddenGate gate);

// --- Code texts --------------------------------------------------------------------------------

// The 36 button code texts, profile-major (profile 1 buttons 1..12 first), and the nine combo-key
// code texts, as eight upper-case hexadecimal digits each.
struct CodeTexts
{
    std::array<std::string, config::kProfileCount * config::kButtonCount> buttons;
    std::array<std::string, config::kComboKeyCount> comboKeys;
    const std::string& button(int profile, int button) const
    {
        return buttons[static_cast<std::size_t>((profile - 1) * config::kButtonCount + button - 1)];
    }
};
CodeTexts codeTextsOf(const config::DataBuf& dataBuf);

} // namespace tarvik::shell
