#pragma once
// The HID usage of a key by its position on the keyboard, as the Linux kernel numbers positions
// (evdev key codes). X11 and Wayland report a key's XKB keycode, which is its evdev code + 8.

#include <cstdint>

namespace tarvik::buttons {

// XKB keycodes are evdev codes moved up by this much.
constexpr int kXkbKeycodeOffset = 8;

// The usage the mouse sends for the key at evdev code `code`: a keyboard-page usage, or for
// browser, volume and media keys the firmware's own numbers 192 to 209. 0 for a code without one.
std::uint8_t usageOfEvdevCode(int code);

// Windows reports a key's position as its scan code of set 1, with 0x100 added for the keys sent
// with the E0 prefix (Qt's native scan code there). The evdev code of that position; 0 for none.
int evdevCodeOfWindowsScanCode(std::uint32_t scanCode);

} // namespace tarvik::buttons
