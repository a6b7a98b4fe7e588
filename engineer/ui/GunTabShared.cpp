/*
 * Builds the display context that the gun tab's panels hand to the button code, stores and sends
 * code changes, and creates the tab's groups, labels and lists. Every code change goes through
 * commit. The new DataBuf goes into the window's state and the code texts are redrawn. The writes
 * go to the device when a storage kind is known and no refresh is running. The whole UI is then
 * redrawn with the refreshing flag raised, so handlers fired by that redraw do not send again.
 */
#include "engineer/ui/GunTabShared.h"

#include "window/ui/PageHost.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonTransfer.h"
#include "transfer/ConfigTransfer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

buttons::DisplayContext GunTabShared::context(PageHost& window) const
{
    const shell::ShellState& state = window.state();
    // An absent fire macro file reaches the context as nullopt rather than as an empty span.
    std::optional<std::span<const config::ButtonCode>> fireMacroFile;
    if (state.fireMacroFile)
        fireMacroFile = *state.fireMacroFile;
    return {window.language(), buttons::fireKeySettings(state.config.dataBuf), fireMacroFile, macros,
            state.deviceStorageKind};
}

void GunTabShared::commit(PageHost& window, const config::DataBuf& dataBuf, const buttons::Writes& writes,
                          std::optional<int> comboSlot) const
{
    shell::ShellState& state = window.state();
    state.config.dataBuf = dataBuf;
    window.RefreshCodeTexts();
    // Nothing is sent while a refresh runs, when no device storage kind is known, or when there is
    // neither a combo slot nor any write. The state's DataBuf is updated above in every case.
    if (!state.refreshing && state.deviceStorageKind && (comboSlot || writes != buttons::Writes{})) {
        const config::StorageKind kind = *state.deviceStorageKind;
        // Extended writes first rebase the extended area against the staged copy. If that fails,
        // nothing more is sent and the rebase's error is shown below.
        Status sent = writes.extended ? config::RebaseExtended(window.protocol(), kind, state.config.dataBuf,
                                                               state.stagedExtended)
                                      : Status{Done{}};
        if (sent)
            sent = comboSlot ? buttons::sendComboSlot(window.protocol(), kind, state.config,
                                                      state.stagedExtended, *comboSlot, writes)
                             : buttons::sendWrites(window.protocol(), kind, state.config,
                                                   state.stagedExtended, writes);
        // A failed send is only reported as a message; the new DataBuf stays in the state.
        if (!sent)
            window.showMessage(QString::fromStdString(sent.error().message));
    }
    // Every view (the key page's switches and captions too) shows the new codes.
    if (!state.refreshing) {
        // The flag is raised around RefreshUI so that commits reached from the redraw neither send
        // nor start a nested redraw.
        state.refreshing = true;
        window.RefreshUI();
        state.refreshing = false;
    }
}

QGroupBox* addGunTabGroup(PageHost& window, QWidget* tab, const char* name, const QRect& at,
                          const HintTexts& hint)
{
    auto* group = new QGroupBox(tab);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(at);
    setGroupHint(window, group, hint);
    return group;
}

QLabel* addGunTabLabel(QWidget* parent, const char* name, const QRect& at)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    return label;
}

QComboBox* addGunTabList(QWidget* parent, const QString& name, const QStringList& items, const QRect& at)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(at);
    return list;
}

QStringList disableEnableItems() { return {QStringLiteral("Disable"), QStringLiteral("Enable")}; }

} // namespace tarvik::engineer::ui
