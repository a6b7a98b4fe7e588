#pragma once
// The two key dialogs as state machines the widgets drive: the key capture dialog, which builds a
// keyboard code from up to two keys and the modifier boxes, and the edit-key dialog, which captures
// one key for a macro step. Keys arrive as the HID usages of their positions (`KeyNameOfUsage`
// names them).

#include "config/ConfigFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::buttons {

// The modifier boxes `CB_Ctrl`, `CB_Shift`, `CB_Alt`, `CB_Win`, in the order of their bits.
enum class Modifier { Ctrl, Shift, Alt, Win };
constexpr int kModifierCount = 4;
// Their captions, which are also the names a keyboard code's modifier bits show.
constexpr std::array<std::string_view, kModifierCount> kModifierNames = {"Ctrl", "Shift", "Alt", "Win"};

// Modifier keys held down when a key is pressed (either side).
struct HeldKeys
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
};

class KeyCaptureDialog
{
public:
    struct Captured
    {
        std::string text;        // what the edit showed: "Ctrl+A"
        config::ButtonCode code; // 02, modifier byte, first and second usage
    };

    // Key down in `Edt_Assembly`. A third key starts over. Modifier keys (Windows keys included)
    // are swallowed; a key pressed while modifiers are held checks their boxes and is captured.
    void keyDown(std::uint8_t usage, HeldKeys held);
    // A modifier box checked or unchecked.
    void setModifier(Modifier modifier, bool checked);
    // `IB_Confirm`: the text and code for the button; the dialog closes.
    Captured confirm();
    // `IB_Cancel`: everything back to empty, boxes unchecked.
    void clear();

    const std::string& editText() const { return m_edit; }
    bool modifierChecked(Modifier modifier) const { return m_boxes[static_cast<std::size_t>(modifier)]; }
    int keyCount() const { return m_count; }

private:
    void showEdit();

    std::array<bool, kModifierCount> m_boxes{};
    std::string m_modifierText;
    std::string m_keyText;
    std::string m_edit;
    int m_count = 0;
    std::array<std::uint8_t, 2> m_usages{};
};

// Which macro step the edit-key dialog captures a key for.
enum class KeyStep { Press, Release };

class EditKeyDialog
{
public:
    struct Captured
    {
        std::string text;     // the key's name
        std::string stepText; // "A CODE:8204"
    };

    explicit EditKeyDialog(KeyStep step) : m_step(step) {}

    // Key down in `Edt_EditKey`: every key replaces the previous one; none is swallowed.
    void keyDown(std::uint8_t usage);
    Captured confirm() const { return {m_edit, m_stepText}; }
    void clear();

    const std::string& editText() const { return m_edit; }
    const std::string& stepText() const { return m_stepText; }

private:
    KeyStep m_step;
    std::string m_edit;
    std::string m_stepText;
};

} // namespace tarvik::buttons
