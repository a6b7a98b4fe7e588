/*
 * Builds and runs the Advanced page's three pointer step-bar rows and two switches. Their values
 * live in the panel's own hostmouse pointer state, not in the shared shell state. build creates
 * the labels and click handlers and opens a backend if none was given, so it must run before read
 * or any click. Each click asks hostmouse for a PointerChange, takes its new state, redraws, then
 * writes its stored form through the backend. applyLayout places the widgets from the skin layout,
 * and draw alone turns the state into bar and switch pictures.
 */
#include "sensor/ui/PointerPanel.h"

#include "sensor/ui/AdvancedPanelParts.h"
#include "window/ui/PageHost.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::SetPicture;

namespace {

// Row stems by row index. kPointerBarKinds and kPointerBarTips share the index, and applyLayout
// casts the same index to skin::SpeedScale, so these arrays and that enum must keep one order.
constexpr std::array<const char*, 3> kPointerBars = {"Spd", "DbSpd", "ScrSpd"};
constexpr std::array<hostmouse::PointerBar, 3> kPointerBarKinds = {
    hostmouse::PointerBar::Speed, hostmouse::PointerBar::DoubleClick, hostmouse::PointerBar::Wheel};
// What each row sets, the tooltip of its bars and numbers.
constexpr std::array<const char*, 3> kPointerBarTips = {"Str131", "Str132", "Str133"};
// The two switches, "lbl_<name>" over "Img_<name>", and their tooltips.
constexpr std::array<std::pair<const char*, const char*>, 2> kPointerSwitches = {
    {{"IsControl", "Str134"}, {"IsScreen", "Str135"}}};

// "Img_Spd", "lbl_DbSpd": the bars or numbers of one row, numbered from 1.
QString rowName(const char* prefix, std::size_t row) { return QLatin1String(prefix) + QLatin1String(kPointerBars[row]); }
// Names step k of a row: prefix "lbl_", row 1 ("DbSpd"), k 3 gives "lbl_DbSpd3".
QString barName(const char* prefix, std::size_t row, int k) { return rowName(prefix, row) + QString::number(k); }

QString switchName(const char* prefix, const char* name) { return QLatin1String(prefix) + QLatin1String(name); }

} // namespace

// The backend may be null here. build fills it, and read and change use it without a check.
PointerPanel::PointerPanel(std::unique_ptr<hostmouse::PointerBackend> backend) : m_backend(std::move(backend)) {}

void PointerPanel::build(PageHost& window, QWidget* page)
{
    for (std::size_t s = 0; s < kPointerBars.size(); ++s) {
        for (int k = 1; k <= hostmouse::kStepCount; ++k) {
            auto* bar = clickable(page, barName("Img_", s, k));
            // Step 1 shows lit and the others unlit only until draw sets the real step.
            SetPicture(bar, k == 1 ? QStringLiteral("Bar1_E") : QStringLiteral("Bar1_D"));
            auto* number = new QLabel(QString::number(k), page);
            number->setObjectName(barName("lbl_", s, k));
            const hostmouse::PointerBar kind = kPointerBarKinds[s];
            // The handler holds window by reference, so window must outlive the page. kind and k
            // are captured by value, and clickBar works on m_pointer as it is when clicked.
            QObject::connect(bar, &HoverLabel::clicked, page, [this, &window, kind, k] {
                change(window, hostmouse::clickBar(m_pointer, kind, k));
            });
        }
    }
    for (const auto& [name, tip] : kPointerSwitches) {
        picture(page, switchName("Img_", name), QStringLiteral("CbS_D"));
        auto* target = clickable(page, switchName("lbl_", name));
        const bool precision = std::string_view(name) == "IsControl";
        // Toggles the value current at click time, so repeated clicks alternate.
        QObject::connect(target, &HoverLabel::clicked, page, [this, &window, precision] {
            change(window, precision ? hostmouse::setPrecision(m_pointer, !m_pointer.precision.on())
                                     : hostmouse::setOneScreen(m_pointer, !m_pointer.oneScreen()));
        });
    }
    // A backend given to the constructor is kept.
    if (!m_backend)
        m_backend = hostmouse::openPointerBackend();
}

void PointerPanel::applyLayout(PageHost& window, const AdvancedLook& look) const
{
    const skin::LayoutConfig& layout = window.layout();
    // Every bar and number is as wide as the lit bar picture, and the layout spaces the steps by
    // that width.
    const int bar1Width = tarvik::ui::skinPictureSize(QStringLiteral("Bar1_E")).width();
    for (std::size_t s = 0; s < kPointerBars.size(); ++s) {
        const auto scale = static_cast<skin::SpeedScale>(s);
        const QString tip = window.text(kPointerBarTips[s]);
        for (int k = 1; k <= hostmouse::kStepCount; ++k) {
            const skin::Point at = layout.speedBarImage(scale, k, bar1Width);
            auto* bar = window.control<QLabel>(barName("Img_", s, k));
            bar->move(at.x, at.y);
            const skin::Point number = layout.speedBarNumber(scale, k, bar1Width);
            auto* label = window.control<QLabel>(barName("lbl_", s, k));
            setTextStyle(label, window, look.notSelected);
            label->setGeometry(number.x, number.y, bar1Width, 12);
            label->setToolTip(tip);
            bar->setToolTip(tip);
        }
    }
    for (const auto& [name, tip] : kPointerSwitches) {
        const skin::Point at = layout.position(name);
        auto* image = window.control<QLabel>(switchName("Img_", name));
        image->move(at.x, at.y);
        auto* target = window.control<QLabel>(switchName("lbl_", name));
        // The click target covers the switch picture plus 8 px to its left.
        target->setGeometry(at.x - 8, at.y, image->width() + 8, image->height());
        target->setToolTip(window.text(tip));
    }
    // Redraws so the newly placed widgets show the current values rather than the pictures build
    // set.
    draw(window);
}

void PointerPanel::read(PageHost& window)
{
    // readPointerValues gets both the current state and the backend's reading and returns the
    // merged state.
    m_pointer = hostmouse::readPointerValues(m_pointer, m_backend->read());
    draw(window);
}

void PointerPanel::change(PageHost& window, const hostmouse::PointerChange& change)
{
    // The state and the screen take the change before the write, so the new value shows whatever
    // the write gives. A failed write is only printed to stderr.
    m_pointer = change.state;
    draw(window);
    if (Status stored = m_backend->write(change.stored); !stored)
        std::fprintf(stderr, "%s\n", stored.error().message.c_str());
    // Checked after every change, whether or not the write succeeded, but shown once per panel.
    // The settings file's path fills %1 of Str130.
    if (!m_backend->appliedByDesktop() && !m_toldNotApplied) {
        m_toldNotApplied = true;
        window.showMessage(
            window.text("Str130").arg(QString::fromStdString(hostmouse::pointerSettingsFile().string())));
    }
}

void PointerPanel::draw(PageHost& window) const
{
    for (std::size_t s = 0; s < kPointerBars.size(); ++s)
        drawBars(window, rowName("Img_", s), hostmouse::kStepCount,
                 hostmouse::barStep(m_pointer, kPointerBarKinds[s]), QStringLiteral("Bar1"));
    SetPicture(window.control<QLabel>(QStringLiteral("Img_IsControl")),
               m_pointer.precision.on() ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    SetPicture(window.control<QLabel>(QStringLiteral("Img_IsScreen")),
               m_pointer.oneScreen() ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    // With one-screen on, every ScrSpd bar and number is disabled. These names are written out
    // here and must match kPointerBars[2].
    const bool wheelBars = !m_pointer.oneScreen();
    for (int k = 1; k <= hostmouse::kStepCount; ++k) {
        window.control<QLabel>(QStringLiteral("Img_ScrSpd%1").arg(k))->setEnabled(wheelBars);
        window.control<QLabel>(QStringLiteral("lbl_ScrSpd%1").arg(k))->setEnabled(wheelBars);
    }
}

} // namespace tarvik::sensor::ui
