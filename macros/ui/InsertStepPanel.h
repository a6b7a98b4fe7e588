#pragma once
// The insert panel `Gb_Insert` over `Img_InsertBase`, shown in the delay group's place: inserts a
// delay, recorded keys, a move or a repeat start or stop before or after the selected step of the
// open library macro.
#include "window/ui/SkinWidgets.h"
#include "macros/ui/DelayModeChoices.h"
#include "macros/ui/MacroPageParts.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tarvik::macros::ui {

class MacroLibraryPanel;
class MacroRecorderPanel;
class MouseMacrosPanel;

class InsertStepPanel
{
public:
    // `reopen` shows the open library macro again as the library holds it.
    InsertStepPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                    MouseMacrosPanel& mouse, MacroRecorderPanel& recorder, std::function<void()> reopen);

    // Opens the panel on the selected step of the open library macro.
    void open();
    // Everything but what depends on the page's font, which `fitToFont` sets once the font is given.
    void applyLayout(const MacroPageStyle& style);
    void fitToFont();
    // Ends a running recording of `Btn_InsertStart`; its steps wait for OK or Cancel.
    void stopRecording();

private:
    void choiceChanged(int index);
    bool keyChoice() const;
    void setDelayMode(DelayMode mode);
    void startClicked();
    void ok();
    void cancel();
    void close();
    // The library list, `LB_MacroName`, `Btn_New` and `Btn_Start`: what opens, makes or records
    // another macro.
    void setOtherMacrosEnabled(bool enabled);
    void setRecordingShown(bool recording);

    MacroPageShared& m_shared;
    MacroLibraryPanel& m_library;
    MouseMacrosPanel& m_mouse;
    MacroRecorderPanel& m_recorder;
    std::function<void()> m_reopen;
    QLabel* m_base;
    QWidget* m_group;
    QComboBox* m_choice;
    QLineEdit* m_delay = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_repeat = nullptr;
    std::optional<DelayModeChoices> m_modes;
    tarvik::ui::PictureButton m_start, m_ok, m_cancel;
    QLabel* m_cover = nullptr; // `GB_Dis` over the choices while keys are recorded
    DelayMode m_mode = DelayMode::Record;
    // Restored by Cancel.
    int m_savedTop = 0;
    std::optional<std::size_t> m_savedSelection;
};

} // namespace tarvik::macros::ui
