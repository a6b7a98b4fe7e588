#pragma once
// What the window tests share: the fixture with a window on a simulated mouse, the reports the
// mouse receives, recorded in order, and the waits and clicks of a person.
#include "app/pages/Pages.h"
#include "common/Files.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/common/TempFolder.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SmallDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tarvik::ui::windowtest {

// Every report that passes between the program and `inner`, as the trace lines of device/Trace.h.
class ReportTrace
{
public:
    explicit ReportTrace(device::HidService& inner)
        : m_traced(inner, [this](std::string_view line) {
              std::lock_guard lock(m_mutex);
              m_lines.emplace_back(line);
          })
    {
    }

    // The service to hand to the window.
    device::HidService& service() { return m_traced; }

    // Every trace line so far.
    std::vector<std::string> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // The bytes of each report sent to the mouse, in order.
    std::vector<std::string> sent()
    {
        std::vector<std::string> reports;
        for (const std::string& line : lines())
            if (line.rfind("send ", 0) == 0)
                reports.push_back(line.substr(line.find(' ', 5) + 1));
        return reports;
    }

    // The command reports among them (the data reports of block writes left out).
    std::vector<std::string> commands()
    {
        std::vector<std::string> reports = sent();
        std::erase_if(reports, [](const std::string& report) { return !report.starts_with("40 "); });
        return reports;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    device::TracingHidService m_traced;
};

// Runs events until `done` holds (or `tries` waits of 5 ms pass, which fails the caller's checks).
template <typename Done>
void runUntil(Done done, int tries = 400)
{
    for (int i = 0; i < tries && !done(); ++i)
        QTest::qWait(5);
}

// A click on the clickable label `name` of `window`.
inline void clickLabel(const MainWindow& window, const QString& name)
{
    auto* label = window.control<HoverLabel>(name);
    ASSERT_NE(label, nullptr) << name.toStdString();
    emit label->clicked();
}

// A new folder of the running test's own in the temporary folder; `prefix` names the suite.
inline std::filesystem::path testFolder(const std::string& prefix)
{
    return tarvik::testing::makeUniqueFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// While it lives, the program's data folder (the macro library, the gun keys, backups) starts empty
// for the running test. Set XDG_DATA_HOME first: there it lies in the test's own folder. Windows
// keeps it in the user's known folder whatever the environment says, so what the user had there is
// moved aside and put back at the end; a test that was stopped left it aside and its own files in
// the folder, which go.
class FreshDataFolder
{
public:
    FreshDataFolder()
    {
        std::error_code ignored;
        if (std::filesystem::exists(m_aside, ignored))
            std::filesystem::remove_all(m_folder, ignored);
        else
            std::filesystem::rename(m_folder, m_aside, ignored);
    }
    ~FreshDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        std::filesystem::rename(m_aside, m_folder, ignored);
    }
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;

private:
    std::filesystem::path m_folder = userDataFolder();
    std::filesystem::path m_aside = m_folder.string() + "-before-test";
};

// The fixture of a window test. Each test has a folder of its own for the program's data and the
// PC's pointer settings (kept in a file there, never in the desktop), an empty program data
// folder, a simulated mouse that restarts within 5 ms and whose reports are recorded, and the
// messages the window shows; the dialogs' hooks are reset after it.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = testFolder(std::string("tarvik-") + test->test_suite_name() + "-");
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        ::setenv("TARVIK_POINTER_BACKEND", "file", 1);
        m_programData.emplace();
        sim.setResetDelay(std::chrono::milliseconds(5));
        setMessageHook([this](const QString& text) { messages.push_back(text); });
    }

    void TearDown() override
    {
        window.reset();
        setMessageHook({});
        setPasswordHook({});
        setColourHook({});
        setFileHook({});
        setChoiceHook({});
        setSmallDialogHook({});
        m_programData.reset();
        std::filesystem::remove_all(m_folder);
    }

    // The window on the recorded mouse with every page, not yet created.
    void makeWindow(std::optional<config::StorageKind> expectedKind = std::nullopt,
                    Timings timings = Timings{}.scaled(0.01))
    {
        window = std::make_unique<MainWindow>(trace.service(), timings, expectedKind);
        addPageModules(*window);
    }

    // The same, created; the first polling step runs at the next event processing.
    void createWindow(std::optional<config::StorageKind> expectedKind = std::nullopt,
                      Timings timings = Timings{}.scaled(0.01))
    {
        makeWindow(expectedKind, timings);
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
    }

    // A mouse is read and shown, and no error page covers it.
    bool connected() const
    {
        return window->state().deviceStorageKind && !window->state().refreshing && !window->state().errorPageShown;
    }

    template <typename Done>
    void runUntil(Done done, int tries = 400)
    {
        windowtest::runUntil(done, tries);
    }

    // Runs events until the mouse is read and shown.
    void waitForRead()
    {
        runUntil([this] { return connected(); });
        ASSERT_FALSE(window->state().errorPageShown);
    }

    // Five double-clicks on the key page's background, the password dialog answering `code` (the
    // engineer's unless told).
    void enterCode(const QString& code = QStringLiteral("VhrabuCvbAHQ"))
    {
        setPasswordHook([code] { return std::optional<QString>(code); });
        QLabel* background = window->control<QLabel>(QStringLiteral("Img_Base_1"));
        for (int i = 0; i < 5; ++i)
            QTest::mouseDClick(background, Qt::LeftButton);
    }

    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        auto* widget = window->control<T>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void click(const QString& name) { clickLabel(*window, name); }
    // The mouse pointer entering `label`.
    void hover(HoverLabel* label)
    {
        const QPointF inside(2, 2);
        QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
        QApplication::sendEvent(label, &enter);
    }
    // A person's choice of `item` in the list `name`.
    void choose(const QString& name, int item)
    {
        auto* list = window->control<QComboBox>(name);
        ASSERT_NE(list, nullptr) << name.toStdString();
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    QString picture(const QString& name) const { return pictureOf(window->control<QLabel>(name)); }

    std::vector<std::string> sentReports() { return trace.sent(); }
    void clearTrace() { trace.clear(); }

    const std::filesystem::path& folder() const { return m_folder; }

    device::SimulatedHidService sim;
    ReportTrace trace{sim};
    std::unique_ptr<MainWindow> window;
    std::vector<QString> messages;

private:
    std::filesystem::path m_folder;
    std::optional<FreshDataFolder> m_programData;
};

// Factory image 1 ("I2C") with `change` applied to its sections, which are sealed again.
inline std::vector<std::uint8_t> mouseMemory(const std::function<void(config::DataBuf&)>& change)
{
    config::DeviceImage image = config::factoryFreshImage(config::StorageKind::I2C);
    config::ConfigState state;
    (void)config::SplitImage(image, {}, state);
    change(state.dataBuf);
    for (const config::Section section : {config::Section::Vendor, config::Section::User})
        config::SealSection(state.dataBuf, section);
    config::JoinImage(state, image);
    return image.bytes;
}

// What a person sees of every control under `root`, one line per control in the order of the tree:
// its name and kind, place, whether it is shown and enabled, its font, style, text colour, text and
// picture. Two windows built in different ways compare equal when they look and read alike. The
// inner parts of Qt's own composite controls ("qt_…"), which lay themselves out when shown, are
// left out.
inline std::vector<std::string> snapshot(const QWidget& root)
{
    std::vector<std::string> lines;
    // A style sheet sets the palettes of the controls under it when they are polished, which a
    // control not yet shown has not been.
    for (const QWidget* widget : root.findChildren<QWidget*>())
        widget->ensurePolished();
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect place = widget->geometry();
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 shown=%7 enabled=%8 font=%9 style=%10 colour=%11")
                           .arg(widget->objectName(), QLatin1String(widget->metaObject()->className()))
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height())
                           .arg(widget->isVisibleTo(&root))
                           .arg(widget->isEnabled())
                           .arg(widget->font().toString(), widget->styleSheet(),
                                widget->palette().color(widget->foregroundRole()).name());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            line += QStringLiteral(" text=") + label->text();
            const QPixmap picture = label->pixmap();
            if (!picture.isNull()) {
                const QImage pixels = picture.toImage();
                line += QStringLiteral(" picture=%1x%2:%3")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(qHashBits(pixels.constBits(), static_cast<std::size_t>(pixels.sizeInBytes())));
            }
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            line += QStringLiteral(" text=%1 readOnly=%2 maxLength=%3")
                        .arg(edit->text())
                        .arg(edit->isReadOnly())
                        .arg(edit->maxLength());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            line += QStringLiteral(" text=%1 checked=%2").arg(button->text()).arg(button->isChecked());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            line += QStringLiteral(" index=%1 items=").arg(combo->currentIndex());
            for (int i = 0; i < combo->count(); ++i)
                line += combo->itemText(i) + QLatin1Char('|');
        }
        lines.push_back(line.toStdString());
    }
    return lines;
}

// The locale the window tests run in, whatever the environment says: the engineer terms (chosen
// by LC_ALL before LC_MESSAGES and LANG) are the English ones.
inline constexpr char kTestLocale[] = "C.UTF-8";

// While it lives, windows built choose their engineer terms for the locale `name`.
class TermLocale
{
public:
    explicit TermLocale(const char* name) { ::setenv("LC_ALL", name, 1); }
    ~TermLocale() { ::setenv("LC_ALL", kTestLocale, 1); }
    TermLocale(const TermLocale&) = delete;
    TermLocale& operator=(const TermLocale&) = delete;
};

// The `main` of a window test program: the test locale, the offscreen platform unless another is
// asked for, the application object, then every test.
inline int runWindowTests(int argc, char** argv)
{
    ::setenv("LC_ALL", kTestLocale, 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace tarvik::ui::windowtest
