#pragma once
// Qt key events to the HID usage of the key's position. The native scan code gives the position
// (X11 and Wayland: the XKB keycode); without one the typed symbol is mapped to the Windows virtual
// key that `KeyIndex` is keyed by.

#include <QtCore/QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <string_view>

class QKeyEvent;

namespace tarvik::buttons {

// What the native fields of a key event hold on the platform that delivered it.
enum class KeyEventSource {
    Windows, // native scan code = set 1 scan code (+ 0x100 for E0 keys), native virtual key = the
             // Windows virtual key
    Xkb,     // X11 and Wayland: native scan code = XKB keycode, native virtual key = XKB keysym
    QtOnly,  // offscreen and other platforms: Qt::Key and the keypad flag, and the scan code of a
             // synthetic event made with one (taken as an XKB keycode)
};
// By `QGuiApplication::platformName()`: "windows", "xcb", "wayland" (and its variants).
KeyEventSource keyEventSourceFor(std::string_view platformName);

struct KeyEventFields
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    std::uint32_t nativeVirtualKey = 0;
    std::uint32_t nativeScanCode = 0;
};

// The usage of a key event: by the scan code's position where the platform gives one that the
// position tables know; else by the Windows virtual key of the symbol (`KeyUsage` of its
// `KeyIndexOf`). That is the native key where it tells more than Qt::Key (left and right Windows
// key, numeric pad), else Qt::Key with shifted symbols read as the US-layout key that types them.
// 0 for a key without a usage (it shows as "None").
std::uint8_t keyUsage(const KeyEventFields& event, KeyEventSource source);
// The same for a key event of the running application. A key found by its position and pressed
// without modifiers also teaches `typedText` what it types.
std::uint8_t keyUsage(const QKeyEvent& event);

// What the key at `usage` typed in this run on this machine's layout, as learnt from its key
// events: one character, the Latin letters in upper case ("Z" for the German key at Y), others as
// typed ("è" for the French key at 7). Empty while no such event was seen.
QString typedText(std::uint8_t usage);

} // namespace tarvik::buttons
