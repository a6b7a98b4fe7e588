#pragma once
// The recording rules: keyboard keys and mouse buttons with the time between them become step lines
// of a macro, within the room its slot leaves. Events come from whatever source the program has
// (the window's own key and mouse events); time is a monotonic millisecond count given by the
// caller, so the rules run alone in tests.

#include "macros/MacroCode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::macros {

// The key-table name of a HID keyboard usage: the `UsageNamer` that decodes macros for display.
std::string keyTableName(std::uint8_t usage);

// The five mouse buttons in the order of `mouseButtons()`.
enum class MouseButtonId { Left, Right, Middle, Forward, Backward };

struct RecorderSettings
{
    DelayMode mode = DelayMode::Record;
    std::uint16_t fixedDelay = 50;
    // The slot the macro must fit, its closing 0x00 included: 256 for library macros, 32 for fire
    // macros. Recording stops two bytes short of it.
    std::size_t slotSize = kMacroSlotSize;
    bool keys = true;         // keyboard keys are recorded (not for fire macros)
    bool otherButtons = true; // buttons other than the left one are recorded
};

class MacroRecorder
{
public:
    // A full recording: an empty step list headed by the delay-mode line.
    explicit MacroRecorder(RecorderSettings settings);
    // An insert recording into `lines` (a step list with its delay-mode line): the recorded lines
    // go in at line index `insertAt` and after each other. The room is what the encoded `lines`
    // leave in the slot.
    MacroRecorder(RecorderSettings settings, std::vector<std::string> lines, std::size_t insertAt);

    // A key went down or up; `usage` is the HID usage of its position. Keys without a name (usage
    // 0 among them) are ignored. A held key's repeated downs are one press.
    void keyDown(std::uint8_t usage, std::uint64_t nowMs);
    void keyUp(std::uint8_t usage, std::uint64_t nowMs);
    // A mouse button went down or up (the caller leaves out the click on the record button).
    void mouseButton(MouseButtonId button, bool down, std::uint64_t nowMs);

    // The recording must end now: the macro is full or a press found no room.
    bool stopRequested() const { return m_stop; }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Line index of the last recorded line (the one to select), if any.
    std::optional<std::size_t> lastLine() const { return m_last; }
    // Code bytes the steps take, the closing 0x00 not counted.
    std::size_t usedBytes() const { return m_used; }
    std::size_t capacity() const { return m_capacity; }

private:
    // Adds the delay before a step of `stepBytes`, then the step, when both fit; else stops.
    bool record(const std::string& line, std::size_t stepBytes, std::uint64_t nowMs);
    bool pressFits() const;
    void add(std::string line);

    RecorderSettings m_settings;
    std::vector<std::string> m_lines;
    std::size_t m_insertAt;
    std::optional<std::size_t> m_last;
    std::size_t m_used = 0;
    std::size_t m_capacity;
    std::optional<std::uint64_t> m_lastEvent;
    int m_lastKey = -1;
    int m_held = 0;
    bool m_pressRefused = false;
    bool m_stop = false;
};

} // namespace tarvik::macros
