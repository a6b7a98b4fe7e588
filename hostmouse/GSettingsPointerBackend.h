#pragma once
// Pointer settings of GNOME and other GSettings desktops (org.gnome.desktop.peripherals.mouse):
// "speed" = the libinput speed of the pointer speed, read back to the nearest step; "accel-profile" "adaptive"
// for precision on and "flat" for off ("default" reads as not set); "double-click" in
// milliseconds. The wheel lines have no key there and go to the program's own file.

#include "hostmouse/PointerBackend.h"

namespace tarvik::hostmouse {

// Nothing when the schema is not installed or GSettings would keep changes only in memory.
std::unique_ptr<PointerBackend> makeGSettingsBackend(std::filesystem::path ownFile);

} // namespace tarvik::hostmouse
