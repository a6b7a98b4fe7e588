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

// What X11 reports for keys of four layouts (XKB keycode = evdev code + 8, keysym, Qt::Key): the
// usage follows the position, whatever the key types.
TEST(QtKeyMapping, KeysByPositionOnEveryLayout)
{
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Case
    {
        std::string_view layout;
        KeyEventFields event;
        int usage;
    };
    const Case cases[] = {
        {"us", {Qt::Key_Z, none, 0x7A, 52}, 0x1D},
        {"us", {Qt::Key_Less, none, 0x3C, 94}, 0x64},     // ISO key left of Z
        {"us", {Qt::Key_Greater, shift, 0x3E, 94}, 0x64}, // the same key with Shift
        {"us", {Qt::Key_Exclam, shift, 0x21, 10}, 0x1E},
        {"us", {Qt::Key_F13, none, 0x1008FF81, 191}, 0x68}, // XF86Tools
        {"us", {Qt::Key_F24, none, 0xFFD5, 202}, 0x73},
        {"us", {Qt::Key_AltGr, none, 0xFE03, 108}, 0xE6},   // Right Alt
        {"us", {Qt::Key_Control, none, 0xFFE4, 105}, 0xE4}, // Right Ctrl
        {"us", {Qt::Key_Shift, none, 0xFFE2, 62}, 0xE5},    // Right Shift
        {"us", {Qt::Key_Enter, Qt::KeypadModifier, 0xFF8D, 104}, 0x58},
        {"us", {Qt::Key_Clear, Qt::KeypadModifier, 0xFF9D, 84}, 0x5D},    // keypad 5, Num Lock off
        {"us", {Qt::Key_SysReq, Qt::AltModifier, 0xFF15, 107}, 0x46},     // Alt+Print
        {"us", {Qt::Key_Cancel, Qt::ControlModifier, 0xFF6B, 127}, 0x48}, // Ctrl+Pause (Break)
        {"us", {Qt::Key_Refresh, none, 0x1008FF29, 181}, 205},
        {"us", {Qt::Key_Stop, none, 0x1008FF28, 136}, 204},
        {"us", {Qt::Key_VolumeUp, none, 0x1008FF13, 123}, 197},
        {"de", {Qt::Key_Z, none, 0x7A, 29}, 0x1C}, // the key at Y types z
        {"de", {Qt::Key_Y, none, 0x79, 52}, 0x1D},
        {"de", {Qt::Key_ssharp, none, 0xDF, 20}, 0x2D},
        {"de", {Qt::Key_Question, shift, 0x3F, 20}, 0x2D},
        {"de", {Qt::Key_Udiaeresis, none, 0xFC, 34}, 0x2F},
        {"de", {Qt::Key_Odiaeresis, none, 0xF6, 47}, 0x33},
        {"de", {Qt::Key_Adiaeresis, none, 0xE4, 48}, 0x34},
        {"de", {Qt::Key_Dead_Circumflex, none, 0xFE52, 49}, 0x35},
        {"de", {Qt::Key_Dead_Acute, none, 0xFE51, 21}, 0x2E},
        {"de", {Qt::Key_At, Qt::GroupSwitchModifier, 0x40, 24}, 0x14}, // AltGr+q
        {"de", {Qt::Key_NumberSign, none, 0x23, 51}, 0x31},
        {"fr", {Qt::Key_Ampersand, none, 0x26, 10}, 0x1E}, // digit row: & é " ' (
        {"fr", {Qt::Key_Eacute, none, 0xE9, 11}, 0x1F},
        {"fr", {Qt::Key_QuoteDbl, none, 0x22, 12}, 0x20},
        {"fr", {Qt::Key_7, shift, 0x37, 16}, 0x24},
        {"fr", {Qt::Key_A, none, 0x61, 24}, 0x14},     // AZERTY: a at Q
        {"fr", {Qt::Key_Comma, none, 0x2C, 58}, 0x10}, // , at M
        {"gb", {Qt::Key_NumberSign, none, 0x23, 51}, 0x31},
        {"gb", {Qt::Key_Backslash, none, 0x5C, 94}, 0x64},
        {"gb", {Qt::Key_At, shift, 0x40, 48}, 0x34},
        {"gb", {Qt::Key_sterling, shift, 0xA3, 12}, 0x20},
    };
    for (const Case& c : cases)
        for (KeyEventSource source : {KeyEventSource::Xkb, KeyEventSource::QtOnly})
            EXPECT_EQ(keyUsage(c.event, source), c.usage)
                << c.layout << " keycode " << c.event.nativeScanCode << " " << static_cast<int>(source);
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
        std::string_view name; // `KeyNameOfUsage` of the usage found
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
        // Windows without a scan code: the native virtual key is the answer.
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
        {{Qt::Key_Launch1, none, 0}, S::QtOnly, "None"}, // Launch_App2 sends no usage
        // A scan code without a usage falls back to the symbol.
        {{Qt::Key_A, none, 0x61, 8 + 112}, S::Xkb, "A"},
        {{Qt::Key_Eject, none, 0}, S::QtOnly, "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyNameOfUsage(keyUsage(c.event, c.source)), c.name)
            << std::hex << c.event.key << " native " << c.event.nativeVirtualKey;
}

// Windows' set 1 scan codes (0x100 for the E0 keys) give the position, whatever the key types.
TEST(QtKeyMapping, KeysByWindowsScanCode)
{
    const Qt::KeyboardModifiers none;
    struct Case
    {
        KeyEventFields event;
        int usage;
    };
    const Case cases[] = {
        {{Qt::Key_Y, none, 0x59, 0x2C}, 0x1D},        // German layout: Y at the US Z
        {{Qt::Key_A, none, 0x41, 0x10}, 0x14},        // French layout: A at the US Q
        {{Qt::Key_Less, none, 0xE2, 0x56}, 0x64},     // the ISO key
        {{Qt::Key_Return, none, 0x0D, 0x1C}, 0x28},   // Enter
        {{Qt::Key_Enter, none, 0x0D, 0x11C}, 0x58},   // keypad Enter: the same virtual key
        {{Qt::Key_Control, none, 0x11, 0x1D}, 0xE0},  // Left Ctrl
        {{Qt::Key_Control, none, 0x11, 0x11D}, 0xE4}, // Right Ctrl
        {{Qt::Key_AltGr, none, 0x12, 0x138}, 0xE6},
        {{Qt::Key_Pause, none, 0x13, 0x45}, 0x48},
        {{Qt::Key_NumLock, none, 0x90, 0x145}, 0x53},
        {{Qt::Key_Up, none, 0x26, 0x148}, 0x52},
        {{Qt::Key_Up, none, 0x26, 0x48}, 0x60}, // keypad 8 with Num Lock off
        {{Qt::Key_Meta, none, 0x5B, 0x15B}, 0xE3},
        {{Qt::Key_F13, none, 0x7C, 0x64}, 0x68},
        {{Qt::Key_VolumeUp, none, 0xAF, 0x130}, 197},
        {{Qt::Key_Meta, none, 0x5C, 0x1FF}, 0xE7}, // an unknown scan code: the virtual key
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyUsage(c.event, KeyEventSource::Windows), c.usage) << std::hex << c.event.nativeScanCode;
}

TEST(QtKeyMapping, KeyEventOfTheApplication)
{
    // Without a platform plugin the native virtual key is not trusted; a scan code set on a
    // synthetic event is.
    const QInputDevice keyboard("keyboard", 1, QInputDevice::DeviceType::Keyboard);
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 0, 0xFFB5, 0, "5", false, 1,
                          &keyboard);
    EXPECT_EQ(keyUsage(event), 0x5D);
    const QKeyEvent byPosition(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 8 + 21, 0x7A, 0, "z", false, 1,
                               &keyboard);
    EXPECT_EQ(keyUsage(byPosition), 0x1C);
}

} // namespace
} // namespace tarvik::buttons
