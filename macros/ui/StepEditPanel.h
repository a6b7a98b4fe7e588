#pragma once
// The open macro's step list `LB_macro` with its panel `Pnl_DevContent`: edits or deletes the
// selected step of a library macro, or opens the insert panel on it.
#include "macros/ui/MacroPageParts.h"

#include <functional>

class QWidget;

namespace tarvik::macros::ui {

class MacroLibraryPanel;

class StepEditPanel
{
public:
    // Makes `LB_macro`, which `shared.steps` then names; `openInsert` runs the panel's Insert entry.
    StepEditPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                  std::function<void()> openInsert);

    ContextPanel& menu() { return m_menu; }
    void applyLayout(const MacroPageStyle& style);

private:
    void editStep();
    void deleteSelectedStep();

    MacroPageShared& m_shared;
    MacroLibraryPanel& m_library;
    StepListView* m_list;
    ContextPanel m_menu;
};

} // namespace tarvik::macros::ui
