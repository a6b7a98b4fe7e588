#include "buttons/KeyCapture.h"

#include "buttons/ButtonCodes.h"
#include "buttons/KeyIndex.h"
#include "common/Hex.h"

namespace tarvik::buttons {

namespace {

// Left Ctrl to right Windows: the usages of the eight modifier keys.
constexpr std::uint8_t kFirstModifierUsage = 0xE0;
constexpr std::uint8_t kLastModifierUsage = 0xE7;

void appendPart(std::string& text, std::string_view part)
{
    if (!text.empty())
        text += '+';
    text += part;
}

} // namespace

void KeyCaptureDialog::keyDown(std::uint8_t usage, HeldKeys held)
{
    if (m_count == 2) {
        m_keyText.clear();
        m_usages = {};
        m_count = 0;
        showEdit();
    }
    if (usage >= kFirstModifierUsage && usage <= kLastModifierUsage)
        return;
    const std::array<bool, kModifierCount> heldInBoxOrder = {held.ctrl, held.shift, held.alt, held.win};
    for (std::size_t i = 0; i < heldInBoxOrder.size(); ++i)
        if (heldInBoxOrder[i] && !m_boxes[i])
            setModifier(static_cast<Modifier>(i), true);
    appendPart(m_keyText, KeyNameOfUsage(usage));
    m_usages[static_cast<std::size_t>(m_count)] = usage;
    ++m_count;
    showEdit();
}

void KeyCaptureDialog::setModifier(Modifier modifier, bool checked)
{
    m_boxes[static_cast<std::size_t>(modifier)] = checked;
    // The modifier text follows the boxes both ways, so that a restart after two keys shows only
    // the modifiers still checked.
    m_modifierText.clear();
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i])
            appendPart(m_modifierText, kModifierNames[i]);
    showEdit();
}

KeyCaptureDialog::Captured KeyCaptureDialog::confirm()
{
    std::uint8_t modifiers = 0;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i])
            modifiers = static_cast<std::uint8_t>(modifiers | 1u << i);
    return {m_edit, {kKeyboardClass, modifiers, m_usages[0], m_usages[1]}};
}

void KeyCaptureDialog::clear() { *this = KeyCaptureDialog{}; }

// The edit shows the modifier text, then the captured keys.
void KeyCaptureDialog::showEdit()
{
    m_edit = m_modifierText;
    if (m_count > 0)
        appendPart(m_edit, m_keyText);
}

void EditKeyDialog::keyDown(std::uint8_t usage)
{
    m_edit = std::string(KeyNameOfUsage(usage));
    m_stepText = m_edit + " CODE:" + (m_step == KeyStep::Press ? "82" : "02") + hexNumber(usage, 2);
}

void EditKeyDialog::clear()
{
    m_edit.clear();
    m_stepText.clear();
}

} // namespace tarvik::buttons
