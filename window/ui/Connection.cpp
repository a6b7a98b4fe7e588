// The connection cycle: polling the HID interfaces, checking and reading the mouse, the no-device
// state and the device restart; and the refresh of the screen from DataBuf.
#include "window/ui/MainWindow.h"
#include "window/ui/FirstContact.h"

#include "transfer/ImageOperations.h"
#include "window/ShellRules.h"
#include "transfer/ConfigTransfer.h"
#include "config/FactoryImages.h"
#include "device/Discovery.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tarvik::ui {

namespace {

// Whole reads at connection before the mouse counts as gone: a refused or damaged report is read
// again.
constexpr int kWholeReadTries = 3;

template <typename T>
std::optional<T> take(std::optional<T>& answer)
{
    return std::exchange(answer, std::nullopt);
}

// Whether `widget` lies above all of its sibling widgets already.
bool onTop(const QWidget& widget)
{
    const QObjectList& siblings = widget.parent()->children();
    return std::none_of(siblings.begin() + siblings.indexOf(&widget) + 1, siblings.end(),
                        [](const QObject* sibling) { return sibling->isWidgetType(); });
}

} // namespace

MainWindow::FirstContact::FirstContact(device::HidService& hidService, shell::ShellState state)
    : service(hidService), link(hidService), protocol(link, pause)
{
    worker = std::thread([this, state]() mutable {
        ask(std::move(state));
        const std::lock_guard lock(mutex);
        done = true;
        if (waiting)
            QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
}

MainWindow::FirstContact::~FirstContact()
{
    if (worker.joinable())
        worker.join();
}

void MainWindow::FirstContact::ask(shell::ShellState state)
{
    // The same questions, in the same order and on the same rules, as the first polling step with
    // its ReadDevInfo and Btn_Read asks when nothing goes wrong.
    std::array<shell::CountPass, shell::kCountPasses> counted{};
    for (shell::CountPass& pass : counted)
        pass = {device::CountHidInterfaces(service), device::CountHidInterfaces(service)};
    passes = counted;
    if (shell::judgeInterfaceCounts(counted, state.lastDeviceCount).change != shell::CountChange::Grew)
        return;
    for (const shell::TargetId& target : state.targetIds) {
        if (target.empty())
            continue;
        const bool found =
            device::FindDevice(service, link, target.vendorId, target.productId).found && link.usable();
        finds.push_back(found);
        if (!found)
            continue;
        const device::DeviceQueryResult answer = protocol.DeviceQuery();
        query = answer;
        const shell::Identity kind = shell::checkStorageKind(answer, state.storageKind);
        if (kind == shell::Identity::QueryRefused || kind == shell::Identity::QueryInvalid ||
            kind == shell::Identity::KindMismatch)
            return;
        state.deviceStorageKind = answer.storageKind();
        std::array<std::uint8_t, 12> extended{};
        extended.fill(0xFF);
        protocol.BlockRead(config::identityAddress(*state.deviceStorageKind), extended);
        identity = extended;
        if (shell::identityAccepted(extended, state))
            image = session::readMouseImage(protocol);
        return;
    }
}

void MainWindow::FirstContact::await()
{
    if (!worker.joinable())
        return;
    QEventLoop loop;
    {
        const std::lock_guard lock(mutex);
        if (!done)
            waiting = &loop;
    }
    if (waiting)
        loop.exec();
    {
        const std::lock_guard lock(mutex);
        waiting = nullptr;
    }
    worker.join();
}

std::unique_ptr<MainWindow::FirstContact>
MainWindow::contactMouse(device::HidService& service, std::optional<config::StorageKind> expectedKind)
{
    const auto options = skin::LoadOptions();
    if (!options)
        return nullptr;
    return std::make_unique<FirstContact>(service, startState(*options, expectedKind));
}

void MainWindow::readWhileBuilding(std::unique_ptr<FirstContact> contact)
{
    m_readWhileBuilding = true;
    m_firstContact = std::move(contact);
}

void MainWindow::awaitFirstContact()
{
    if (!m_firstContact || !m_firstContact->worker.joinable())
        return;
    // The window keeps painting while the mouse is read; then the mouse's handles are the window's.
    m_firstContact->await();
    m_link.takeOver(m_firstContact->link);
}

std::array<shell::CountPass, shell::kCountPasses> MainWindow::countInterfaces()
{
    if (m_firstContact)
        if (auto passes = take(m_firstContact->passes))
            return *passes;
    std::array<shell::CountPass, shell::kCountPasses> passes{};
    for (shell::CountPass& pass : passes)
        pass = {device::CountHidInterfaces(m_service), device::CountHidInterfaces(m_service)};
    return passes;
}

device::DeviceQueryResult MainWindow::deviceQuery()
{
    if (m_firstContact)
        if (auto answer = take(m_firstContact->query))
            return *answer;
    return m_protocol.DeviceQuery();
}

std::array<std::uint8_t, 12> MainWindow::readIdentity(config::StorageKind kind)
{
    if (m_firstContact)
        if (auto identity = take(m_firstContact->identity))
            return *identity;
    std::array<std::uint8_t, 12> extended{};
    extended.fill(0xFF);
    m_protocol.BlockRead(config::identityAddress(kind), extended);
    return extended;
}

Result<config::DeviceImage> MainWindow::readImage()
{
    if (m_firstContact)
        if (auto image = take(m_firstContact->image))
            return std::move(*image);
    return session::readMouseImage(m_protocol);
}

void MainWindow::DevTimerTimer()
{
    if (m_state.pollBusy)
        return;
    m_state.pollBusy = true;
    awaitFirstContact();
    buildPagesAfterFirstPaint();
    const std::array<shell::CountPass, shell::kCountPasses> passes = countInterfaces();
    const shell::PollVerdict verdict = shell::judgeInterfaceCounts(passes, m_state.lastDeviceCount);
    if (verdict.change == shell::CountChange::Dropped) {
        m_lookAgain = false;
        DeviceLost();
        m_link.invalidateAll();
    } else if (verdict.change == shell::CountChange::Grew) {
        m_lookAgain = false;
        // A device that has just arrived gets time to settle; those present at start-up have had it.
        if (!m_startupPoll)
            waitProcessingEvents(m_timings.arrivalPauses);
        // Each filled slot that gives no mouse reports it lost.
        for (const shell::TargetId& target : m_state.targetIds) {
            if (m_closing || target.empty())
                continue;
            if (foundTarget(target)) {
                ReadDevInfo();
                break;
            }
            DeviceLost();
        }
    } else if (m_lookAgain && !m_closing) {
        lookAgain();
    }
    if (verdict.change != shell::CountChange::None)
        m_state.lastDeviceCount = verdict.count;
    m_startupPoll = false;
    if (m_firstContact) {
        // Every answer has been taken; the listener may now share the handles.
        m_firstContact.reset();
        if (!m_closing)
            m_listener->start();
    }
    m_state.pollBusy = false;
    refreshStatusLine();
}

void MainWindow::lookAgain()
{
    // The no-device state has been reported already: a look that finds nothing says nothing.
    m_lookingAgain = true;
    for (const shell::TargetId& target : m_state.targetIds)
        if (!m_closing && !target.empty() && findTarget(target)) {
            ReadDevInfo();
            break;
        }
    m_lookingAgain = false;
}

void MainWindow::refreshStatusLine()
{
    if (!m_statusLine)
        return;
    bool denied = false;
    if (m_state.errorPageShown && !m_closing && !m_restarting)
        for (const shell::TargetId& target : m_state.targetIds)
            denied =
                denied || (!target.empty() &&
                           !device::DeniedInterfaces(m_service, target.vendorId, target.productId).empty());
    const bool connected = !m_state.errorPageShown && m_state.deviceStorageKind && !m_restarting;
    QString line;
    QString tip;
    if (m_restarting) {
        line = text("Str111");
    } else if (connected) {
        line = text("Str110").arg(QString::fromStdString(m_language->title()),
                                  QString::fromUtf8(config::storageKindName(*m_state.deviceStorageKind)));
        tip = QStringLiteral("USB %1:%2")
                  .arg(m_foundTarget.vendorId, 4, 16, QLatin1Char('0'))
                  .arg(m_foundTarget.productId, 4, 16, QLatin1Char('0'));
    } else {
        line = text(denied ? "Str113" : "Str112");
    }
    m_statusLine->setText(line);
    m_statusLine->setToolTip(tip);
    // The poll comes here every few seconds: a style sheet set again is parsed again, and both it
    // and a raise repaint the line and the picture under it, when nothing has changed.
    const QString& style = denied ? m_statusWarningStyle : m_statusStyle;
    if (m_statusLine->styleSheet() != style)
        m_statusLine->setStyleSheet(style);
    if (!onTop(*m_statusLine))
        m_statusLine->raise();
}

bool MainWindow::foundTarget(const shell::TargetId& target)
{
    if (m_firstContact && !m_firstContact->finds.empty()) {
        const bool found = m_firstContact->finds.front();
        m_firstContact->finds.pop_front();
        if (found)
            m_foundTarget = target;
        return found;
    }
    return findTarget(target);
}

bool MainWindow::findTarget(const shell::TargetId& target)
{
    const bool found = !target.empty() &&
                       device::FindDevice(m_service, m_link, target.vendorId, target.productId).found &&
                       m_link.usable();
    if (found)
        m_foundTarget = target;
    return found;
}

bool MainWindow::ReFindDev()
{
    // Only an empty slot reports the mouse lost, so that a mouse that does not come back is
    // reported once.
    m_link.invalidateAll();
    for (const shell::TargetId& target : m_state.targetIds) {
        if (m_closing)
            return false;
        if (findTarget(target))
            return ReadDevInfo();
        if (target.empty())
            DeviceLost();
    }
    m_writtenImage.reset(); // the mouse did not come back: nothing to compare with
    return false;
}

bool MainWindow::ReadDevInfo()
{
    const device::DeviceQueryResult answer = deviceQuery();
    const shell::Identity kind = shell::checkStorageKind(answer, m_state.storageKind);
    if (kind == shell::Identity::QueryRefused || kind == shell::Identity::QueryInvalid) {
        // Nothing is shown; a damaged answer must not leave a plugged-in mouse unread until the
        // next change of the interfaces.
        m_lookAgain = true;
        return false;
    }
    m_state.deviceStorageKind = answer.storageKind();
    if (kind == shell::Identity::KindMismatch) {
        showMessage(text("Str102"));
        RefreshErrorAP();
        return false;
    }
    const std::array<std::uint8_t, 12> extended = readIdentity(*m_state.deviceStorageKind);
    m_state.stagedExtended = extended;
    if (auto* vendor = control<QLineEdit>(QStringLiteral("edt_VendorID_Rd")))
        vendor->setText(QString::number(extended[0]));
    if (auto* product = control<QLineEdit>(QStringLiteral("edt_ProductID_Rd")))
        product->setText(QString::number(extended[1]));
    if (shell::identityAccepted(extended, m_state))
        return Btn_Read();
    // Edits must not reach a "Flash" mouse that is not ours: the refresh flag stays set.
    if (*m_state.deviceStorageKind == config::StorageKind::Flash)
        m_state.refreshing = true;
    m_devTimer.stop();
    systemMessage(this, text("Str107"));
    if (!m_closing)
        m_devTimer.start();
    return false;
}

bool MainWindow::Btn_Read()
{
    m_state.refreshing = true;
    m_devTimer.stop();
    CoverPages();
    // A whole read the worker has made already is shown at once: the busy window, a window of its
    // own to make and map, would only flash.
    const bool readAlready = m_firstContact && m_firstContact->image && *m_firstContact->image;
    if (!readAlready)
        m_busy->showBusy();
    for (PageModule* module : builtModules())
        module->beforeWholeRead(*this);
    auto image = readImage();
    // A refused or damaged report is read again a few times before the mouse counts as gone.
    for (int read = 1; !image && read < kWholeReadTries && m_link.usable() && !m_closing; ++read)
        image = session::readMouseImage(m_protocol);
    if (!image) {
        // Back to the no-device state; polling keeps looking, so that a mouse that answers again
        // is read without being plugged in again.
        m_busy->hideBusy();
        m_state.refreshing = false;
        m_devTimer.start();
        m_link.invalidateAll();
        m_lookAgain = true;
        if (!m_lookingAgain)
            DeviceLost();
        return false;
    }
    m_lookAgain = false;
    m_state.deviceImage = std::move(image).value();
    m_state.deviceStorageKind = m_state.deviceImage.kind;
    // The first read after a whole write tells whether every report of the write arrived.
    const Status writeKept =
        m_writtenImage ? session::checkReadBack(*m_writtenImage, m_state.deviceImage) : Status(Done{});
    m_writtenImage.reset();
    config::SplitImage(m_state.deviceImage, m_state.builderInputs(), m_state.config);
    DataBufToUI();
    RestorePage();
    m_busy->hideBusy();
    m_devTimer.start();
    UncoverPages();
    m_state.refreshing = false;
    refreshStatusLine();
    if (!writeKept)
        showMessage(QString::fromStdString(writeKept.error().message));
    emit imageShown();
    return writeKept.ok();
}

void MainWindow::RestorePage()
{
    // The key page of the current profile, with its marker, whichever page the read started on.
    enterPage(static_cast<shell::Marker>(m_state.keyProfile));
    showPagePicture(m_state.marker);
    QApplication::processEvents();
}

bool MainWindow::ResetAndReconnect(const RestartNote& note)
{
    // The pages stay covered and the busy window says why until the mouse is back and read; the
    // no-device message is left for a mouse that does not come back.
    m_devTimer.stop();
    HideAllMenu();
    CoverPages();
    m_restarting = true;
    refreshStatusLine();
    m_busy->setCaption(text("Str111"));
    m_busy->showBusy();
    waitProcessingEvents(std::max(1, m_timings.beforeResetMs / m_timings.pauseMs));
    m_protocol.DeviceReset();
    m_link.invalidateAll();
    waitProcessingEvents(m_timings.restartPauses);
    bool back = false;
    if (!m_closing) {
        m_restarting = false; // the read after the restart is an ordinary one
        back = ReFindDev();
        if (!back && !m_state.errorPageShown && !m_link.usable())
            DeviceLost();
    }
    m_restarting = false;
    m_busy->setCaption({});
    m_busy->hideBusy();
    if (m_closing)
        return false;
    if (!back) {
        // Polling goes on: a mouse that was not found is read as soon as it answers again. The
        // interfaces counted now are the ones the next steps compare with, so that the restart
        // itself is not reported a second time.
        if (!m_link.usable()) {
            m_state.lastDeviceCount = countInterfaces().back().first;
            m_lookAgain = true;
        }
        m_devTimer.start();
        refreshStatusLine();
        return false;
    }
    refreshStatusLine();
    if (!note.done.isEmpty())
        offerUndo(note);
    return true;
}

void MainWindow::DeviceLost()
{
    HideAllMenu();
    m_state.errorPageShown = false;
    stopCaptionScroll();
    QApplication::processEvents();
    RefreshErrorAP();
    for (PageModule* module : builtModules())
        module->deviceLost(*this);
    m_state.deviceStorageKind.reset();
    m_state.ledTypeText.clear();
    CoverPages();
    showMessage(text("Str100") + QLatin1Char('\r') + text("Str101"));
}

void MainWindow::InitNoDevice()
{
    m_state.refreshing = true;
    const config::StorageKind kind = m_state.storageKind.value_or(config::StorageKind::I2C);
    m_state.deviceImage = config::LoadDefaultImages(kind)[0];
    config::SplitImage(m_state.deviceImage, m_state.builderInputs(), m_state.config);
    DataBufToUI();
    m_state.refreshing = false;
}

void MainWindow::RefreshErrorAP()
{
    InitNoDevice();
    m_state.errorPageShown = true;
    m_state.marker = shell::Marker::Profile1;
    m_state.keyProfile = 1;
    showOnlyPage(shell::Page::Keys);
    for (PageModule* module : builtModules())
        module->refresh(*this, RefreshStep::CurrentProfile);
    setFamilyPicture(QStringLiteral("Main"), QStringLiteral("SetS_03"));
    for (const char* family : {"Switch", "Fixed", "Adv", "Breath", "Macro", "Update", "Engineer"})
        setFamilyPicture(QLatin1String(family), QStringLiteral("SetS_01"));
}

void MainWindow::DataBufToUI()
{
    RefreshCodeTexts();
    RefreshUI();
}

void MainWindow::RefreshCodeTexts()
{
    const shell::CodeTexts codes = shell::codeTextsOf(m_state.config.dataBuf);
    m_buttonCodes = codes.buttons;
    m_comboCodes = codes.comboKeys;
}

void MainWindow::RefreshUI()
{
    // The current profile comes from the User section before the modules fill their views in
    // order; the key page is prepared for it whichever page is shown.
    const int profile = config::currentProfileNibble(m_state.config.dataBuf);
    if (profile >= 0 && profile < config::kProfileCount)
        m_state.keyProfile = profile + 1;
    if (shell::pageOfMarker(m_state.marker) == shell::Page::Keys)
        m_state.marker = static_cast<shell::Marker>(m_state.keyProfile);
    for (int step = 0; step <= static_cast<int>(RefreshStep::FireFunction); ++step)
        for (PageModule* module : builtModules())
            module->refresh(*this, static_cast<RefreshStep>(step));
    if (shell::pageOfMarker(m_state.marker) == shell::Page::Keys) {
        showPagePicture(m_state.marker);
        for (const char* family : {"Main", "Switch", "Fixed"})
            setFamilyPicture(QLatin1String(family), QStringLiteral("SetS_01"));
        reselectBarPictures();
    }
}

} // namespace tarvik::ui
