#pragma once
// The PC's macro library: the list `LB_PCMacroName` with its panel `Pnl_PCMacro` and `Btn_New`,
// over the library file, which each change writes at once.
#include "window/ui/SkinWidgets.h"
#include "common/Result.h"
#include "macros/MacroCode.h"
#include "macros/MacroLibrary.h"
#include "macros/ui/MacroPageParts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QWidget;

namespace tarvik::macros::ui {

class MacroLibraryPanel
{
public:
    // `addToMouse` runs the panel's "Add to mouse" entry. Loads the library; a library that cannot be
    // read is said, and the page works without one.
    MacroLibraryPanel(MacroPageShared& shared, QWidget* page, std::function<void()> addToMouse);

    QListWidget* list() const { return m_list; }
    const tarvik::ui::PictureButton& newButton() const { return m_new; }
    ContextPanel& menu() { return m_menu; }
    void applyLayout(const MacroPageStyle& style);

    void refresh(std::optional<std::size_t> select);
    // The selected library macro, nothing when none is selected or there is no library.
    std::optional<std::size_t> selected() const;
    const MacroLibrary& library() const { return m_store->library(); }
    // The selected macro's steps and delay mode, nothing for none or an empty one.
    std::optional<DecodedMacro> selectedMacro() const;
    // Encodes the open step list into the selected library slot and writes the library file.
    bool commitSteps(std::vector<std::string> lines, std::optional<std::size_t> selected);
    // Says `error`; a library another program changed meanwhile is shown as the file now holds it.
    void showError(const Error& error);

private:
    // After a change of the library: says once a run that the file is saved by itself, and where.
    void librarySaved();
    void clearSteps();
    // The name dialog: a new or changed library macro name, nothing when cancelled or empty.
    std::optional<std::string> askMacroName();
    void newMacro();
    void renameMacro();
    void deleteMacro();
    void importOne();
    void importAll();
    void exportOne();
    void exportAll();

    MacroPageShared& m_shared;
    QListWidget* m_list;
    ContextPanel m_menu;
    tarvik::ui::PictureButton m_new;
    std::optional<LibraryStore> m_store;
    int m_shownOutsideChanges = 0; // the store's count when the list was last filled
    bool m_savingSaid = false;     // `librarySaved` has spoken
};

} // namespace tarvik::macros::ui
