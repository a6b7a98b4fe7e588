#pragma once
// The macro page: the PC macro library `LB_PCMacroName` and the mouse's macros `LB_MacroName` with
// their context panels, the step list `LB_macro` of the open macro with its panel, recording with
// its three delay modes, and the insert panel `Gb_Insert`. Each is a panel of its own; the page
// opens macros from either list into the step list and opens the lists' context panels.
#include "window/ui/PageModule.h"
#include "macros/MacroCode.h"

#include <memory>
#include <optional>

class QEvent;
class QObject;

namespace tarvik::macros::ui {

struct MacroPageShared;
class InsertStepPanel;
class MacroLibraryPanel;
class MacroRecorderPanel;
class MouseMacrosPanel;
class StepEditPanel;

class MacroPageView final : public tarvik::ui::PageModule
{
public:
    MacroPageView();
    ~MacroPageView() override;

    void build(tarvik::ui::PageHost& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Macro; }
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void beforeWholeRead(tarvik::ui::PageHost& window) override;
    void deviceLost(tarvik::ui::PageHost& window) override;
    void hideMenus(tarvik::ui::PageHost& window) override;

    // The engineer's import of a whole macro area file into the mouse (`Btn_ImportBaseMacro`).
    void importBaseMacro();

private:
    void openLibraryMacro();
    void openDeviceMacro();
    // An opened macro's steps, and the delay mode (and fixed delay) it was recorded with.
    void showDecoded(DecodedMacro decoded);
    // Left presses close the menus; right presses select and open, their releases open the list's
    // context panel.
    bool listMouseEvent(QObject* watched, QEvent* event);

    std::unique_ptr<MacroPageShared> m_shared;
    std::unique_ptr<MacroLibraryPanel> m_library;
    std::unique_ptr<MouseMacrosPanel> m_mouse;
    std::unique_ptr<StepEditPanel> m_steps;
    std::unique_ptr<MacroRecorderPanel> m_recorder;
    std::unique_ptr<InsertStepPanel> m_insert;
    std::unique_ptr<QObject> m_listFilter;
};

} // namespace tarvik::macros::ui
