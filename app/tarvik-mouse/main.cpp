// tarvik-mouse: the configuration window.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/FirstContact.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SimulatorPanel.h"
#include "window/ui/SingleInstance.h"
#include "device/Backends.h"
#include "device/sim/SimulatedHidService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace {

constexpr char kUsage[] =
    "Usage: tarvik-mouse [--simulate=i2c|flash [--sim-image=FILE] [--sim-events=LIST] "
    "[--sim-fault=KIND@N,...]\n"
    "                     [--sim-steps=STEP,...]] [--quit-after-read]\n"
    "       tarvik-mouse --help | --version\n"
    "  --simulate=KIND    run against a simulated mouse with I2C or Flash memory (F9 opens its panel)\n"
    "  --sim-image=FILE   the simulated mouse keeps its memory in FILE between runs\n"
    "  --sim-events=LIST  the simulated mouse's own keys are pressed in turn, each once the window has\n"
    "                     taken the last: cpi, profile, unplug (comma-separated)\n"
    "  --sim-fault=KIND@N the simulated mouse misbehaves once at its Nth report: unplug, refuse (a\n"
    "                     command), drop (a data report), garbage (a fetched report); several with commas\n"
    "  --quit-after-read  end as soon as the first whole read of the mouse is on the screen\n"
    "  --sim-steps=STEP,...  after the first whole read, run these steps on the simulated mouse and end:\n"
    "                     unplug, replug, reset (factory image 1), load=FILE (a profile file); messages\n"
    "                     go to stderr\n"
    "  --help             print this text and end\n"
    "  --version          print the program's version and end\n"
    "Environment: TARVIK_TRACE=FILE appends every report sent or received to FILE;\n"
    "  TARVIK_POINTER_BACKEND=file|gsettings|none says where the PC's pointer settings are kept.\n";

struct Arguments
{
    bool help = false;
    bool version = false;
    tarvik::device::BackendOptions backend;
    bool quitAfterRead = false;
    QStringList steps; // --sim-steps
};

std::optional<Arguments> parseArguments(const QStringList& words)
{
    Arguments arguments;
    for (const QString& word : words.mid(1)) {
        if (word == QLatin1String("--help") || word == QLatin1String("-h"))
            arguments.help = true;
        else if (word == QLatin1String("--version"))
            arguments.version = true;
        else if (word == QLatin1String("--simulate=i2c"))
            arguments.backend.simulate = tarvik::config::StorageKind::I2C;
        else if (word == QLatin1String("--simulate=flash"))
            arguments.backend.simulate = tarvik::config::StorageKind::Flash;
        else if (word.startsWith(QLatin1String("--sim-image=")) && word.size() > 12)
            arguments.backend.simImage = word.mid(12).toStdString();
        else if (word.startsWith(QLatin1String("--sim-events=")))
            arguments.backend.simEvents = word.mid(13).toStdString();
        else if (word == QLatin1String("--quit-after-read"))
            arguments.quitAfterRead = true;
        else if (word.startsWith(QLatin1String("--sim-steps=")) && word.size() > 12)
            arguments.steps = word.mid(12).split(QLatin1Char(','));
        else if (word.startsWith(QLatin1String("--sim-fault="))) {
            const auto faults = tarvik::device::parseSimFaults(word.mid(12).toStdString());
            if (!faults)
                return std::nullopt;
            arguments.backend.simFaults.insert(arguments.backend.simFaults.end(), faults->begin(),
                                               faults->end());
        } else
            return std::nullopt;
    }
    if ((arguments.backend.simImage || arguments.backend.simEvents || !arguments.backend.simFaults.empty() ||
         !arguments.steps.isEmpty()) &&
        !arguments.backend.simulate)
        return std::nullopt;
    return arguments;
}

// Runs a job once, right after the watched widget's first paint: what the first screen does not
// need waits until it is up.
class OnFirstPaint final : public QObject
{
public:
    OnFirstPaint(QWidget* watched, std::function<void()> job) : QObject(watched), m_job(std::move(job))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_job, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_job;
};

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Tarvik Mouse"), message);
    return 1;
}

// A scripted session on the simulated mouse (--sim-steps): each step starts when the one before has
// come to rest; the program ends after the last one, with exit code 1 when a step did not finish
// within half a minute.
class SessionSteps : public QObject
{
public:
    SessionSteps(tarvik::ui::MainWindow& window, tarvik::device::SimulatedHidService& simulation,
                 QStringList steps)
        : m_window(window), m_simulation(simulation), m_steps(std::move(steps))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (m_waitFor && m_waitFor()) {
                m_waitFor = nullptr;
                m_poll.stop();
                QTimer::singleShot(0, this, [this] { next(); });
            } else if (m_started.elapsed() > 30000) {
                std::fprintf(stderr, "step \"%s\" did not finish\n", qPrintable(m_current));
                QApplication::exit(1);
            }
        });
    }

    void next()
    {
        if (m_steps.isEmpty()) {
            QApplication::exit(0);
            return;
        }
        m_current = m_steps.takeFirst();
        std::fprintf(stderr, "step %s\n", qPrintable(m_current));
        const auto shown = [this] {
            return m_window.usableMouse() && !m_window.state().refreshing && !m_window.state().errorPageShown;
        };
        if (m_current == QLatin1String("unplug")) {
            m_simulation.unplug();
            waitUntil([this] { return m_window.state().errorPageShown; });
        } else if (m_current == QLatin1String("replug")) {
            m_simulation.replug();
            waitUntil(shown);
        } else if (m_current == QLatin1String("reset")) {
            m_window.restoreButtonClicked(1);
            waitUntil(shown);
        } else if (m_current.startsWith(QLatin1String("load="))) {
            const QString file = m_current.mid(5);
            tarvik::ui::setFileHook([file] { return file; });
            m_window.loadButtonClicked();
            tarvik::ui::setFileHook({});
            waitUntil(shown);
        } else {
            std::fprintf(stderr, "unknown step \"%s\"\n", qPrintable(m_current));
            QApplication::exit(2);
        }
    }

private:
    void waitUntil(std::function<bool()> condition)
    {
        m_waitFor = std::move(condition);
        m_started.start();
        m_poll.start(50);
    }

    tarvik::ui::MainWindow& m_window;
    tarvik::device::SimulatedHidService& m_simulation;
    QStringList m_steps;
    QString m_current;
    QTimer m_poll;
    QElapsedTimer m_started;
    std::function<bool()> m_waitFor;
};

// Shows the window on `backend` until it closes; the exit code.
int runWindow(QApplication& app, const Arguments& arguments, tarvik::device::HidBackend& backend,
              std::unique_ptr<tarvik::ui::MainWindow::FirstContact> contact,
              tarvik::ui::SingleInstance& instance)
{
    // Against a simulated mouse the program expects the simulated kind of memory.
    tarvik::ui::MainWindow window(backend.service(), tarvik::ui::Timings{}, arguments.backend.simulate);
    tarvik::ui::addPageModules(window);
    window.readWhileBuilding(std::move(contact));
    window.deferPageBuilding();
    if (tarvik::Status created = window.FormCreate(); !created)
        return fail(QString::fromStdString(created.error().message));
    // The icon theme's search takes a few milliseconds: the icon follows the first paint.
    new OnFirstPaint(&window,
                     [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TARVIK_APP_ID))); });
    instance.onActivate([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });

    std::unique_ptr<tarvik::ui::SimulatorPanel> panel;
    if (auto* simulation = backend.simulation()) {
        panel = std::make_unique<tarvik::ui::SimulatorPanel>(*simulation, &window);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F9), &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&panel, &window] {
            // Beside the window where the screen has room, else over its edge.
            const QRect screen = window.screen()->availableGeometry();
            const int x =
                std::min(window.frameGeometry().right() + 8, screen.right() - panel->sizeHint().width());
            panel->move(std::max(screen.left(), x), window.y());
            panel->setVisible(!panel->isVisible());
        });
    }
    if (arguments.quitAfterRead) {
        // Nobody is there to answer a message: it ends the run as a failure.
        tarvik::ui::setMessageHook([](const QString& text) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            QApplication::exit(1);
        });
        QObject::connect(
            &window, &tarvik::ui::MainWindow::imageShown, &app, [] { QApplication::exit(0); },
            Qt::QueuedConnection);
    }

    std::unique_ptr<SessionSteps> steps;
    if (!arguments.steps.isEmpty() && backend.simulation()) {
        tarvik::ui::setMessageHook([](const QString& text) {
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        });
        steps = std::make_unique<SessionSteps>(window, *backend.simulation(), arguments.steps);
        // The first whole read starts the script, once.
        auto started = std::make_shared<bool>(false);
        QObject::connect(
            &window, &tarvik::ui::MainWindow::imageShown, steps.get(),
            [&steps, started] {
                if (!std::exchange(*started, true))
                    steps->next();
            },
            Qt::QueuedConnection);
    }

    // With TARVIK_REPORT_FIRST_PAINT set, the line "first-paint" goes to the standard error when the
    // window is first painted: the start-up benchmark times the window's appearance by it.
    if (qEnvironmentVariableIsSet("TARVIK_REPORT_FIRST_PAINT"))
        new OnFirstPaint(&window, [] {
            std::fputs("first-paint\n", stderr);
            std::fflush(stderr);
        });
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // The command line is read before the application object exists: --help, --version and a
    // usage error need no display.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const auto arguments = parseArguments(words);
    if (!arguments) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (arguments->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments->version) {
        std::puts("tarvik-mouse " TARVIK_VERSION);
        return 0;
    }

    // A simulated mouse is another mouse: its window may run beside the real one. A later start
    // ends here, before it touches the mouse.
    QString instanceKey = tarvik::ui::SingleInstance::defaultKey();
    if (arguments->backend.simulate)
        instanceKey += *arguments->backend.simulate == tarvik::config::StorageKind::I2C
                           ? QStringLiteral("-sim-i2c")
                           : QStringLiteral("-sim-flash");
    if (tarvik::ui::SingleInstance::askRunning(instanceKey))
        return 0;

    // The mouse is looked for and read on a worker thread from here on, while the application
    // object and the window are made: neither is needed for that.
    auto backend = tarvik::device::openHidBackend(arguments->backend);
    auto contact =
        backend ? tarvik::ui::MainWindow::contactMouse((*backend)->service(), arguments->backend.simulate)
                : nullptr;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvik-mouse"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Gaming Mouse"));
    // The installed desktop entry and icon carry the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVIK_APP_ID));

    tarvik::ui::SingleInstance instance(instanceKey);
    instance.answer();
    if (!backend)
        return fail(QString::fromStdString(backend.error().message));
    int code = runWindow(app, *arguments, **backend, std::move(contact), instance);
    // The simulated mouse's memory is saved once the window is gone; a loss there fails the run.
    if (tarvik::Status closed = (*backend)->close(); !closed) {
        std::fprintf(stderr, "%s\n", closed.error().message.c_str());
        code = code == 0 ? 1 : code;
    }
    return code;
}
