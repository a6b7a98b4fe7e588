/*
 * Lists the macro library in `LB_PCMacroName` and offers its edits through the `Pnl_PCMacro` menu
 * and the `Btn_New` button. The `LibraryStore` opened in the constructor holds the library; if it
 * could not open, `m_store` stays empty and each action returns early. Each successful change goes
 * through the store, then `refresh` with the slot to select, then `librarySaved`. `showError`
 * first refreshes when the store's count of outside changes differs from the one the list last
 * showed. `commitSteps` stores the step lines of the selected slot and then shows them in the step
 * list.
 */
#include "macros/ui/MacroLibraryPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/SmallDialog.h"
#include "macros/MacroEditing.h"
#include "macros/ui/StepListView.h"

#include <QLineEdit>
#include <QListWidget>

namespace tarvik::macros::ui {

MacroLibraryPanel::MacroLibraryPanel(MacroPageShared& shared, QWidget* page, std::function<void()> addToMouse)
    : m_shared(shared), m_list(makeNameList(page, QStringLiteral("LB_PCMacroName"))),
      m_menu(shared.window, page, "Pnl_PCMacro",
             {{"Btn_NewMacro", "Str432", [this] { newMacro(); }},
              {"Btn_NewName", "Str402", [this] { renameMacro(); }},
              {"Btn_DelPCMacro", "Str433", [this] { deleteMacro(); }},
              {"Btn_ImportOne", "Str406", [this] { importOne(); }},
              {"Btn_Import", "Str407", [this] { importAll(); }},
              {"Btn_ExportOne", "Str404", [this] { exportOne(); }},
              {"Btn_Export", "Str405", [this] { exportAll(); }},
              {"Btn_AddMacro", "Str434", std::move(addToMouse)}}),
      m_new(tarvik::ui::makePictureButton(page, QStringLiteral("Btn_New"), QStringLiteral("MacroS_01")))
{
    QObject::connect(m_new.label, &tarvik::ui::HoverLabel::clicked, page, [this] { newMacro(); });
    hoverPictures(m_new, QStringLiteral("MacroS_0"));
    // The library is loaded once at start-up; its list fills at the first read of a mouse.
    const auto store = LibraryStore::open(libraryPath(shared.window.options().path));
    if (store)
        m_store.emplace(*store);
    else
        shared.window.showMessage(QString::fromStdString(store.error().message));
}

void MacroLibraryPanel::applyLayout(const MacroPageStyle& style)
{
    const tarvik::ui::PageHost& window = m_shared.window;
    placeFromLayout(m_list, window, "PCMacroName");
    m_list->setStyleSheet(style.list);
    m_new.place(window.layout().position("BtnNew").x, window.layout().position("BtnNew").y);
    m_new.label->setAlignment(Qt::AlignCenter);
    m_new.label->setStyleSheet(style.text);
    m_new.label->setText(window.text("Str432"));
    m_menu.applyLayout(window);
}

void MacroLibraryPanel::refresh(std::optional<std::size_t> select)
{
    // The list is cleared even when there is no store, so it then stays empty.
    m_list->clear();
    if (!m_store)
        return;
    // This count is what `showError` compares against to spot changes made outside the list.
    m_shownOutsideChanges = m_store->outsideChanges();
    const MacroLibrary& library = m_store->library();
    for (std::size_t slot = 0; slot < library.size(); ++slot)
        m_list->addItem(QString::fromStdString(library.name(slot)));
    // The list scrolls to the bottom first; selecting a row then brings that row into view.
    m_list->scrollToBottom();
    if (select && *select < library.size())
        m_list->setCurrentRow(static_cast<int>(*select));
    // A full library disables both ways of making a macro.
    const bool room = !library.full();
    m_new.label->setEnabled(room);
    m_menu.entry("Btn_NewMacro")->setEnabled(room);
}

std::optional<std::size_t> MacroLibraryPanel::selected() const
{
    const auto items = m_list->selectedItems();
    // Returns no slot when there is no store, so callers that get a slot may use `m_store`.
    if (items.isEmpty() || !m_store)
        return std::nullopt;
    return static_cast<std::size_t>(m_list->row(items.first()));
}

std::optional<DecodedMacro> MacroLibraryPanel::selectedMacro() const
{
    const auto slot = selected();
    if (!slot)
        return std::nullopt;
    const MacroLibrary& library = m_store->library();
    const auto length = library.codeLength(*slot);
    // A code length of 0 or 1 counts as no macro to decode.
    if (!length || *length <= 1)
        return std::nullopt;
    return decodeMacro(library.code(*slot).first(*length), keyTableName);
}

bool MacroLibraryPanel::commitSteps(std::vector<std::string> lines, std::optional<std::size_t> selected)
{
    const auto slot = this->selected();
    if (!slot)
        return false;
    // On failure the step list keeps its lines, and `false` keeps the caller's panel open.
    const auto stored = m_store->storeSteps(*slot, lines);
    if (!stored) {
        showError(stored.error());
        return false;
    }
    m_shared.steps->showLines(std::move(lines), selected);
    librarySaved();
    return true;
}

void MacroLibraryPanel::librarySaved()
{
    // The library file is written after every change without a Save button: said once a run.
    if (std::exchange(m_savingSaid, true))
        return;
    m_shared.window.showMessage(
        m_shared.window.text("Str123").arg(QString::fromStdString(m_store->file().string())));
}

void MacroLibraryPanel::showError(const Error& error)
{
    // A store changed from outside is listed again before the error is shown.
    if (m_store && m_store->outsideChanges() != m_shownOutsideChanges)
        refresh(std::nullopt);
    if (error.message.empty())
        return;
    // Refusals name a language-table text; other errors are shown as they are.
    const bool textId = error.message.size() == 6 && error.message.starts_with("Str");
    m_shared.window.showMessage(textId ? m_shared.window.text(error.message.c_str())
                                       : QString::fromStdString(error.message));
}

void MacroLibraryPanel::clearSteps() { m_shared.steps->showLines({}, std::nullopt); }

std::optional<std::string> MacroLibraryPanel::askMacroName()
{
    tarvik::ui::PageHost& window = m_shared.window;
    tarvik::ui::SmallDialog dialog(&window, QStringLiteral("TForm3"), window.layout(), window.language(),
                                   QStringLiteral("lbl_MacroName"), "Str510",
                                   QStringLiteral("Edt_MacroName"));
    dialog.edit()->setMaxLength(static_cast<int>(kMaxNameUnits));
    const auto name = dialog.ask();
    // A cancelled dialog and an empty name both give no name.
    if (!name || name->isEmpty())
        return std::nullopt;
    return name->left(static_cast<int>(kMaxNameUnits)).toStdString();
}

void MacroLibraryPanel::newMacro()
{
    if (!m_store || m_store->library().full() || m_shared.capture)
        return;
    // The steps are cleared before the dialog, so they stay cleared even if the dialog is
    // cancelled.
    clearSteps();
    const auto name = askMacroName();
    if (!name)
        return;
    const auto added = m_store->add(*name);
    if (!added) {
        showError(added.error());
        return;
    }
    // Selects the new macro's slot.
    refresh(*added);
    librarySaved();
}

void MacroLibraryPanel::renameMacro()
{
    const auto slot = selected();
    if (!slot)
        return;
    const auto name = askMacroName();
    if (!name)
        return;
    if (Status renamed = m_store->rename(*slot, *name); !renamed) {
        showError(renamed.error());
        return;
    }
    refresh(*slot);
    librarySaved();
}

void MacroLibraryPanel::deleteMacro()
{
    const auto slot = selected();
    if (!slot)
        return;
    clearSteps();
    // On success `remove` returns the slot to select next.
    const auto select = m_store->remove(*slot);
    if (!select) {
        showError(select.error());
        return;
    }
    // An emptied library selects nothing.
    refresh(m_store->library().size() > 0 ? std::optional<std::size_t>(*select) : std::nullopt);
    librarySaved();
}

void MacroLibraryPanel::importOne()
{
    // One-macro import is refused once the library reaches `kImportOneLimit` entries.
    if (!m_store || m_store->library().size() >= MacroLibrary::kImportOneLimit)
        return;
    const auto file = askFile(&m_shared.window, QStringLiteral("OpenDialog2"), false);
    if (!file)
        return;
    clearSteps();
    const auto slot = m_store->importOne(*file);
    if (!slot) {
        showError(slot.error());
        return;
    }
    refresh(*slot);
    librarySaved();
}

void MacroLibraryPanel::importAll()
{
    if (!m_store)
        return;
    const auto file = askFile(&m_shared.window, QStringLiteral("OpenDialog2"), false);
    if (!file)
        return;
    clearSteps();
    if (Status imported = m_store->importAll(*file); !imported)
        showError(imported.error());
    else
        librarySaved();
    // The list refreshes even after a failed import, which may have changed part of the library.
    refresh(std::nullopt);
}

void MacroLibraryPanel::exportOne()
{
    const auto slot = selected();
    if (!slot)
        return;
    if (const auto file = askFile(&m_shared.window, QStringLiteral("SaveDialog2"), true))
        if (auto written = m_store->exportOne(*slot, *file); !written)
            showError(written.error());
}

void MacroLibraryPanel::exportAll()
{
    if (!m_store)
        return;
    if (const auto file = askFile(&m_shared.window, QStringLiteral("SaveDialog2"), true))
        if (auto written = m_store->exportAll(*file); !written)
            showError(written.error());
}

} // namespace tarvik::macros::ui
