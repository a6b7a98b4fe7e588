#pragma once
// Qt key events to the Windows virtual keys that `KeyIndex` is keyed by.

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <string_view>

class QKeyEvent;

namespace tarvik::buttons {

// What the native fields of a key event hold on the platform that delivered it.
enum class KeyEventSource {
    Windows, // native virtual key = the Windows virtual key itself
    Xkb,     // X11 and Wayland: native virtual key = XKB keysym
    QtOnly,  // no native fields (offscreen and other platforms): Qt::Key and the keypad flag only
};
// By `QGuiApplication::platformName()`: "windows", "xcb", "wayland" (and its variants).
KeyEventSource keyEventSourceFor(std::string_view platformName);

struct KeyEventFields
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    std::uint32_t nativeVirtualKey = 0;
};

// The Windows virtual key of a key press: the native key where it tells more than Qt::Key (left
// and right Windows key, numeric pad), else Qt::Key with shifted symbols read as the US-layout
// key that types them. 0 for a key without a virtual key (it shows as "None").
int windowsVirtualKey(const KeyEventFields& event, KeyEventSource source);
// The same for a key event of the running application.
int windowsVirtualKey(const QKeyEvent& event);

} // namespace tarvik::buttons
