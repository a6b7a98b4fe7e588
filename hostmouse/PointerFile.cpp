/*
 * Reads and writes the program's own settings text. parsePointerFile splits the text into lines,
 * keeps every "key=value" whose value is a whole decimal int, then takes the known keys into
 * PointerValues. formatPointerFile writes each present value back as one line in a fixed order, so
 * formatting and then parsing gives back the same values. FileBackend relies on this when it
 * parses the stored file, overlays the changes and formats it again.
 */
#include "hostmouse/PointerFile.h"

#include <charconv>
#include <map>

namespace tarvik::hostmouse {

namespace {

constexpr std::string_view kSensitivity = "MouseSensitivity";
constexpr std::string_view kSpeed = "MouseSpeed";
constexpr std::string_view kThreshold1 = "MouseThreshold1";
constexpr std::string_view kThreshold2 = "MouseThreshold2";
constexpr std::string_view kDoubleClick = "DoubleClickSpeed";
constexpr std::string_view kWheelLines = "WheelScrollLines";
constexpr std::string_view kWheelBarStep = "WheelBarStep";

// Strips spaces, tabs and carriage returns from both ends, so a file with CRLF line endings parses
// the same; all-blank text gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts only text that from_chars reads completely as a decimal int, with an optional leading
// minus, so kOneScreen's -1 parses; "+3", "3x", empty text or a number out of int range give
// nothing.
std::optional<int> integer(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

PointerValues parsePointerFile(std::string_view text)
{
    // Keys are views into `text`, which outlives the map. A key seen twice keeps its last value,
    // and unknown keys are stored but never taken.
    std::map<std::string_view, int> found;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The rest of the text is advanced before the '=' check, so a line without '=' is simply
        // skipped; the last line needs no trailing newline.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (const auto value = integer(trimmed(line.substr(equals + 1))))
            found[trimmed(line.substr(0, equals))] = *value;
    }
    auto take = [&](std::string_view key) -> std::optional<int> {
        const auto it = found.find(key);
        return it == found.end() ? std::nullopt : std::optional<int>(it->second);
    };
    PointerValues values;
    values.sensitivity = take(kSensitivity);
    values.doubleClickMs = take(kDoubleClick);
    values.wheelLines = take(kWheelLines);
    values.wheelBarStep = take(kWheelBarStep);
    // The three precision lines count only together: "MouseSpeed=1" and "MouseThreshold1=6"
    // without "MouseThreshold2" leave the precision empty.
    const auto speed = take(kSpeed), threshold1 = take(kThreshold1), threshold2 = take(kThreshold2);
    if (speed && threshold1 && threshold2)
        values.precision = Precision{*speed, *threshold1, *threshold2};
    return values;
}

std::string formatPointerFile(const PointerValues& values)
{
    std::string text;
    auto line = [&](std::string_view key, const std::optional<int>& value) {
        if (value)
            text += std::string(key) + "=" + std::to_string(*value) + "\n";
    };
    line(kSensitivity, values.sensitivity);
    // Precision always goes out as all three lines, which is what the parser needs to see it
    // again.
    if (values.precision) {
        line(kSpeed, values.precision->speed);
        line(kThreshold1, values.precision->threshold1);
        line(kThreshold2, values.precision->threshold2);
    }
    line(kDoubleClick, values.doubleClickMs);
    line(kWheelLines, values.wheelLines);
    line(kWheelBarStep, values.wheelBarStep);
    return text;
}

} // namespace tarvik::hostmouse
