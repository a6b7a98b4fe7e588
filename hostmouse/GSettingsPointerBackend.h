#pragma once
// Pointer settings of GNOME and other GSettings desktops (org.gnome.desktop.peripherals.mouse):
// "speed" = (pointer speed - 10) / 10, read back to the nearest step; "accel-profile" "adaptive"
// for precision on and "flat" for off ("default" reads as not set); "double-click" in
// milliseconds. The wheel lines have no key there and go to the program's own file.

#include "hostmouse/PointerBackend.h"

namespace tarvik::hostmouse {

// Nothing when the schema is not installed or GSettings would keep changes only in memory.
std::unique_ptr<PointerBackend> makeGSettingsBackend(std::filesystem::path ownFile);

// The GSettings "speed" of a pointer speed 1..20, and the pointer speed of the table nearest to a
// "speed" value.
double gsettingsSpeedOf(int sensitivity);
int sensitivityOfGSettingsSpeed(double speed);

} // namespace tarvik::hostmouse
