#pragma once
// What the window tests share: the reports the simulated mouse receives, recorded in order, and
// the waits and clicks of a person.
#include "window/ui/MainWindow.h"
#include "common/Files.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "device/Trace.h"
#include "tests/common/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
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

    // The bytes of each report sent to the mouse, in order.
    std::vector<std::string> sent()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> reports;
        for (const std::string& line : m_lines)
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

// Runs events until `done` holds (or a generous limit passes, which fails the caller's checks).
template <typename Done>
void runUntil(Done done)
{
    for (int i = 0; i < 400 && !done(); ++i)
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
