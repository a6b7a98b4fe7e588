/*
 * Keeps the mouse's macro list in step with the configuration the window holds. Every read
 * rebuilds a DeviceMacros from the device image kind and the configuration pieces, so the list
 * widget itself holds only names. Adding from the library, deleting and importing all go through
 * runWrite, which pauses polling and covers the pages around the write, then joins the
 * configuration into the device image. saveToMouse also copies the new data buffer into the
 * configuration and reloads the window's controls before it refreshes the list. Errors are shown
 * through the library panel.
 */
#include "macros/ui/MouseMacrosPanel.h"

#include "window/ui/PageHost.h"
#include "common/Files.h"
#include "config/ImageReport.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroTransfer.h"
#include "macros/MouseMacroEdits.h"
#include "macros/ui/MacroLibraryPanel.h"
#include "macros/ui/StepListView.h"

#include <QListWidget>

namespace tarvik::macros::ui {

MouseMacrosPanel::MouseMacrosPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library)
    : m_shared(shared), m_library(library), m_list(makeNameList(page, QStringLiteral("LB_MacroName"))),
      m_menu(shared.window, page, "Pnl_DevMacro",
             {{"Btn_DelMacro", "Str433", [this] { deleteMacro(); }},
              {"Btn_DevExport", "Str405", [this] { exportMacros(); }}})
{
}

void MouseMacrosPanel::applyLayout(const MacroPageStyle& style)
{
    placeFromLayout(m_list, m_shared.window, "MseMacroName");
    m_list->setStyleSheet(style.list);
    m_menu.applyLayout(m_shared.window);
}

DeviceMacros MouseMacrosPanel::macros() const
{
    // Rebuilt from the current state on each call, so callers get the result of the last write
    // rather than a copy held from before it.
    const shell::ShellState& state = m_shared.window.state();
    return DeviceMacros::fromPieces(state.deviceImage.kind, state.config.pieces);
}

void MouseMacrosPanel::refresh(std::optional<std::size_t> select)
{
    // The names are refilled in device order, so row k is macro k; a select past the end is
    // ignored.
    m_list->clear();
    const DeviceMacros macros = this->macros();
    for (std::size_t k = 0; k < macros.size(); ++k)
        m_list->addItem(QString::fromStdString(macros.name(k)));
    if (select && *select < macros.size())
        m_list->setCurrentRow(static_cast<int>(*select));
}

std::optional<DecodedMacro> MouseMacrosPanel::selectedMacro() const
{
    const int row = m_list->currentRow();
    const DeviceMacros macros = this->macros();
    if (row < 0 || static_cast<std::size_t>(row) >= macros.size())
        return std::nullopt;
    const auto steps = macros.steps(static_cast<std::size_t>(row));
    // Only macros of more than one step are decoded; a macro of zero or one step counts as empty.
    if (steps.size() <= 1)
        return std::nullopt;
    return decodeMacro(steps, keyTableName);
}

void MouseMacrosPanel::addFromLibrary()
{
    const auto slot = m_library.selected();
    // Nothing happens when no library macro is selected or when the window reports the mouse as
    // not usable.
    if (!slot || !m_shared.window.usableMouse())
        return;
    const DeviceMacros macros = this->macros();
    // addToMouse takes the current macros and data buffer and returns the changed pair, or an
    // error that is shown without any write.
    const auto change =
        macros::addToMouse(macros, m_library.library(), *slot, m_shared.window.state().config.dataBuf);
    if (!change) {
        m_library.showError(change.error());
        // The list is scrolled to the end on failure just as on success.
        m_list->scrollToBottom();
        return;
    }
    saveToMouse(change->macros, change->dataBuf, std::nullopt);
    m_list->scrollToBottom();
}

void MouseMacrosPanel::deleteMacro()
{
    const int row = m_list->currentRow();
    const DeviceMacros macros = this->macros();
    if (row < 0 || static_cast<std::size_t>(row) >= macros.size() || !m_shared.window.usableMouse())
        return;
    // The shared step list is cleared before the delete so that it does not keep showing lines for
    // the removed row.
    m_shared.steps->showLines({}, std::nullopt);
    const auto change = macros::deleteFromMouse(macros, static_cast<std::size_t>(row),
                                                m_shared.window.state().config.dataBuf);
    // deleteFromMouse returns no error here; its selected index picks the row to select after the
    // refresh.
    saveToMouse(change.macros, change.dataBuf, change.selected);
}

void MouseMacrosPanel::saveToMouse(const DeviceMacros& macros, const config::DataBuf& dataBuf,
                                   std::optional<std::size_t> select)
{
    tarvik::ui::PageHost& window = m_shared.window;
    shell::ShellState& state = window.state();
    // The data buffer is assigned inside the write so that it changes while polling is stopped.
    const Status saved = runWrite([&] {
        state.config.dataBuf = dataBuf;
        return SaveMacrosToMouse(window.protocol(), macros, state.config);
    });
    // The key captions follow the moved macros.
    state.refreshing = true;
    // The refreshing flag is held true only while the controls are reloaded from the data buffer.
    window.DataBufToUI();
    state.refreshing = false;
    refresh(select);
    // The list is refreshed even when the save failed, so it shows whatever the joined device
    // image now holds.
    if (!saved)
        m_library.showError(saved.error());
}

Status MouseMacrosPanel::runWrite(const std::function<Status()>& write)
{
    tarvik::ui::PageHost& window = m_shared.window;
    shell::ShellState& state = window.state();
    // The steps before the write (timer, cover, busy) are undone in reverse order after it, so
    // polling never runs while the pages are covered or a write is under way.
    window.devTimer().stop();
    window.CoverPages();
    window.busyWindow().showBusy();
    const Status written = write();
    // JoinImage runs after every write, whether it failed or not, so the device image always
    // follows state.config.
    config::JoinImage(state.config, state.deviceImage);
    window.busyWindow().hideBusy();
    window.UncoverPages();
    window.devTimer().start();
    return written;
}

void MouseMacrosPanel::exportMacros()
{
    // The third argument is true here for a save dialog and false in importBaseMacro for an open
    // dialog.
    const auto file = askFile(&m_shared.window, QStringLiteral("SaveDialog2"), true);
    if (!file)
        return;
    const auto path = exportFileName(*file);
    // Export needs no usable mouse: it writes the macros of the current configuration to the file
    // atomically.
    if (Status written = writeFileAtomically(path, macros().exportBytes()); !written)
        m_library.showError(written.error());
}

void MouseMacrosPanel::importBaseMacro()
{
    tarvik::ui::PageHost& window = m_shared.window;
    const auto file = askFile(&window, QStringLiteral("OpenDialog2"), false);
    if (!file || !window.usableMouse())
        return;
    const config::StorageKind kind = window.state().deviceImage.kind;
    // The expected file size depends on the storage kind: the whole I2C area, or the flash names
    // area plus the slots area.
    const std::size_t size =
        kind == config::StorageKind::I2C ? kI2cAreaSize : kFlashNamesSize + kFlashSlotsSize;
    const auto bytes = readWholeFile(*file, size);
    // A failed read is shown, and nothing is written to the mouse.
    if (!bytes) {
        m_library.showError(bytes.error());
        return;
    }
    const Status written = runWrite([&] {
        // This write goes straight from the file's contents rather than through saveToMouse, so
        // the controls are not reloaded from the data buffer and only the list is refreshed.
        return WriteDeviceMacros(window.protocol(), DeviceMacros::fromExportFile(kind, *bytes),
                                 window.state().config);
    });
    refresh(std::nullopt);
    if (!written)
        m_library.showError(written.error());
}

} // namespace tarvik::macros::ui
