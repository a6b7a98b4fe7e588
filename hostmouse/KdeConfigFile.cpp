#include "hostmouse/KdeConfigFile.h"

#include <vector>

namespace tarvik::hostmouse {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One line of the text: where it starts and ends (without its '\n').
struct Line
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<Line> linesOf(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        const auto newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        lines.push_back({begin, end});
        begin = end + 1;
    }
    return lines;
}

bool isHeader(std::string_view line) { return trimmed(line).starts_with('['); }

bool isEntry(std::string_view line)
{
    const auto text = trimmed(line);
    return !text.empty() && !text.starts_with('#') && !text.starts_with('[') &&
           text.find('=') != std::string_view::npos;
}

std::string_view entryKey(std::string_view line) { return trimmed(line.substr(0, line.find('='))); }

// Where the group's entries are: the lines after its header up to the next header. The last group
// of that name counts, as it does for KDE's reader.
struct GroupSpan
{
    std::size_t first = 0; // the line after the header
    std::size_t last = 0;  // one past the group's last line
};

std::optional<GroupSpan> findGroup(std::string_view text, const std::vector<Line>& lines, std::string_view group)
{
    const std::string header = "[" + std::string(group) + "]";
    std::optional<GroupSpan> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (!isHeader(line))
            continue;
        if (found && found->last == 0)
            found->last = i;
        if (trimmed(line) == header)
            found = GroupSpan{i + 1, 0};
    }
    if (found && found->last == 0)
        found->last = lines.size();
    return found;
}

std::string_view lineText(std::string_view text, const Line& line)
{
    return text.substr(line.begin, line.end - line.begin);
}

} // namespace

std::optional<std::string> kdeConfigValue(std::string_view text, std::string_view group, std::string_view key)
{
    const auto lines = linesOf(text);
    const auto span = findGroup(text, lines, group);
    if (!span)
        return std::nullopt;
    std::optional<std::string> value;
    for (std::size_t i = span->first; i < span->last; ++i) {
        const auto line = lineText(text, lines[i]);
        if (isEntry(line) && entryKey(line) == key)
            value = std::string(trimmed(line.substr(line.find('=') + 1)));
    }
    return value;
}

std::string withKdeConfigValue(std::string_view text, std::string_view group, std::string_view key,
                               std::string_view value)
{
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto lines = linesOf(text);
    const auto span = findGroup(text, lines, group);
    if (!span) {
        std::string result(text);
        if (!result.empty() && !result.ends_with('\n'))
            result += '\n';
        if (!result.empty())
            result += '\n';
        return result + "[" + std::string(group) + "]\n" + entry + "\n";
    }
    std::optional<std::size_t> replaced;
    std::size_t after = span->first; // the line the new entry goes before
    for (std::size_t i = span->first; i < span->last; ++i) {
        const auto line = lineText(text, lines[i]);
        if (isEntry(line) && entryKey(line) == key)
            replaced = i;
        if (!trimmed(line).empty())
            after = i + 1;
    }
    if (replaced) {
        // A line ending in "\r\n" keeps it.
        const Line& line = lines[*replaced];
        const std::size_t end = lineText(text, line).ends_with('\r') ? line.end - 1 : line.end;
        return std::string(text.substr(0, line.begin)) + entry + std::string(text.substr(end));
    }
    // Inserted at the start of line `after`; at the end of a text without a final newline one is
    // put before it.
    const std::size_t at = after < lines.size() ? lines[after].begin : text.size();
    std::string result(text.substr(0, at));
    if (!result.empty() && !result.ends_with('\n'))
        result += '\n';
    return result + entry + "\n" + std::string(text.substr(at));
}

} // namespace tarvik::hostmouse
