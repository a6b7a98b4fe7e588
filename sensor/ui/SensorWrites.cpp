/*
 * Gives one path to the CPI, colour, rate and LED changes. Each take function stores the change's
 * new state in ShellState first, then hands its register writes to sendWrites. sendWrites sends
 * only when sending() allows and copies the bytes that landed into DataBuf.
 */
#include "sensor/ui/SensorWrites.h"

#include "window/ui/PageHost.h"
#include "transfer/ConfigTransfer.h"

#include <algorithm>

namespace tarvik::sensor::ui {

bool sending(tarvik::ui::PageHost& window)
{
    // deviceStorageKind must be set. takeLedChange relies on this when it dereferences it after a
    // successful send.
    return !window.state().refreshing && window.usableMouse() && window.state().deviceStorageKind;
}

bool sendWrites(tarvik::ui::PageHost& window, std::span<const config::RegisterChunk> writes)
{
    if (!sending(window))
        return false;
    const Status sent = config::SendRegisterWrites(window.protocol(), writes);
    if (sent)
        for (const config::RegisterChunk& chunk : writes) // a register is the DataBuf byte of its number
            std::ranges::copy(chunk.bytes, window.state().config.dataBuf.begin() + chunk.address);
    // Reached only after a send attempt, so nothing is reported while sending is off.
    window.finishPartialWrite(sent);
    return sent.ok();
}

void takeCpiChange(tarvik::ui::PageHost& window, const CpiChange& change)
{
    window.state().cpi = change.state;
    sendWrites(window, change.writes);
}

void takeColourChange(tarvik::ui::PageHost& window, const ColourChange& change)
{
    window.state().config.dataBuf = change.dataBuf;
    sendWrites(window, change.writes);
}

void takeRateChange(tarvik::ui::PageHost& window, const RateChange& change)
{
    shell::ShellState& state = window.state();
    state.cpi = change.state;
    state.config.dataBuf = change.dataBuf;
    // Decided before the writes. Once decided, the restart happens even if a write failed.
    const bool restart = change.restart && sending(window);
    sendWrites(window, change.writes);
    if (restart)
        (void)window.ResetAndReconnect({window.text("Str114"), {}});
}

void takeLedChange(tarvik::ui::PageHost& window, const LedChange& change)
{
    shell::ShellState& state = window.state();
    state.led = change.controls;
    state.config.dataBuf = change.dataBuf;
    // Profiles go out only when every register write succeeded, which also means sending held.
    if (!sendWrites(window, change.writes) || !change.writeProfiles)
        return;
    window.finishPartialWrite(config::WriteProfiles(window.protocol(), *state.deviceStorageKind, state.config,
                                                    state.stagedExtended, false));
}

} // namespace tarvik::sensor::ui
