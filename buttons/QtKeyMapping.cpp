#include "buttons/QtKeyMapping.h"

#include "buttons/EvdevKeys.h"
#include "buttons/KeyIndex.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <algorithm>
#include <array>

namespace tarvik::buttons {

namespace {

struct KeyPair
{
    std::uint32_t from;
    std::uint8_t virtualKey;
};

template <std::size_t N>
int lookUp(const std::array<KeyPair, N>& table, std::uint32_t from)
{
    const auto found = std::ranges::find(table, from, &KeyPair::from);
    return found == table.end() ? 0 : found->virtualKey;
}

// XKB keysyms whose Qt::Key does not tell the key apart: the numeric pad (with and without Num
// Lock) and the left and right Windows key. Shift, Ctrl and Alt give the plain modifier keys, as
// Windows reports them.
constexpr auto kKeysyms = std::to_array<KeyPair>({
    {0xFFB0, 0x60},           {0xFFB1, 0x61},
    {0xFFB2, 0x62},           {0xFFB3, 0x63},
    {0xFFB4, 0x64}, // KP_0 .. KP_4
    {0xFFB5, 0x65},           {0xFFB6, 0x66},
    {0xFFB7, 0x67},           {0xFFB8, 0x68},
    {0xFFB9, 0x69}, // KP_5 .. KP_9
    {0xFFAA, 0x6A},           {0xFFAB, 0x6B},
    {0xFFAC, 0x6C},           {0xFFAD, 0x6D},
    {0xFFAE, 0x6E},           {0xFFAF, 0x6F},
    {0xFF8D, 0x0D}, // KP_Enter
    {0xFF95, 0x24},           {0xFF96, 0x25},
    {0xFF97, 0x26},           {0xFF98, 0x27},
    {0xFF99, 0x28}, // KP_Home .. KP_Down
    {0xFF9A, 0x21},           {0xFF9B, 0x22},
    {0xFF9C, 0x23},           {0xFF9D, 0x0C},
    {0xFF9E, 0x2D},           {0xFF9F, 0x2E},
    {0xFFEB, kVkLeftWindows}, {0xFFEC, kVkRightWindows}, // Super_L, Super_R
    {0xFFE1, kVkShift},       {0xFFE2, kVkShift},
    {0xFFE3, kVkControl},     {0xFFE4, kVkControl},
    {0xFFE9, kVkAlt},         {0xFFEA, kVkAlt},
    {0xFE03, kVkAlt}, // Alt_L, Alt_R, ISO_Level3_Shift (AltGr)
});

// Qt::Key of a key on the numeric pad (Qt::KeypadModifier) while Num Lock is on.
constexpr auto kKeypadKeys = std::to_array<KeyPair>({
    {Qt::Key_0, 0x60},
    {Qt::Key_1, 0x61},
    {Qt::Key_2, 0x62},
    {Qt::Key_3, 0x63},
    {Qt::Key_4, 0x64},
    {Qt::Key_5, 0x65},
    {Qt::Key_6, 0x66},
    {Qt::Key_7, 0x67},
    {Qt::Key_8, 0x68},
    {Qt::Key_9, 0x69},
    {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},
    {Qt::Key_Comma, 0x6E},
    {Qt::Key_Slash, 0x6F},
});

// Every other Qt::Key with a virtual key, besides A to Z, 0 to 9 and F1 to F24, whose codes run in
// parallel. Symbols count as the key that types them on a US keyboard.
constexpr auto kQtKeys = std::to_array<KeyPair>({
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, kVkShift},
    {Qt::Key_Control, kVkControl},
    {Qt::Key_Alt, kVkAlt},
    {Qt::Key_AltGr, kVkAlt},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Super_L, kVkLeftWindows},
    {Qt::Key_Super_R, kVkRightWindows},
    {Qt::Key_Meta, kVkLeftWindows},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // Shifted digits.
    {Qt::Key_ParenRight, 0x30},
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    // OEM keys, plain and shifted.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // Browser, volume, media and launch keys.
    {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},
    {Qt::Key_Refresh, 0xA8},
    {Qt::Key_Stop, 0xA9},
    {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},
    {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5},
    {Qt::Key_Launch0, 0xB6},
    {Qt::Key_Launch1, 0xB7},
});

int fromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier))
        if (const int keypad = lookUp(kKeypadKeys, static_cast<std::uint32_t>(key)))
            return keypad;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // Qt::Key and virtual key are the ASCII code
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return lookUp(kQtKeys, static_cast<std::uint32_t>(key));
}

} // namespace

KeyEventSource keyEventSourceFor(std::string_view platformName)
{
    if (platformName == "windows")
        return KeyEventSource::Windows;
    if (platformName == "xcb" || platformName.starts_with("wayland"))
        return KeyEventSource::Xkb;
    return KeyEventSource::QtOnly;
}

std::uint8_t keyUsage(const KeyEventFields& event, KeyEventSource source)
{
    int virtualKey = 0;
    switch (source) {
    case KeyEventSource::Windows:
        if (const std::uint8_t usage = usageOfEvdevCode(evdevCodeOfWindowsScanCode(event.nativeScanCode)))
            return usage;
        if (event.nativeVirtualKey > 0 && event.nativeVirtualKey <= 0xFF)
            virtualKey = static_cast<int>(event.nativeVirtualKey);
        break;
    case KeyEventSource::Xkb:
    case KeyEventSource::QtOnly:
        if (event.nativeScanCode > kXkbKeycodeOffset)
            if (const std::uint8_t usage =
                    usageOfEvdevCode(static_cast<int>(event.nativeScanCode) - kXkbKeycodeOffset))
                return usage;
        if (source == KeyEventSource::Xkb)
            virtualKey = lookUp(kKeysyms, event.nativeVirtualKey);
        break;
    }
    if (virtualKey == 0)
        virtualKey = fromQtKey(event.key, event.modifiers);
    return KeyUsage(KeyIndexOf(virtualKey));
}

namespace {

// Usage to the character its key typed, learnt from the events of this run.
std::array<QChar, 256>& typedCharacters()
{
    static std::array<QChar, 256> typed{};
    return typed;
}

} // namespace

std::uint8_t keyUsage(const QKeyEvent& event)
{
    const KeyEventFields fields{event.key(), event.modifiers(), event.nativeVirtualKey(),
                                event.nativeScanCode()};
    const std::uint8_t usage =
        keyUsage(fields, keyEventSourceFor(QGuiApplication::platformName().toStdString()));
    const bool byPosition =
        event.nativeScanCode() > kXkbKeycodeOffset &&
        usageOfEvdevCode(static_cast<int>(event.nativeScanCode()) - kXkbKeycodeOffset) != 0;
    const QString text = event.text();
    if (byPosition && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && text.size() == 1 &&
        text[0].isPrint() && !text[0].isSpace())
        // Latin letters in upper case like the key names; any other character as typed: the
        // French key at 7 types "è", and "È" is not on that key.
        typedCharacters()[usage] = text[0].unicode() < 0x80 ? text[0].toUpper() : text[0];
    return usage;
}

QString typedText(std::uint8_t usage)
{
    const QChar typed = typedCharacters()[usage];
    return typed.isNull() ? QString() : QString(typed);
}

} // namespace tarvik::buttons
