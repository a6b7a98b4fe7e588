#pragma once
// How every view of the CPI and lighting settings (the skinned pages and the engineer page's
// groups) takes a change: into the one shared state (`ShellState::cpi`, `ShellState::led`,
// `DataBuf`), then to the mouse unless the screen is being filled. The views draw the answer.
#include "sensor/Cpi.h"
#include "sensor/Led.h"

#include <span>

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

// Changes reach the mouse only when one is read and the screen is not being filled from DataBuf.
[[nodiscard]] bool sending(tarvik::ui::PageHost& window);
// Register writes in order, taken into DataBuf once they landed; a failure is reported
// (`PageHost::finishPartialWrite`). False when nothing was sent or a write failed.
bool sendWrites(tarvik::ui::PageHost& window, std::span<const config::RegisterChunk> writes);

// A CPI level, count or current-level change.
void takeCpiChange(tarvik::ui::PageHost& window, const CpiChange& change);
// A CPI level colour change (DataBuf takes it).
void takeColourChange(tarvik::ui::PageHost& window, const ColourChange& change);
// A report-rate change (DataBuf byte 4 takes it); a rate new to the mouse then restarts it, which
// reads it again.
void takeRateChange(tarvik::ui::PageHost& window, const RateChange& change);
// An LED change, with the Profile sections when it asks for them. The built-in defaults of an LED
// type change are left to the caller, after it has drawn the change.
void takeLedChange(tarvik::ui::PageHost& window, const LedChange& change);

} // namespace tarvik::sensor::ui
