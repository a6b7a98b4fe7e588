/*
 * Splits a layout text into trimmed lines, checks the form of every line, and keeps the key=value
 * entries of the one section named like the resource. It then answers lookups on those entries as
 * text or as decimal integers. Lookups search the kept entries in order without regard to letter
 * case, and every error names the resource and, where one applies, the line.
 */
#include "skin/layout/LayoutText.h"

#include "common/Text.h"

#include <algorithm>
#include <charconv>

namespace tarvik::skin {

namespace {

// Space, tab, CR and the other control characters; bytes of 0x80 and above are text.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Strips bytes up to and including space from both ends, which also removes the CR of a CR LF line
// end.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string place(std::string_view resourceName, int line)
{
    return "Layout resource \"" + std::string(resourceName) + "\", line " + std::to_string(line) + ": ";
}

Error missingKey(std::string_view resourceName, std::string_view key)
{
    return fileError("Layout resource \"" + std::string(resourceName) + "\": the key \"" + std::string(key) +
                     "\" is missing.");
}

} // namespace

Result<LayoutSection> LayoutSection::parse(std::string_view resourceName, std::string_view text)
{
    LayoutSection section;
    section.m_resourceName = resourceName;
    bool inSection = false;
    bool sectionSeen = false;
    int lineNumber = 0;
    while (!text.empty()) {
        // Without a newline, find returns npos and min takes the rest of the text as the last
        // line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // end + 1 also drops the newline; on the last line end equals the size, and min keeps the
        // removal within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;

        if (line.empty() || line.starts_with(';') || line.starts_with("//"))
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // A later header for the same section reopens it, and its entries join the same list.
            inSection = equalsIgnoringCase(line.substr(1, line.size() - 2), resourceName);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        // The first "=" splits the line, so a value may itself contain "=".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return fileError(place(resourceName, lineNumber) + "\"" + std::string(line) +
                             "\" is neither key=value, a [section] nor a comment.");
        const std::string_view key = trimmed(line.substr(0, eq));
        if (key.empty())
            return fileError(place(resourceName, lineNumber) + "there is no key before \"=\".");
        if (!inSection)
            continue;
        // Duplicates are found without regard to case, so "Size_A" after "SIZE_A" fails and names
        // the earlier line.
        if (const LayoutEntry* earlier = section.find(key))
            return fileError(place(resourceName, lineNumber) + "the key \"" + std::string(key) +
                             "\" was already given on line " + std::to_string(earlier->line) + ".");
        section.m_entries.push_back(
            {std::string(key), std::string(trimmed(line.substr(eq + 1))), lineNumber});
    }
    // A section header with no entries under it still counts as present.
    if (!sectionSeen)
        return fileError("Layout resource \"" + std::string(resourceName) + "\" has no section \"[" +
                         std::string(resourceName) + "]\".");
    return section;
}

const LayoutEntry* LayoutSection::find(std::string_view key) const
{
    const auto it = std::ranges::find_if(
        m_entries, [key](const LayoutEntry& e) { return equalsIgnoringCase(e.key, key); });
    return it == m_entries.end() ? nullptr : &*it;
}

Result<std::string> LayoutSection::text(std::string_view key) const
{
    if (const LayoutEntry* entry = find(key))
        return entry->value;
    return missingKey(m_resourceName, key);
}

Result<int> LayoutSection::integer(std::string_view key) const
{
    const LayoutEntry* entry = find(key);
    if (!entry)
        return missingKey(m_resourceName, key);
    // An optional sign and decimal digits, nothing else.
    std::string_view digits = entry->value;
    // from_chars takes a leading "-" but not "+", so "+" is stripped here by hand.
    const bool plus = digits.starts_with('+');
    if (plus)
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // After a stripped "+", from_chars would read "+-5" as -5, hence the extra check. "12px" stops
    // before its end, a number beyond int reports out of range, and an empty value reads no
    // digits; each of these fails.
    if (error != std::errc() || end != digits.data() + digits.size() || (plus && digits.starts_with('-')))
        return fileError(place(m_resourceName, entry->line) + "the value \"" + entry->value + "\" of \"" +
                         entry->key + "\" is not a decimal integer.");
    return value;
}

} // namespace tarvik::skin
