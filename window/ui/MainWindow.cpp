// Construction and start-up of the main window, its pages and its skinned controls.
#include "window/ui/MainWindow.h"
#include "window/ui/FirstContact.h"

#include "window/ui/QtText.h"
#include "window/ui/SkinNames.h"
#include "config/FactoryImages.h"
#include "skin/pictures/SkinPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tarvik::ui {

namespace {

// The skin and the engineer page name Windows fonts. Where they are missing, these faces stand in:
// the first holds the Latin texts at the widths the layouts were drawn for, WenQuanYi Micro Hei
// the Chinese ones (packages fonts-liberation and fonts-wqy-microhei).
struct FontStandIn
{
    const char* family;
    std::array<const char*, 2> standIns;
};
constexpr std::array<FontStandIn, 3> kFontStandIns = {{
    {"Arial Narrow", {"Liberation Sans Narrow", "WenQuanYi Micro Hei"}},
    {"Microsoft JhengHei", {"WenQuanYi Micro Hei", "Liberation Sans Narrow"}},
    {"MS Sans Serif", {"Liberation Sans", "WenQuanYi Micro Hei"}},
}};

void standInForMissingFonts()
{
    for (const FontStandIn& font : kFontStandIns)
        QFont::insertSubstitutions(QLatin1String(font.family),
                                   {QLatin1String(font.standIns[0]), QLatin1String(font.standIns[1])});
}

} // namespace

Timings Timings::scaled(double factor) const
{
    auto scale = [factor](int ms) { return std::max(1, static_cast<int>(ms * factor)); };
    Timings t = *this;
    t.pollIntervalMs = scale(pollIntervalMs);
    t.pauseMs = scale(pauseMs);
    t.beforeResetMs = scale(beforeResetMs);
    t.captionTickMs = scale(captionTickMs);
    t.statusRefreshMs = scale(statusRefreshMs);
    t.fetchPauseShare = fetchPauseShare * factor;
    return t;
}

MainWindow::MainWindow(device::HidService& service, Timings timings,
                       std::optional<config::StorageKind> expectedKind)
    : PageHost(nullptr, Qt::FramelessWindowHint | Qt::Window), m_service(service), m_timings(timings),
      m_expectedKind(expectedKind), m_link(service), m_pause(timings.fetchPauseShare),
      m_protocol(m_link, m_pause), m_engineerTerms(skin::EngineerTermTable::fromSystemLocale())
{
    standInForMissingFonts();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setAttribute(Qt::WA_TranslucentBackground); // the background picture alone gives the shape
    m_busy = std::make_unique<BusyWindow>(this);
    m_protocol.setBusyIndicator(m_busy.get());

    m_devTimer.setObjectName(QStringLiteral("DevTimer"));
    m_devTimer.setInterval(m_timings.pollIntervalMs);
    connect(&m_devTimer, &QTimer::timeout, this, &MainWindow::DevTimerTimer);
    m_labelRun.setObjectName(QStringLiteral("LabelRun"));
    m_labelRun.setInterval(m_timings.captionTickMs);
    connect(&m_labelRun, &QTimer::timeout, this, &MainWindow::captionTick);
}

MainWindow::~MainWindow()
{
    m_firstContact.reset();
    m_listener.reset();
    m_devTimer.stop();
    m_link.invalidateAll();
}

void MainWindow::addModule(std::unique_ptr<PageModule> module) { m_modules.push_back({std::move(module)}); }

std::vector<PageModule*> MainWindow::builtModules() const
{
    std::vector<PageModule*> built;
    for (const ModuleSlot& slot : m_modules)
        if (slot.built)
            built.push_back(slot.module.get());
    return built;
}

void MainWindow::buildModule(ModuleSlot& slot)
{
    slot.module->build(*this);
    slot.built = true;
}

void MainWindow::raiseCoverAndBar(shell::Page shown)
{
    // Covers lie over the page's controls; the bar stays above them so that its buttons can still
    // answer while no mouse is there.
    const int n = static_cast<int>(shown);
    if (n > shell::kBarPageCount)
        return;
    control<QLabel>(QStringLiteral("Disable_All_%1").arg(n))->raise();
    for (QWidget* child : page(shown)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("bar").toBool())
            child->raise();
}

bool MainWindow::waitsForItsPage(const PageModule& module) const
{
    const auto home = module.homePage();
    return m_deferPageBuilding && home && *home != shell::Page::Keys;
}

void MainWindow::buildWaitingModules(const std::function<bool(shell::Page)>& chosen)
{
    std::vector<PageModule*> built;
    for (ModuleSlot& slot : m_modules) {
        const auto home = slot.module->homePage();
        if (slot.built || !home || !chosen(*home))
            continue;
        buildModule(slot);
        raiseCoverAndBar(*home);
        built.push_back(slot.module.get());
    }
    if (built.empty())
        return;
    // What the modules built at start-up have been through since: the layout of the current
    // language, the last change of the hidden mode, and the last refresh of the screen from DataBuf
    // (which the no-device screen also fills, from the default image, before its own step).
    for (PageModule* module : built)
        module->applyLayout(*this);
    if (m_hiddenModeShown)
        showHiddenControls(*m_hiddenModeShown);
    const bool refreshing = std::exchange(m_state.refreshing, true);
    for (int step = 0; step <= static_cast<int>(RefreshStep::FireFunction); ++step)
        for (PageModule* module : built)
            module->refresh(*this, static_cast<RefreshStep>(step));
    m_state.refreshing = refreshing;
    if (m_state.errorPageShown)
        for (PageModule* module : built)
            module->refresh(*this, RefreshStep::CurrentProfile);
}

void MainWindow::buildPagesAfterFirstPaint()
{
    buildWaitingModules([](shell::Page home) { return home != shell::Page::Engineer; });
}

void MainWindow::buildPageWhenFirstOpened(shell::Page opened)
{
    buildPagesAfterFirstPaint();
    buildWaitingModules([opened](shell::Page home) { return home == opened; });
}

bool MainWindow::event(QEvent* event)
{
    // The pages that wait are built once the window has been painted for the first time, while
    // the first look for the mouse still runs.
    if (event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QMetaObject::invokeMethod(this, &MainWindow::buildPagesAfterFirstPaint, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void MainWindow::RefreshCurrentDPIStatus()
{
    for (PageModule* module : builtModules())
        module->refreshCurrentCpi(*this);
}

QString MainWindow::text(const char* id) const
{
    return m_language ? QString::fromStdString(m_language->Text(id)) : QString();
}

void MainWindow::showMessage(const QString& message)
{
    RefreshFormMessagDialog(this, message,
                            m_language ? QString::fromStdString(m_language->fontName()) : QString());
}

shell::ShellState MainWindow::startState(const skin::ProgramOptions& options,
                                         std::optional<config::StorageKind> expectedKind)
{
    // Nothing known about a mouse yet.
    shell::ShellState state;
    state.reserveVendorNo = options.revManuId;
    state.reserveProductNo = options.revProId;
    const config::StartupDefaults defaults =
        expectedKind ? config::startupDefaultsFor(*expectedKind) : config::startupDefaults();
    state.storageKind = defaults.expectedKind;
    state.expectedVendorNo = defaults.vendorNumber;
    state.expectedProductNo = defaults.productNumber;
    state.stagedExtended = defaults.stagedExtended;
    state.targetIds[0] = {defaults.ids.vendorId, defaults.ids.productId};
    state.targetIds[1] = {};
    return state;
}

Status MainWindow::FormCreate()
{
    auto options = skin::LoadOptions();
    if (!options)
        return options.error();
    m_options = *options;
    m_state = startState(m_options, m_expectedKind);
    m_link.invalidateAll();
    // What the first polling step needs of the mouse is known now: it can be asked while the
    // window is built (unless that began before the window).
    if (m_readWhileBuilding && !m_firstContact)
        m_firstContact = std::make_unique<FirstContact>(m_service, m_state);

    buildPages();
    for (ModuleSlot& slot : m_modules)
        if (!waitsForItsPage(*slot.module))
            buildModule(slot);
    for (int n = 1; n <= shell::kBarPageCount; ++n)
        raiseCoverAndBar(static_cast<shell::Page>(n));

    FitPagesToSkin();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    CoverPages();
    LoadSkinImages();

    m_state.languageIndex = 1;
    ApplyLayout(1);
    if (!m_language)
        return programError("The layout of language 1 cannot be read.");

    RefreshErrorAP();
    QApplication::setApplicationDisplayName(QString::fromStdString(m_language->title()));
    showOnlyPage(shell::Page::Keys);
    showLanguage(m_state.languageIndex, LayoutPass::AlreadyApplied);
    connectButtons();
    m_devTimer.start();
    // The first look for the mouse runs as soon as the event loop does, not a polling interval later.
    m_startupPoll = true;
    QTimer::singleShot(0, this, &MainWindow::DevTimerTimer);
    // The listener hands each refresh to this thread and waits for it; while this thread is inside
    // a transfer, the refresh's own transfer is refused and changes nothing.
    m_listener = std::make_unique<device::DeviceEventListener>(
        m_link,
        [this](std::function<void()> job) {
            QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
        },
        [this](device::StatusRefresh refresh) {
            if (m_closing)
                return;
            if (refresh == device::StatusRefresh::CpiLevel)
                RefreshCurrentDPIStatus();
            else
                RefreshCurrentProfileStatus();
        },
        device::DeviceEventListener::Timings{std::chrono::milliseconds(m_timings.statusRefreshMs)});
    // The listener shares the mouse's handles: it starts once the first contact has opened them.
    if (!m_firstContact)
        m_listener->start();
    update();
    return Done{};
}

void MainWindow::buildPages()
{
    const QSize background = skinPictureSize(qs(skin::backgroundPictureName(1)));
    for (int p = 1; p <= shell::kPageCount; ++p) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("gbPage%1").arg(p));
        page->setAttribute(Qt::WA_TranslucentBackground);
        m_pages[static_cast<std::size_t>(p - 1)] = page;
        if (p <= shell::kPageCount - 1) {
            auto* base = new QLabel(page);
            base->setObjectName(QStringLiteral("Img_Base_%1").arg(p));
            base->installEventFilter(this);
        } else {
            // The engineer page has no background picture: the page itself takes the presses that
            // its tabs, sheets and labels leave unhandled.
            page->installEventFilter(this);
        }
    }
    // The page pictures.
    for (int p = 1; p <= 6; ++p) {
        auto* picture = new QLabel(page(static_cast<shell::Page>(p)));
        picture->setObjectName(QStringLiteral("Img_P%1").arg(p));
        picture->installEventFilter(this);
    }
    // The key page's button labels with their pictures.
    for (int k = 1; k <= 12; ++k) {
        PictureButton key = makePictureButton(page(shell::Page::Keys), QStringLiteral("Key%1").arg(k),
                                              QStringLiteral("KeyS_01"));
        connectHover(key, QStringLiteral("Key"));
    }
    for (int n = 1; n <= shell::kBarPageCount; ++n) {
        auto* cover = new QLabel(page(static_cast<shell::Page>(n)));
        cover->setObjectName(QStringLiteral("Disable_All_%1").arg(n));
        cover->setAttribute(Qt::WA_TranslucentBackground);
        cover->resize(background);
        cover->installEventFilter(this);
        buildBar(page(static_cast<shell::Page>(n)), n);
    }
    buildEngineerBar();
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("lbl_Status"));
    m_statusLine->setWordWrap(true);
    m_statusLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

shell::Page MainWindow::currentPage() const
{
    for (int p = 1; p <= shell::kPageCount; ++p)
        if (!m_pages[static_cast<std::size_t>(p - 1)]->isHidden())
            return static_cast<shell::Page>(p);
    return shell::Page::Keys;
}

void MainWindow::showOnlyPage(shell::Page shown)
{
    for (int p = 1; p <= shell::kPageCount; ++p)
        m_pages[static_cast<std::size_t>(p - 1)]->setVisible(static_cast<shell::Page>(p) == shown);
    if (m_statusLine)
        fitStatusLine();
}

void MainWindow::FitPagesToSkin()
{
    const QSize background = skinPictureSize(qs(skin::backgroundPictureName(1)));
    setFixedSize(background);
    for (int p = 1; p < shell::kPageCount; ++p)
        page(static_cast<shell::Page>(p))->setGeometry(0, 0, background.width(), background.height());
    page(shell::Page::Engineer)->setGeometry(0, 0, kEngineerPageWidth, kEngineerPageHeight);
}

void MainWindow::FitPagesToEngineer()
{
    FitPagesToSkin();
    setFixedSize(kEngineerPageWidth, kEngineerPageHeight);
}

void MainWindow::CoverPages()
{
    for (int n = 1; n <= shell::kBarPageCount; ++n)
        control<QLabel>(QStringLiteral("Disable_All_%1").arg(n))->show();
}

void MainWindow::UncoverPages()
{
    for (int n = 1; n <= shell::kBarPageCount; ++n)
        control<QLabel>(QStringLiteral("Disable_All_%1").arg(n))->hide();
}

void MainWindow::HideAllMenu()
{
    for (PageModule* module : builtModules())
        module->hideMenus(*this);
}

void MainWindow::waitProcessingEvents(int pauses)
{
    for (int i = 0; i < pauses && !m_closing; ++i) {
        QEventLoop loop;
        QTimer::singleShot(m_timings.pauseMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A drag on a page background moves the window: by the window manager where it offers that,
// else by following the pointer.
void MainWindow::backgroundMouseEvent(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        HideAllMenu();
        m_dragStart = event->globalPosition().toPoint();
        m_dragOrigin = pos();
        m_dragState = DragState::Pressed;
    } else if (event->type() == QEvent::MouseMove && m_dragState != DragState::None &&
               (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = event->globalPosition().toPoint() - m_dragStart;
        if (m_dragState == DragState::Pressed &&
            moved.manhattanLength() >= QApplication::startDragDistance()) {
            const bool byWindowManager = windowHandle() && windowHandle()->startSystemMove();
            m_dragState = byWindowManager ? DragState::None : DragState::Following;
        }
        if (m_dragState == DragState::Following)
            move(m_dragOrigin + moved);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_dragState = DragState::None;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    const bool engineerPage = name == QLatin1String("gbPage7");
    const bool base = engineerPage || name.startsWith(QLatin1String("Img_Base_")) ||
                      name.startsWith(QLatin1String("Disable_All_"));
    const bool picture = name.startsWith(QLatin1String("Img_P"));
    if (!base && !picture)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (base)
            backgroundMouseEvent(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseButtonPress)
            HideAllMenu();
        return base;
    case QEvent::MouseButtonDblClick:
        // The key page's background (and the cover over it), the engineer page's and the gun
        // page's background open the hidden mode; the covers stand for the background they lie on.
        if (name == QLatin1String("Img_Base_1") || name == QLatin1String("Disable_All_1") || engineerPage)
            backgroundDoubleClicked(shell::HiddenGate::KeyPage);
        else if (name == QLatin1String("Img_Base_6"))
            backgroundDoubleClicked(shell::HiddenGate::GunPage);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing is sent to the mouse and nothing is saved on the way out.
    m_closing = true;
    m_devTimer.stop();
    m_labelRun.stop();
    m_link.invalidateAll();
    m_busy->hide();
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace tarvik::ui
