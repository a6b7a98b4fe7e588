#pragma once
// The mouse's macros: the list `LB_MacroName` with its panel `Pnl_DevMacro`; adds library macros to
// the mouse, deletes and exports them, and imports a whole macro area for the engineer.
#include "common/Result.h"
#include "config/ImageLayout.h"
#include "macros/DeviceMacros.h"
#include "macros/MacroCode.h"
#include "macros/ui/MacroPageParts.h"

#include <functional>
#include <optional>

class QListWidget;
class QWidget;

namespace tarvik::macros::ui {

class MacroLibraryPanel;

class MouseMacrosPanel
{
public:
    MouseMacrosPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library);

    QListWidget* list() const { return m_list; }
    ContextPanel& menu() { return m_menu; }
    void applyLayout(const MacroPageStyle& style);

    void refresh(std::optional<std::size_t> select);
    // The selected macro's steps and delay mode, nothing for none or an empty one.
    std::optional<DecodedMacro> selectedMacro() const;
    // Adds the selected library macro to the mouse.
    void addFromLibrary();
    // The engineer's import of a whole macro area file into the mouse (`Btn_ImportBaseMacro`).
    void importBaseMacro();

private:
    void deleteMacro();
    void exportMacros();
    // Saves the changed device macros and buttons to the mouse and shows them.
    void saveToMouse(const DeviceMacros& macros, const config::DataBuf& dataBuf,
                     std::optional<std::size_t> select);
    // Runs a write to the mouse with the polling stopped, the pages covered and the busy window
    // shown; the memory image follows the written configuration.
    Status runWrite(const std::function<Status()>& write);
    DeviceMacros macros() const;

    MacroPageShared& m_shared;
    MacroLibraryPanel& m_library;
    QListWidget* m_list;
    ContextPanel m_menu;
};

} // namespace tarvik::macros::ui
