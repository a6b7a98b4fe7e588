#pragma once
// Recording into the selected library macro: `Btn_Start`, the delay group `Gb_Delay` with its three
// modes and the fixed delay `Edt_Delay`, and the hint `lbl_RecordHint`.
#include "window/ui/SkinWidgets.h"
#include "macros/MacroRecorder.h"
#include "macros/ui/DelayModeChoices.h"
#include "macros/ui/MacroPageParts.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QWidget;

namespace tarvik::macros::ui {

class MacroLibraryPanel;
class MouseMacrosPanel;

class MacroRecorderPanel
{
public:
    MacroRecorderPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                       MouseMacrosPanel& mouse);

    const tarvik::ui::PictureButton& startButton() const { return m_start; }
    QWidget* delayGroup() const { return m_delayGroup; }
    void applyLayout(const MacroPageStyle& style);

    // An opened macro's delay mode (and fixed delay), which the next recording takes.
    void showDelay(DelayMode mode, std::uint16_t fixedDelay);
    // Ends a running recording of `Btn_Start` and stores what it recorded in the selected macro.
    void stop();

private:
    void startClicked();
    void start();
    void setDelayMode(DelayMode mode);
    // The recording's widgets that open, make or record another macro.
    void setOthersEnabled(bool enabled);

    MacroPageShared& m_shared;
    MacroLibraryPanel& m_library;
    MouseMacrosPanel& m_mouse;
    tarvik::ui::PictureButton m_start;
    QWidget* m_delayGroup;
    DelayModeChoices m_modes;
    QLineEdit* m_delay;
    QLabel* m_hint;
    DelayMode m_mode = DelayMode::Record;
};

} // namespace tarvik::macros::ui
