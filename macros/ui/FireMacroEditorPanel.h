#pragma once
// The gun page's hidden mode: the named fire macros `LB_FireMacroName`, the open one's steps
// `LB_FireMacro` with their context panels, and recording the left button into it with the delay
// group `GB_FireDelay`; the insert panel edits its steps. Changes stay in memory until Confirm.
#include "window/ui/SkinWidgets.h"
#include "macros/ui/GunPageParts.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

class FireInsertPanel;
class GunParametersPanel;
class RecordingCapture;
class StepListView;

class FireMacroEditorPanel
{
public:
    // Built hidden; the window's navigation shows the hidden mode.
    FireMacroEditorPanel(tarvik::ui::PageHost& window, QWidget* page, GunParametersPanel& parameters);
    ~FireMacroEditorPanel();

    void applyLayout(const GunPageStyle& style);
    void hideMenus();
    // The named fire macros in `LB_FireMacroName`, and the open one's steps in `LB_FireMacro`.
    void showFireMacros();
    // The open fire macro as stored, item `selected` selected, and the parameter boxes after it.
    void showEdited(std::optional<std::size_t> selected);
    void stopRecording();
    // Hides the insert panel and gives the list and the start button back.
    void closeInsertPanel();

    bool recording() const { return m_capture != nullptr; }
    int openSlot() const { return m_openSlot; }
    StepListView* steps() const { return m_steps; }
    // While the insert panel is shown, the list and the start button are disabled and the delay
    // group gives it its place; afterwards the group comes back unless the hidden mode was left.
    void setInsertPanelShown(bool shown);

    // `LB_FireMacroName` row `row` opens its fire macro in `LB_FireMacro`.
    void LB_FireMacroNameClick(int row);
    // `Btn_FireStart` starts a recording of the left button into the open fire macro, or stops it
    // and stores what was recorded.
    void Btn_FireStartClick();
    // The context panels: rename the open fire macro (`Btn_NewFireName`), delete the selected step
    // (`Btn_FireDel`) or open the insert panel on it (`Btn_FireInsert`).
    void Btn_NewFireNameClick();
    void Btn_FireDelClick();
    void Btn_FireInsertClick();

private:
    // An edited step list into the open fire macro (refused when it would not fit its slot).
    void storeSteps(const std::vector<std::string>& lines, std::optional<std::size_t> selected);

    tarvik::ui::PageHost& m_window;
    GunParametersPanel& m_parameters;
    tarvik::ui::PictureButton m_start;
    QListWidget* m_names = nullptr;
    StepListView* m_steps = nullptr;
    QWidget* m_delayGroup = nullptr;
    QComboBox* m_delayMode = nullptr;
    QLineEdit* m_delay = nullptr;
    std::unique_ptr<RecordingCapture> m_capture;
    QWidget* m_namePanel = nullptr; // `Pnl_DevFireMacro`
    QWidget* m_stepPanel = nullptr; // `Pnl_DevFireContent`
    std::unique_ptr<FireInsertPanel> m_insert;
    std::vector<int> m_listedSlots; // fire macro of each `LB_FireMacroName` row
    int m_openSlot = 0;             // the fire macro in `LB_FireMacro`; 0 for none
};

} // namespace tarvik::macros::ui
