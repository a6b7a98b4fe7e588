#pragma once
// KDE's configuration files ("kcminputrc", "kdeglobals"): "[Group]" header lines, "key=value"
// lines, comments ("#") and blank lines. Values are read and set one at a time; a change leaves
// every other byte of the text as it was, so the desktop's other settings and comments stay.

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::hostmouse {

// The value of `key` in `group` (a top-level group: "Mouse", "KDE"), trimmed; nothing when the
// group or the key is missing. Keys with a locale or flags ("key[de]", "key[$i]") are other keys.
std::optional<std::string> kdeConfigValue(std::string_view text, std::string_view group, std::string_view key);

// `text` with `key` in `group` set to `value`: its line replaced when it is there, else added after
// the group's last entry, else the group added at the end.
std::string withKdeConfigValue(std::string_view text, std::string_view group, std::string_view key,
                               std::string_view value);

} // namespace tarvik::hostmouse
