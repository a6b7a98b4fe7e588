#include "buttons/QtKeyMapping.h"
#include "buttons/KeyIndex.h"

#include <QtGui/QInputDevice>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

namespace tarvik::buttons {
namespace {

TEST(QtKeyMapping, PlatformNames)
{
    EXPECT_EQ(keyEventSourceFor("windows"), KeyEventSource::Windows);
    EXPECT_EQ(keyEventSourceFor("xcb"), KeyEventSource::Xkb);
    EXPECT_EQ(keyEventSourceFor("wayland"), KeyEventSource::Xkb);
    EXPECT_EQ(keyEventSourceFor("wayland-egl"), KeyEventSource::Xkb);
    EXPECT_EQ(keyEventSourceFor("offscreen"), KeyEventSource::QtOnly);
}

TEST(QtKeyMapping, KeysAsWindowsReportsThem)
{
    using S = KeyEventSource;
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    struct Case
    {
        KeyEventFields event;
        S source;
        std::string_view name; // `KeyName` of the virtual key found
    };
    const Case cases[] = {
        // X11 and Wayland: keysyms tell left from right and the numeric pad from the rest.
        {{Qt::Key_Super_R, none, 0xFFEC}, S::Xkb, "Right Windows"},
        {{Qt::Key_Meta, none, 0xFFEB}, S::Xkb, "Left Windows"},
        {{Qt::Key_Shift, none, 0xFFE2}, S::Xkb, "Shift"},
        {{Qt::Key_Control, none, 0xFFE4}, S::Xkb, "Ctrl"},
        {{Qt::Key_AltGr, none, 0xFE03}, S::Xkb, "Alt"},
        {{Qt::Key_7, keypad, 0xFFB7}, S::Xkb, "7 (numeric pad)"},
        {{Qt::Key_Comma, keypad, 0xFFAE}, S::Xkb, "Decimal (numeric pad)"},
        {{Qt::Key_Enter, keypad, 0xFF8D}, S::Xkb, "Enter"},
        {{Qt::Key_End, keypad, 0xFF9C}, S::Xkb, "End"}, // Num Lock off
        {{Qt::Key_Clear, keypad, 0xFF9D}, S::Xkb, "Clear"},
        {{Qt::Key_A, Qt::ShiftModifier, 0x41}, S::Xkb, "A"},
        {{Qt::Key_Exclam, Qt::ShiftModifier, 0x21}, S::Xkb, "1"},
        {{Qt::Key_Underscore, Qt::ShiftModifier, 0x5F}, S::Xkb, "OEM_Minus"},
        {{Qt::Key_F13, none, 0xFFCA}, S::Xkb, "F13"},
        {{Qt::Key_VolumeMute, none, 0x1008FF12}, S::Xkb, "Volume_Mute"},
        // Windows: the native virtual key is the answer.
        {{Qt::Key_Meta, none, 0x5C}, S::Windows, "Right Windows"},
        {{Qt::Key_1, keypad, 0x61}, S::Windows, "1 (numeric pad)"},
        {{Qt::Key_Shift, none, 0x10}, S::Windows, "Shift"},
        {{Qt::Key_Asterisk, none, 0}, S::Windows, "8"},
        // No native fields: Qt::Key and the keypad flag.
        {{Qt::Key_Asterisk, keypad, 0}, S::QtOnly, "Multiply (numeric pad)"},
        {{Qt::Key_Asterisk, none, 0}, S::QtOnly, "8"},
        {{Qt::Key_Minus, keypad, 0}, S::QtOnly, "Subtract (numeric pad)"},
        {{Qt::Key_Home, keypad, 0}, S::QtOnly, "Home"},
        {{Qt::Key_F24, none, 0}, S::QtOnly, "F24"},
        {{Qt::Key_BracketLeft, none, 0}, S::QtOnly, "OEM_4"},
        {{Qt::Key_Menu, none, 0}, S::QtOnly, "Applications"},
        {{Qt::Key_MediaTogglePlayPause, none, 0}, S::QtOnly, "Media_Play_Pause"},
        {{Qt::Key_Launch1, none, 0}, S::QtOnly, "Launch_App2"},
        {{Qt::Key_Eject, none, 0}, S::QtOnly, "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyName(KeyIndexOf(windowsVirtualKey(c.event, c.source))), c.name)
            << std::hex << c.event.key << " native " << c.event.nativeVirtualKey;
}

TEST(QtKeyMapping, KeyEventOfTheApplication)
{
    // Without a platform plugin the event's native fields are not trusted.
    const QInputDevice keyboard("keyboard", 1, QInputDevice::DeviceType::Keyboard);
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 0, 0xFFB5, 0, "5", false, 1,
                          &keyboard);
    EXPECT_EQ(windowsVirtualKey(event), 0x65);
}

} // namespace
} // namespace tarvik::buttons
