// Page navigation, the action buttons and the hidden mode.
#include "window/ui/MainWindow.h"

#include "transfer/ImageOperations.h"
#include "window/ShellRules.h"
#include "window/ui/QtText.h"
#include "window/ui/SkinNames.h"
#include "config/FactoryImages.h"
#include "transfer/MouseStatus.h"
#include "config/ProfileFile.h"
#include "sensor/LedDefaults.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarvik::ui {

namespace {

// Controls of later pages that the hidden mode shows and hides; absent ones are skipped.
// The engineer page's tabs follow through its module (a tab is not a control that hides itself).
constexpr const char* kEngineerUnlocks[] = {"Btn_ImportBaseMacro", "Btn_ImportGunMacro", "Btn_PatchCode"};
// These two stay visible in every mode; showHiddenControls only enables them with the engineer's
// code and disables them without it.
constexpr const char* kLedModeControls[] = {"lbl_LEDMode", "cb_LEDMode"};
// The engineer page's buttons that start another transfer: no click while the built-in defaults go out.
constexpr const char* kEngineerTransferButtons[] = {
    "Btn_Main_6",  "Btn_Switch_6",        "Btn_Fixed_6",        "Btn_Adv_6",    "Btn_Breath_6",
    "Btn_Macro_6", "Btn_Update_6",        "Btn_Engineer_6",     "Btn_Default",  "Btn_Load_6",
    "Btn_Save_6",  "Btn_ImportBaseMacro", "Btn_ImportGunMacro", "Btn_PatchCode"};
// Shown or hidden only by a double click through a gate other than the key page's. They follow
// m_state.hiddenMode, not the engineer unlock.
constexpr const char* kFireRecordingControls[] = {"Btn_FireStart", "Img_FireStart", "LB_FireMacroName",
                                                  "LB_FireMacro",  "GB_FireDelay",  "Img_FireDelay"};

} // namespace

// Each bar page carries its own copy of every bar button, named by family and page number. For
// example, family Main on page 2 gives Btn_Main_2. All copies of one family are connected to the
// same handler, so the page a click comes from does not matter.
void MainWindow::connectButtons()
{
    for (int n = 1; n <= shell::kBarPageCount; ++n) {
        auto on = [&](const QString& family, auto handler) {
            connect(control<HoverLabel>(QStringLiteral("Btn_%1_%2").arg(family).arg(n)), &HoverLabel::clicked,
                    this, handler);
        };
        // Profile buttons pass 1 to 3. enterPage casts that number to a Marker, so these profile
        // numbers must equal the Keys-page marker values.
        on(QStringLiteral("Main"), [this] { profileButtonClicked(1); });
        on(QStringLiteral("Switch"), [this] { profileButtonClicked(2); });
        on(QStringLiteral("Fixed"), [this] { profileButtonClicked(3); });
        on(QStringLiteral("Adv"), [this] { pageButtonClicked(shell::Marker::Advanced); });
        on(QStringLiteral("Breath"), [this] { pageButtonClicked(shell::Marker::Breathing); });
        on(QStringLiteral("Macro"), [this] { pageButtonClicked(shell::Marker::Macro); });
        on(QStringLiteral("Update"), [this] { pageButtonClicked(shell::Marker::Update); });
        on(QStringLiteral("Engineer"), [this] { pageButtonClicked(shell::Marker::Engineer); });
        on(QStringLiteral("Save"), [this] { saveButtonClicked(); });
        on(QStringLiteral("Load"), [this] { loadButtonClicked(); });
        // Lang1 to Lang3 pass their own number to SwitchLanguage. The loop variable is captured by
        // value, since the handler runs long after the loop.
        for (int language = 1; language <= 3; ++language)
            on(QStringLiteral("Lang%1").arg(language), [this, language] { SwitchLanguage(language); });
        // Confirm1 to Confirm3 name the factory image that restoreButtonClicked writes.
        for (int image = 1; image <= 3; ++image)
            on(QStringLiteral("Confirm%1").arg(image), [this, image] { restoreButtonClicked(image); });
        on(QStringLiteral("Web"), [this] { webButtonClicked(); });
        on(QStringLiteral("Exit1"), [this] { close(); });
        on(QStringLiteral("Exit2"), [this] { close(); });
    }
}

// The guards every page button passes first: a usable mouse, and not the no-device state.
bool MainWindow::pageButtonAllowed()
{
    // Without a usable mouse the click is refused with a message. On the no-device screen it is
    // refused silently.
    if (!usableMouse()) {
        showMessage(text("Str022"));
        return false;
    }
    return !m_state.errorPageShown;
}

// Order matters here. Menus close and every bar family is drawn unselected first. Then the state
// takes the new marker, and a deferred page is built before it is shown. Once the page is fitted,
// reselectBarPictures can mark the new selection.
void MainWindow::enterPage(shell::Marker marker)
{
    HideAllMenu();
    for (const BarButton& bar : kBarButtons)
        setFamilyPicture(qs(bar.family), QStringLiteral("SetS_01"));
    m_state.errorPageShown = false;
    m_state.marker = marker;
    // Only Keys-page markers set keyProfile, and they use the marker's own number: profile 3 gives
    // keyProfile 3.
    if (shell::pageOfMarker(marker) == shell::Page::Keys)
        m_state.keyProfile = static_cast<int>(marker);
    // A marker with no page of its own opens the engineer page.
    const shell::Page shown = shell::pageOfMarker(marker).value_or(shell::Page::Engineer);
    buildPageWhenFirstOpened(shown);
    showOnlyPage(shown);
    if (marker == shell::Marker::Engineer)
        FitPagesToEngineer();
    else
        FitPagesToSkin();
    reselectBarPictures();
}

void MainWindow::profileButtonClicked(int profile)
{
    // A profile click during a refresh or a whole transfer is ignored, so no register write
    // interleaves with it.
    if (!pageButtonAllowed() || m_state.refreshing)
        return;
    enterPage(static_cast<shell::Marker>(profile));
    const auto writes = shell::profileSelectWrites(profile, m_options.beEnable);
    for (const shell::RegisterByte& write : writes)
        m_protocol.RegisterWrite(write.address, write.value);
    // The current profile byte (the last write) is kept in DataBuf too.
    m_state.config.dataBuf[writes.back().address] = writes.back().value;
    showPagePicture(m_state.marker);
    for (PageModule* module : builtModules())
        module->refresh(*this, RefreshStep::CurrentProfile);
}

// Same screen steps as profileButtonClicked, but with no guards and no register writes: the mouse
// has already changed its profile itself.
void MainWindow::showProfilePage(int profile)
{
    enterPage(static_cast<shell::Marker>(profile));
    showPagePicture(m_state.marker);
    for (PageModule* module : builtModules())
        module->refresh(*this, RefreshStep::CurrentProfile);
}

void MainWindow::RefreshCurrentProfileStatus()
{
    // The no-device screen (no mouse, or one that was not accepted) stays as it is.
    if (!m_state.deviceStorageKind || m_state.errorPageShown)
        return;
    // The profile is read from the mouse's user byte that holds profile and colour, not taken from
    // the window's state. A byte that profileOfStatus cannot map leaves the page as it is.
    const std::uint8_t status =
        config::ReadUserByte(m_protocol, *m_state.deviceStorageKind, config::kProfileAndColourOffset);
    if (const auto profile = config::profileOfStatus(status))
        showProfilePage(*profile);
}

void MainWindow::pageButtonClicked(shell::Marker marker)
{
    if (!pageButtonAllowed())
        return;
    enterPage(marker);
    showPagePicture(marker);
    // Modules are told of the marker only after the page is shown and fitted.
    for (PageModule* module : builtModules())
        module->pageShown(*this, marker);
}

void MainWindow::RefreshAPPage()
{
    // While the no-device screen is up, the key page is kept in front.
    if (m_state.errorPageShown) {
        showOnlyPage(shell::Page::Keys);
        return;
    }
    // Unlike enterPage, a marker without a page leaves the shown page unchanged.
    if (const auto shown = shell::pageOfMarker(m_state.marker))
        showOnlyPage(*shown);
}

void MainWindow::restoreButtonClicked(int image)
{
    // The pressed picture is set before the mouse check, so the press shows even when it is
    // refused.
    setFamilyPicture(QStringLiteral("Confirm%1").arg(image), QStringLiteral("BtnS_03"));
    if (!usableMouse()) {
        showMessage(text("Str022"));
        return;
    }
    // The kind the mouse reported is used first. Before any report, the kind the state expects is
    // used.
    const config::StorageKind kind = m_state.deviceStorageKind.value_or(*m_state.storageKind);
    writeWholeImageAndRestart(config::factoryImageFor(kind, image), "Str115");
}

void MainWindow::TLDefaultParameter()
{
    if (!usableMouse() || !m_state.deviceStorageKind)
        return;
    // The engineer page's transfer buttons are disabled for the whole write and restart. They are
    // enabled again whatever the outcome, since writeWholeImageAndRestart reports nothing back.
    const auto enableTransfers = [this](bool enabled) {
        for (const char* name : kEngineerTransferButtons)
            if (QWidget* button = control(QLatin1String(name)))
                button->setEnabled(enabled);
    };
    enableTransfers(false);
    writeWholeImageAndRestart(
        sensor::TLDefaultParameter(m_state.config, m_state.deviceImage, m_state.builderInputs()).image,
        "Str117");
    enableTransfers(true);
}

void MainWindow::writeWholeImageAndRestart(config::DeviceImage image, const char* doneId)
{
    // The refreshing flag and the stopped poll timer keep polling and profile clicks from sending
    // reports during the backup and the write. Every early exit below undoes both.
    m_state.refreshing = true;
    HideAllMenu();
    m_devTimer.stop();
    CoverPages();
    m_busy->showBusy();
    // The mouse's memory is kept first, so that the write can be undone.
    auto backup = session::backUpMouse(m_protocol, session::backupFolder(), std::chrono::system_clock::now());
    // When no backup can be made, the screen is restored and nothing is written.
    if (!backup) {
        m_busy->hideBusy();
        m_devTimer.start();
        m_state.refreshing = false;
        UncoverPages();
        showMessage(QString::fromStdString(backup.error().message));
        return;
    }
    // The new image is shown before it is written. After a failed write, Btn_Read replaces it with
    // what the mouse really holds.
    m_state.deviceImage = std::move(image);
    for (PageModule* module : builtModules())
        module->deviceLost(*this); // the device macro lists are filled again from the new image
    // SplitImage fills the config, and with it DataBuf, from the new image, so DataBufToUI shows
    // the image about to be written.
    config::SplitImage(m_state.deviceImage, m_state.builderInputs(), m_state.config);
    DataBufToUI();
    // Read back and written again once when a report was lost, as the command line does; a write
    // that still differs is not followed by a restart, which would find the mouse under other ids.
    const Status written = session::writeImageVerified(m_protocol, m_state.deviceImage);
    m_busy->hideBusy();
    m_devTimer.start();
    m_state.refreshing = false;
    if (!written) {
        showMessage(QString::fromStdString(written.error().message));
        Btn_Read(); // what the mouse holds now
        return;
    }
    // The written image is kept so the read after the restart can be compared with it.
    m_writtenImage = m_state.deviceImage; // compared with the read after the restart
    const QString shown = QString::fromStdString(backup->string());
    // The note carries the done text, with the backup path in place of %1, and the backup itself,
    // so offerUndo can offer to write it back.
    ResetAndReconnect({text(doneId).arg(shown), *backup});
}

void MainWindow::finishPartialWrite(const Status& written)
{
    // After a complete write, JoinImage folds the changed config into the image, so the image
    // again matches the mouse's memory.
    if (written) {
        config::JoinImage(m_state.config, m_state.deviceImage);
        return;
    }
    // The image holds the last read and the changes that landed since: the memory before this
    // change. Keeping it needs nothing from the mouse, which may be gone.
    const auto backup =
        session::writeBackup(m_state.deviceImage, session::backupFolder(), std::chrono::system_clock::now());
    // The write error and either the backup's path or the backup error are joined by a carriage
    // return into one message.
    const QString message = QString::fromStdString(written.error().shownInWindow()) + QLatin1Char('\r') +
                            (backup ? text("Str126").arg(QString::fromStdString(backup->string()))
                                    : QString::fromStdString(backup.error().message));
    const bool present = usableMouse() && m_state.deviceStorageKind;
    // Undo is offered only when a backup exists and a mouse with a known storage kind is present.
    // Otherwise the message is shown alone.
    if (!backup || !present) {
        showMessage(message);
    } else {
        // An empty font name is passed when no language table is loaded.
        const QString fontName = m_language ? QString::fromStdString(m_language->fontName()) : QString();
        if (offerChoice(this, message, fontName, text("Str119"))) {
            undoWholeWrite(*backup);
            return;
        }
    }
    // Whether or not undo was declined, a present mouse is read again so the screen shows what it
    // holds after the partial write.
    if (usableMouse())
        Btn_Read();
}

void MainWindow::saveButtonClicked()
{
    HideAllMenu();
    setFamilyPicture(QStringLiteral("Save"), QStringLiteral("SetS_03"));
    if (!usableMouse()) {
        showMessage(text("Str022"));
        return;
    }
    const QString chosen = chooseFileToSave(this, text("Str009"), QStringLiteral("*.bin"));
    if (chosen.isEmpty())
        return;
    // The mouse is read first, so the file holds its current memory rather than unsaved screen
    // edits.
    Btn_Read();
    if (!m_state.deviceStorageKind)
        return; // the mouse went away during the read
    // The message names the path actually written, which profileFileName derives from the chosen
    // one.
    const auto path = config::profileFileName(chosen.toStdString());
    if (Status saved = config::writeProfileFile(path, m_state.deviceImage); !saved)
        showMessage(QString::fromStdString(saved.error().message));
    else
        showMessage(text("Str122").arg(QString::fromStdString(path.string())));
}

void MainWindow::loadButtonClicked()
{
    HideAllMenu();
    setFamilyPicture(QStringLiteral("Load"), QStringLiteral("SetS_03"));
    if (!usableMouse() || !m_state.deviceStorageKind) {
        showMessage(text("Str022"));
        return;
    }
    // Nothing is sent to the mouse while the file is being chosen.
    m_state.refreshing = true;
    const QString chosen = chooseFileToOpen(this, text("Str010"), QStringLiteral("*.bin"));
    m_state.refreshing = false;
    if (chosen.isEmpty())
        return;
    // The file is read for the connected mouse's storage kind. A file that does not fit is
    // reported and nothing is written.
    auto image = config::readProfileFile(chosen.toStdString(), *m_state.deviceStorageKind);
    if (!image) {
        showMessage(QString::fromStdString(image.error().shownInWindow()));
        return;
    }
    writeWholeImageAndRestart(std::move(image).value(), "Str116");
}

void MainWindow::undoWholeWrite(const std::filesystem::path& backup)
{
    // The guards are checked again because the mouse may have gone between the message and the
    // click.
    if (!usableMouse() || !m_state.deviceStorageKind) {
        showMessage(text("Str022"));
        return;
    }
    auto image = config::readProfileFile(backup, *m_state.deviceStorageKind);
    if (!image) {
        showMessage(QString::fromStdString(image.error().message));
        return;
    }
    // The backup is written through writeWholeImageAndRestart, which first backs up the current
    // memory. An undo can therefore be undone in turn.
    writeWholeImageAndRestart(std::move(image).value(), "Str120");
}

void MainWindow::offerUndo(const RestartNote& note)
{
    // A note without a backup gets a plain message with no Undo choice.
    if (note.backup.empty()) {
        showMessage(note.done);
        return;
    }
    const QString fontName = m_language ? QString::fromStdString(m_language->fontName()) : QString();
    if (offerChoice(this, note.done, fontName, text("Str119")))
        undoWholeWrite(note.backup);
}

void MainWindow::webButtonClicked()
{
    // The page opens only when the option allows it and an address is configured.
    if (m_options.webEnable && !m_options.web.empty())
        QDesktopServices::openUrl(QUrl(QString::fromStdString(m_options.web)));
}

void MainWindow::setShownIfPresent(const char* name, bool shown)
{
    if (QWidget* widget = control(QLatin1String(name)))
        widget->setVisible(shown);
}

// The hidden-mode state is recorded before any control changes. Built modules are told last, so
// they see the bar's engineer buttons already shown or hidden on every bar page.
void MainWindow::showHiddenControls(bool engineerUnlocked)
{
    m_engineerUnlocked = engineerUnlocked;
    m_hiddenModeShown = engineerUnlocked;
    for (const char* name : kEngineerUnlocks)
        setShownIfPresent(name, engineerUnlocked);
    for (const char* name : kLedModeControls)
        if (QWidget* widget = control(QLatin1String(name)))
            widget->setEnabled(engineerUnlocked);
    for (int n = 1; n <= shell::kBarPageCount; ++n) {
        control<QLabel>(QStringLiteral("Img_Engineer_%1").arg(n))->setVisible(engineerUnlocked);
        control<HoverLabel>(QStringLiteral("Btn_Engineer_%1").arg(n))->setVisible(engineerUnlocked);
    }
    for (PageModule* module : builtModules())
        module->hiddenModeChanged(*this, engineerUnlocked);
}

void MainWindow::backgroundDoubleClicked(shell::HiddenGate gate)
{
    // hiddenModeDoubleClick decides the step from the shell state, for either gate.
    const shell::HiddenStep step = shell::hiddenModeDoubleClick(m_state);
    if (gate == shell::HiddenGate::KeyPage) {
        // On the key page, Leave hides the engineer controls and Wait does nothing. Any other step
        // asks for the password.
        if (step == shell::HiddenStep::Leave) {
            showHiddenControls(false);
            return;
        }
        if (step == shell::HiddenStep::Wait)
            return;
        const auto password = askPassword(this);
        if (!password)
            return;
        const shell::Unlock unlock = shell::passwordUnlock(password->toStdString(), gate);
        if (unlock == shell::Unlock::Nothing)
            return;
        // Any accepted password sets hiddenMode, but only the engineer's result shows the engineer
        // controls.
        m_state.hiddenMode = true;
        if (unlock == shell::Unlock::HiddenModeAndEngineer)
            showHiddenControls(true);
        return;
    }
    // Through the other gate, the password is asked only on AskPassword, and only a plain
    // hidden-mode unlock counts.
    if (step == shell::HiddenStep::AskPassword) {
        const auto password = askPassword(this);
        if (password && shell::passwordUnlock(password->toStdString(), gate) == shell::Unlock::HiddenMode)
            m_state.hiddenMode = true;
    }
    // Whatever the step was, the fire-recording controls then follow hiddenMode as the double
    // click or the password left it.
    for (const char* name : kFireRecordingControls)
        setShownIfPresent(name, m_state.hiddenMode);
}

} // namespace tarvik::ui
