#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>
#include <vector>

// The INI-style text of the layout resources ("org" with the program options, "org1" to "org3" with
// one window layout each). Plain 8-bit text with CR LF or LF line ends; every line is trimmed of
// surrounding blanks; empty lines, lines starting with ";" and lines starting with "//" are ignored;
// "[name]" opens a section; any other line is key=value with the blanks around "=" removed. Keys and
// section names are compared without regard to letter case.
namespace tarvik::skin {

// One key=value line of a section.
struct LayoutEntry
{
    std::string key;   // as written
    std::string value; // as written, without surrounding blanks
    int line = 0;      // 1-based
};

// The entries of one section of a layout text.
class LayoutSection
{
public:
    // The entries of section "[<resourceName>]" of `text`. Fails (Blame::File) naming the resource and
    // the line on a line that is neither a comment, a section nor key=value, on an empty key, on a key
    // that appears twice in the section, and when the section is absent. Lines of other sections are
    // checked for form but not kept.
    [[nodiscard]] static Result<LayoutSection> parse(std::string_view resourceName, std::string_view text);

    // The entry of `key` in any letter case, or null.
    const LayoutEntry* find(std::string_view key) const;

    // The value of `key` as text (may be empty). Fails (Blame::File) when the key is missing.
    [[nodiscard]] Result<std::string> text(std::string_view key) const;

    // The value of `key` as a decimal integer (an optional sign and digits, in the range of int).
    // Fails (Blame::File) when the key is missing or its value is not such an integer, naming the
    // resource, the key and the line.
    [[nodiscard]] Result<int> integer(std::string_view key) const;

    const std::string& resourceName() const { return m_resourceName; }

private:
    std::string m_resourceName;
    std::vector<LayoutEntry> m_entries;
};

} // namespace tarvik::skin
