#include "macros/MacroRecorder.h"

#include "buttons/KeyIndex.h"

#include <algorithm>
#include <limits>

namespace tarvik::macros {

namespace {

constexpr std::size_t kButtonStepBytes = 1;
constexpr std::size_t kKeyStepBytes = 2;
constexpr std::size_t kDelayStepBytes = 3;
// Room a press keeps free for its release: the release, and its delay when delays are recorded.
constexpr std::size_t kPressReserveNoDelay = 4;
constexpr std::size_t kPressReserveWithDelay = 10;
// Recording stops this many bytes short of the slot.
constexpr std::size_t kSlotMargin = 2;

// The key step line of a key by its usage, or nothing for a key without a name. The modifier keys
// (usages 0xE0 to 0xE7) go by their bit of the modifier byte, every other key by its usage.
std::optional<std::string> keyStepLine(std::uint8_t usage, bool press)
{
    constexpr std::uint8_t kFirstModifierUsage = 0xE0;
    if (usage >= kFirstModifierUsage) {
        const auto bit = static_cast<std::uint8_t>(1u << (usage - kFirstModifierUsage));
        const auto modifier = std::ranges::find(modifiers(), bit, &Modifier::bit);
        return modifier == modifiers().end() ? std::nullopt : std::optional(modifierLine(*modifier, press));
    }
    const std::string_view name = buttons::KeyNameOfUsage(usage);
    if (usage == 0 || name.empty())
        return std::nullopt;
    return keyLine(name, usage, press);
}

std::size_t encodedSteps(std::span<const std::string> lines)
{
    const auto code = encodeMacro(lines, std::numeric_limits<std::size_t>::max());
    return code ? code->size() - 1 : 0;
}

} // namespace

std::string keyTableName(std::uint8_t usage) { return std::string(buttons::KeyNameOfUsage(usage)); }

MacroRecorder::MacroRecorder(RecorderSettings settings)
    : MacroRecorder(settings, {delayModeLine(settings.mode, settings.fixedDelay)}, 1)
{
}

MacroRecorder::MacroRecorder(RecorderSettings settings, std::vector<std::string> lines, std::size_t insertAt)
    : m_settings(settings), m_lines(std::move(lines)), m_insertAt(insertAt),
      m_capacity(settings.slotSize > kSlotMargin ? settings.slotSize - kSlotMargin : 0)
{
    if (m_lines.empty())
        m_lines.push_back(delayModeLine(settings.mode, settings.fixedDelay));
    m_insertAt = std::clamp<std::size_t>(m_insertAt, 1, m_lines.size());
    m_used = encodedSteps(m_lines);
}

bool MacroRecorder::pressFits() const
{
    const std::size_t reserve =
        m_settings.mode == DelayMode::None ? kPressReserveNoDelay : kPressReserveWithDelay;
    return m_capacity > reserve && m_capacity - reserve > m_used;
}

void MacroRecorder::add(std::string line)
{
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(m_insertAt), std::move(line));
    m_last = m_insertAt;
    ++m_insertAt;
}

bool MacroRecorder::record(const std::string& line, std::size_t stepBytes, std::uint64_t nowMs)
{
    std::optional<std::uint16_t> delay;
    if (m_lastEvent && m_settings.mode != DelayMode::None)
        delay = m_settings.mode == DelayMode::Fixed
                    ? m_settings.fixedDelay
                    : static_cast<std::uint16_t>(std::min<std::uint64_t>(nowMs - *m_lastEvent, kMaxDelay));
    const std::size_t bytes = stepBytes + (delay ? kDelayStepBytes : 0);
    if (m_used + bytes > m_capacity) {
        m_stop = true;
        return false;
    }
    if (m_settings.mode != DelayMode::None)
        m_lastEvent = nowMs;
    if (delay)
        add(delayLine(*delay));
    add(line);
    m_used += bytes;
    if (m_used >= m_capacity)
        m_stop = true;
    return true;
}

void MacroRecorder::keyDown(std::uint8_t usage, std::uint64_t nowMs)
{
    if (!m_settings.keys || m_stop)
        return;
    const auto line = keyStepLine(usage, true);
    if (!line)
        return;
    // A key already held (its auto-repeat) is not pressed again.
    if (usage == m_lastKey && m_held != 0)
        return;
    m_lastKey = usage;
    ++m_held;
    if (!pressFits()) {
        m_pressRefused = true;
        m_stop = true;
        return;
    }
    record(*line, kKeyStepBytes, nowMs);
}

void MacroRecorder::keyUp(std::uint8_t usage, std::uint64_t nowMs)
{
    if (!m_settings.keys || m_stop)
        return;
    const auto line = keyStepLine(usage, false);
    if (!line)
        return;
    m_lastKey = usage;
    m_held = std::max(0, m_held - 1);
    if (!m_pressRefused)
        record(*line, kKeyStepBytes, nowMs);
}

void MacroRecorder::mouseButton(MouseButtonId button, bool down, std::uint64_t nowMs)
{
    if (m_stop || (button != MouseButtonId::Left && !m_settings.otherButtons))
        return;
    // A button step is recorded when it fits; the recording stops when the macro is full.
    record(mouseButtonLine(mouseButtons()[static_cast<std::size_t>(button)], down), kButtonStepBytes, nowMs);
}

} // namespace tarvik::macros
