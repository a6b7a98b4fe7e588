// KDE's configuration text: one value read or set, every other byte kept.
#include "hostmouse/KdeConfigFile.h"

#include <gtest/gtest.h>

namespace tarvik::hostmouse {
namespace {

// A file as the desktop leaves it: comments, other groups, a nested group of the same name, a
// key with flags, spaces around "=".
constexpr std::string_view kInput = "# the desktop's own\n"
                                    "[Keyboard]\n"
                                    "RepeatDelay=600\n"
                                    "\n"
                                    "[Mouse]\n"
                                    "cursorTheme=breeze_cursors\n"
                                    "XLbInptPointerAcceleration = 0.2\n"
                                    "Flat[$i]=true\n"
                                    "\n"
                                    "[Mouse][Extra]\n"
                                    "Flat=false\n";

// Reads only the named group's own entries; keys with flags and nested groups of the same name do
// not match.
TEST(KdeConfigFile, ReadsTheValueOfTheGroupNamed)
{
    // Spaces around "=" are not part of the value.
    EXPECT_EQ(kdeConfigValue(kInput, "Mouse", "XLbInptPointerAcceleration"), "0.2");
    EXPECT_EQ(kdeConfigValue(kInput, "Keyboard", "RepeatDelay"), "600");
    EXPECT_EQ(kdeConfigValue(kInput, "Mouse", "Flat"), std::nullopt); // [$i] is another key, [Mouse][Extra] another group
    EXPECT_EQ(kdeConfigValue(kInput, "Mouse", "RepeatDelay"), std::nullopt);
    EXPECT_EQ(kdeConfigValue(kInput, "Touchpad", "RepeatDelay"), std::nullopt);
    // With CRLF endings the '\r' is not part of the value.
    EXPECT_EQ(kdeConfigValue("[KDE]\r\nWheelScrollLines=5\r\n", "KDE", "WheelScrollLines"), "5");
}

TEST(KdeConfigFile, SettingAValueChangesOnlyItsLine)
{
    struct Case
    {
        const char* what;
        std::string_view text;
        std::string_view group;
        std::string_view key;
        std::string_view expected;
    };
    // Replacing a line writes it as key=V, dropping the spaces around "=". A missing key goes
    // after the group's last entry, ahead of the blank line before the next group. A missing group
    // is appended after a blank line, except in an empty file. An empty group takes the key right
    // under its header. A text without a final newline gets one before the new line, and CRLF
    // lines keep their endings.
    const Case cases[] = {
        {"replaced in place", kInput, "Mouse", "XLbInptPointerAcceleration",
         "# the desktop's own\n[Keyboard]\nRepeatDelay=600\n\n[Mouse]\ncursorTheme=breeze_cursors\n"
         "XLbInptPointerAcceleration=V\nFlat[$i]=true\n\n[Mouse][Extra]\nFlat=false\n"},
        {"added after the group's last entry", kInput, "Mouse", "Flat",
         "# the desktop's own\n[Keyboard]\nRepeatDelay=600\n\n[Mouse]\ncursorTheme=breeze_cursors\n"
         "XLbInptPointerAcceleration = 0.2\nFlat[$i]=true\nFlat=V\n\n[Mouse][Extra]\nFlat=false\n"},
        {"a new group at the end", kInput, "KDE", "WheelScrollLines",
         "# the desktop's own\n[Keyboard]\nRepeatDelay=600\n\n[Mouse]\ncursorTheme=breeze_cursors\n"
         "XLbInptPointerAcceleration = 0.2\nFlat[$i]=true\n\n[Mouse][Extra]\nFlat=false\n\n[KDE]\nWheelScrollLines=V\n"},
        {"an empty file", "", "KDE", "WheelScrollLines", "[KDE]\nWheelScrollLines=V\n"},
        {"no final newline", "[KDE]\nA=1", "KDE", "B", "[KDE]\nA=1\nB=V\n"},
        {"no final newline, new group", "[General]\nA=1", "KDE", "B", "[General]\nA=1\n\n[KDE]\nB=V\n"},
        {"an empty group", "[KDE]\n[WM]\nA=1\n", "KDE", "B", "[KDE]\nB=V\n[WM]\nA=1\n"},
        {"CRLF lines stay", "[KDE]\r\nB=1\r\nC=2\r\n", "KDE", "B", "[KDE]\r\nB=V\r\nC=2\r\n"},
    };
    // "V" marks the new value, so each expected text shows exactly where the line went.
    for (const auto& c : cases)
        EXPECT_EQ(withKdeConfigValue(c.text, c.group, c.key, "V"), c.expected) << c.what;
}

} // namespace
} // namespace tarvik::hostmouse
