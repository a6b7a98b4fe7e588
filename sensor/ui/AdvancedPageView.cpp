#include "sensor/ui/AdvancedPageView.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonReport.h"
#include "buttons/ButtonRewrites.h"
#include "buttons/FireKeyInput.h"
#include "transfer/ConfigTransfer.h"
#include "sensor/ui/SensorWrites.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <cstdio>
#include <vector>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::layoutColour;
using tarvik::ui::PageHost;
using tarvik::ui::qs;
using tarvik::ui::RefreshStep;
using tarvik::ui::rgb;
using tarvik::ui::SetPicture;

namespace {

constexpr int kSegments = config::kCpiValueCount;
constexpr std::array<const char*, 3> kPointerBars = {"Spd", "DbSpd", "ScrSpd"};
constexpr std::array<hostmouse::PointerBar, 3> kPointerBarKinds = {
    hostmouse::PointerBar::Speed, hostmouse::PointerBar::DoubleClick, hostmouse::PointerBar::Wheel};
// What each row sets, the tooltip of its bars and numbers.
constexpr std::array<const char*, 3> kPointerBarTips = {"Str131", "Str132", "Str133"};
// The two switches, "lbl_<name>" over "Img_<name>", and their tooltips.
constexpr std::array<std::pair<const char*, const char*>, 2> kPointerSwitches = {
    {{"IsControl", "Str134"}, {"IsScreen", "Str135"}}};

QString levelName(const char* pattern, int level) { return QString::fromLatin1(pattern).arg(level); }

// A text of the page in the page's font size and `colour`.
void setTextStyle(QWidget* widget, const PageHost& window, const QColor& colour)
{
    QFont font(qs(window.language().fontName()));
    font.setPointSize(std::max(1, window.layout().value("Size_D")));
    widget->setFont(font);
    tarvik::ui::setTextColour(widget, colour);
}

HoverLabel* clickable(QWidget* page, const QString& name)
{
    auto* label = new HoverLabel(page);
    label->setObjectName(name);
    return label;
}

QLabel* picture(QWidget* page, const QString& name, const QString& pictureName)
{
    auto* image = new QLabel(page);
    image->setObjectName(name);
    SetPicture(image, pictureName);
    return image;
}

// Runs `action` when `watched` loses the keyboard focus.
class FocusOutFilter final : public QObject
{
public:
    FocusOutFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

buttons::ButtonNames namesOf(PageHost& window)
{
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    const buttons::DisplayContext context{
        window.language(), buttons::fireKeySettings(dataBuf), std::nullopt, {}, state.deviceStorageKind};
    return buttons::buttonNames(dataBuf, context);
}

// The button rewrite of a rapid-fire or AIM change into DataBuf and, unless the screen is being
// filled, into the mouse.
void applyRewrite(PageHost& window, const buttons::Rewrite& rewrite)
{
    shell::ShellState& state = window.state();
    state.config.dataBuf = rewrite.dataBuf;
    if (!sending(window))
        return;
    if (rewrite.writes.extended)
        if (Status read = config::RebaseExtended(window.protocol(), *state.deviceStorageKind,
                                                 state.config.dataBuf, state.stagedExtended);
            !read) {
            window.showWriteFailure(read.error());
            return;
        }
    if (Status written = config::WriteProfiles(window.protocol(), *state.deviceStorageKind, state.config,
                                               state.stagedExtended, rewrite.writes.extended);
        !written)
        window.showWriteFailure(written.error());
}

// The bars of a step scale: bar k is picture `Img_<prefix>k` (or `Img_<prefix>_k`).
void drawBars(PageHost& window, const QString& prefix, int count, int chosen, const QString& family)
{
    for (int k = 1; k <= count; ++k)
        SetPicture(
            window.control<QLabel>(prefix + QString::number(k)),
            family + (window.options().stepBarLit(k, chosen) ? QStringLiteral("_E") : QStringLiteral("_D")));
}

} // namespace

AdvancedPageView::AdvancedPageView(std::unique_ptr<hostmouse::PointerBackend> pointer)
    : m_pointerBackend(std::move(pointer))
{
}

void AdvancedPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Advanced);
    buildCpi(window, page);
    buildRapidFire(window, page);
    buildPointer(window, page);
    if (!m_pointerBackend)
        m_pointerBackend = hostmouse::openPointerBackend();
    // The PC's settings are read at start-up and after every whole read of the mouse.
    readPointer(window);
    QObject::connect(&window, &PageHost::imageShown, page, [this, &window] { readPointer(window); });
}

void AdvancedPageView::buildCpi(PageHost& window, QWidget* page)
{
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        auto* caption = clickable(page, levelName("lbl_DPI%1", n));
        QObject::connect(caption, &HoverLabel::clicked, page,
                         [this, &window, n] { levelLabelClicked(window, n); });
        auto* value = new QLabel(page);
        value->setObjectName(levelName("lbl_DPI%1Value", n));
        value->setAlignment(Qt::AlignCenter);
        auto* marker = clickable(page, levelName("Img_DPI%1", n));
        SetPicture(marker, QStringLiteral("CbS_D"));
        QObject::connect(marker, &HoverLabel::clicked, page,
                         [this, &window, n] { levelMarkerClicked(window, n); });
        for (int k = 1; k <= kSegments; ++k) {
            auto* segment = clickable(page, QStringLiteral("Img_DPI%1_%2").arg(n).arg(k));
            SetPicture(segment, k == 1 ? QStringLiteral("Bar2_E") : QStringLiteral("Bar2_D"));
            QObject::connect(segment, &HoverLabel::clicked, page,
                             [this, &window, n, k] { levelValueClicked(window, n, k); });
        }
        auto* swatch = new QLabel(page);
        swatch->setObjectName(levelName("cs_DPI%1Col", n));
        picture(page, levelName("Img_DPI%1Col", n), QStringLiteral("Col_F"));
        auto* colourTarget = clickable(page, levelName("lbl_DPI%1Col", n));
        QObject::connect(colourTarget, &HoverLabel::clicked, page,
                         [this, &window, n] { levelColourClicked(window, n); });
    }
    for (int r = 1; r <= static_cast<int>(kReportRatesHz.size()); ++r) {
        picture(page, levelName("Img_Rep%1", r), r == 1 ? QStringLiteral("RdS_E") : QStringLiteral("RdS_D"));
        auto* target = clickable(page, levelName("lbl_Rep%1", r));
        QObject::connect(target, &HoverLabel::clicked, page, [this, &window, r] { rateClicked(window, r); });
    }
}

void AdvancedPageView::buildRapidFire(PageHost& window, QWidget* page)
{
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), page);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const auto& setting = m_fireKeys[static_cast<std::size_t>(k - 1)];
        auto* count = new QLineEdit(QString::number(setting.count), page);
        count->setObjectName(levelName("Edt_Repeat%1", k));
        count->setMaxLength(buttons::kFireCountDigits);
        auto* interval = new QLineEdit(QString::number(setting.interval), page);
        interval->setObjectName(levelName("Edt_DelayTime%1", k));
        interval->setMaxLength(buttons::kFireIntervalDigits);
        for (QLineEdit* edit : {count, interval}) {
            edit->setValidator(digits);
            edit->setAlignment(Qt::AlignRight);
        }
        QObject::connect(count, &QLineEdit::textChanged, page, [this, &window, k] {
            fireEditChanged(window, levelName("Edt_Repeat%1", k), &buttons::correctFireCount);
        });
        count->installEventFilter(
            new FocusOutFilter(count, [this, &window, k] { fireCountLeft(window, k); }));
        QObject::connect(interval, &QLineEdit::textChanged, page, [this, &window, k] {
            fireEditChanged(window, levelName("Edt_DelayTime%1", k), &buttons::correctFireInterval);
        });
        picture(page, levelName("Img_Fire%1Continue", k), QStringLiteral("CbS_D"));
        auto* continueBox = clickable(page, levelName("lbl_Fire%1Continue", k));
        QObject::connect(continueBox, &HoverLabel::clicked, page,
                         [this, &window, k] { fireContinueClicked(window, k); });
    }
    auto* aimCaption = new QLabel(page);
    aimCaption->setObjectName(QStringLiteral("lbl_AIMDPI"));
    aimCaption->setAlignment(Qt::AlignCenter);
    auto* aimValue = new QLabel(page);
    aimValue->setObjectName(QStringLiteral("lbl_AIMDPIValue"));
    aimValue->setAlignment(Qt::AlignCenter);
    for (int k = 1; k <= kSegments; ++k) {
        auto* bar = clickable(page, levelName("Img_AIMDPI_%1", k));
        SetPicture(bar, k == 1 ? QStringLiteral("Bar2_E") : QStringLiteral("Bar2_D"));
        QObject::connect(bar, &HoverLabel::clicked, page, [this, &window, k] { aimClicked(window, k); });
    }
}

void AdvancedPageView::buildPointer(PageHost& window, QWidget* page)
{
    for (std::size_t s = 0; s < kPointerBars.size(); ++s) {
        const QString prefix = QLatin1String(kPointerBars[s]);
        for (int k = 1; k <= hostmouse::kStepCount; ++k) {
            auto* bar = clickable(page, QStringLiteral("Img_") + prefix + QString::number(k));
            SetPicture(bar, k == 1 ? QStringLiteral("Bar1_E") : QStringLiteral("Bar1_D"));
            auto* number = new QLabel(QString::number(k), page);
            number->setObjectName(QStringLiteral("lbl_") + prefix + QString::number(k));
            const hostmouse::PointerBar kind = kPointerBarKinds[s];
            QObject::connect(bar, &HoverLabel::clicked, page, [this, &window, kind, k] {
                changePointer(window, hostmouse::clickBar(m_pointer, kind, k));
            });
        }
    }
    for (const char* name : {"IsControl", "IsScreen"}) {
        picture(page, QStringLiteral("Img_") + QLatin1String(name), QStringLiteral("CbS_D"));
        auto* target = clickable(page, QStringLiteral("lbl_") + QLatin1String(name));
        const bool precision = std::string_view(name) == "IsControl";
        QObject::connect(target, &HoverLabel::clicked, page, [this, &window, precision] {
            changePointer(window, precision ? hostmouse::setPrecision(m_pointer, !m_pointer.precision.on())
                                            : hostmouse::setOneScreen(m_pointer, !m_pointer.oneScreen()));
        });
    }
}

void AdvancedPageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const QColor notSelected = layoutColour(layout.colour("Color_D_notSelected"));
    const QColor selected = layoutColour(layout.colour("Color_D_Selected"));
    const QSize bar2 = tarvik::ui::skinPictureSize(QStringLiteral("Bar2_E"));
    const skin::Size barSize{bar2.width(), bar2.height()};
    const int textHeight = 16;
    // Captions and values are centred on their bar column.
    auto centred = [&](QWidget* text, skin::Point at, int barX) {
        const int width = std::max(8, 2 * (barX + barSize.width / 2 - at.x));
        text->setGeometry(at.x, at.y, width, textHeight);
    };

    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        const std::string key = "DPI" + std::to_string(n);
        const int barX = layout.position(key + "_Steps").x;
        auto* caption = window.control<HoverLabel>(levelName("lbl_DPI%1", n));
        caption->setText(levelName("DPI%1", n));
        centred(caption, layout.position(key), barX);
        auto* value = window.control<QLabel>(levelName("lbl_DPI%1Value", n));
        setTextStyle(value, window, notSelected);
        centred(value, layout.position(key + "_Value"), barX);
        auto* marker = window.control<QLabel>(levelName("Img_DPI%1", n));
        marker->move(layout.position(key + "_Check").x, layout.position(key + "_Check").y);
        marker->setToolTip(window.text("Str136").arg(n));
        window.control<QLabel>(levelName("lbl_DPI%1Col", n))->setToolTip(window.text("Str124").arg(n));
        for (int k = 1; k <= kSegments; ++k) {
            const skin::Point at = layout.dpiStepBar(n, k, barSize);
            auto* segment = window.control<QLabel>(QStringLiteral("Img_DPI%1_%2").arg(n).arg(k));
            segment->move(at.x, at.y);
            segment->setToolTip(marker->toolTip());
        }
        const skin::Point colour = layout.position(key + "_Color");
        auto* frame = window.control<QLabel>(levelName("Img_DPI%1Col", n));
        frame->move(colour.x, colour.y);
        window.control<QLabel>(levelName("cs_DPI%1Col", n))
            ->setGeometry(frame->geometry().adjusted(4, 4, -4, -4));
        window.control<QLabel>(levelName("lbl_DPI%1Col", n))->setGeometry(frame->geometry());
    }
    for (int r = 1; r <= static_cast<int>(kReportRatesHz.size()); ++r) {
        const skin::Point at = layout.position("Rep" + std::to_string(r));
        auto* marker = window.control<QLabel>(levelName("Img_Rep%1", r));
        marker->move(at.x, at.y);
        // The click target spans the rate's box, not only its mark.
        const int next = r < 4 ? layout.position("Rep" + std::to_string(r + 1)).x : at.x + 84;
        auto* target = window.control<QLabel>(levelName("lbl_Rep%1", r));
        target->setGeometry(at.x - 4, at.y - 4, next - at.x - 4, marker->height() + 8);
        target->setToolTip(window.text("Str139"));
    }

    // Rapid-fire columns.
    const QString editStyle = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                                  .arg(rgb(notSelected), rgb(layoutColour(layout.colour("Color_D_Back"))),
                                       rgb(layoutColour(layout.colour("Color_D_Border"))));
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const std::string key = "FK" + std::to_string(k);
        for (auto [name, field, width] :
             {std::tuple{"Edt_Repeat%1", "Cnt", 36}, {"Edt_DelayTime%1", "Delay", 56}}) {
            auto* edit = window.control<QLineEdit>(levelName(name, k));
            setTextStyle(edit, window, notSelected);
            edit->setStyleSheet(editStyle);
            const skin::Point at = layout.position(key + field);
            edit->setGeometry(at.x, at.y, width, 18);
        }
        const skin::Point at = layout.position(key + "Continue");
        tarvik::ui::PictureButton box{window.control<QLabel>(levelName("Img_Fire%1Continue", k)),
                                      window.control<HoverLabel>(levelName("lbl_Fire%1Continue", k))};
        box.place(at.x, at.y);
        box.label->setToolTip(window.text("Str148").arg(k));
    }

    // AIM step.
    const int aimBarX = layout.position("AIMDPI_Steps").x;
    auto* aimCaption = window.control<QLabel>(QStringLiteral("lbl_AIMDPI"));
    aimCaption->setText(QStringLiteral("AIM"));
    setTextStyle(aimCaption, window, selected);
    centred(aimCaption, layout.position("AIMDPI"), aimBarX);
    auto* aimValue = window.control<QLabel>(QStringLiteral("lbl_AIMDPIValue"));
    setTextStyle(aimValue, window, notSelected);
    centred(aimValue, layout.position("AIMDPI_Value"), aimBarX);
    for (int k = 1; k <= kSegments; ++k) {
        const skin::Point at = layout.aimStepBar(k, barSize);
        auto* bar = window.control<QLabel>(levelName("Img_AIMDPI_%1", k));
        bar->move(at.x, at.y);
        bar->setToolTip(window.text("Str138"));
    }

    // Pointer bars and switches.
    const int bar1Width = tarvik::ui::skinPictureSize(QStringLiteral("Bar1_E")).width();
    for (std::size_t s = 0; s < kPointerBars.size(); ++s) {
        const QString prefix = QLatin1String(kPointerBars[s]);
        const auto scale = static_cast<skin::SpeedScale>(s);
        for (int k = 1; k <= hostmouse::kStepCount; ++k) {
            const skin::Point at = layout.speedBarImage(scale, k, bar1Width);
            window.control<QLabel>(QStringLiteral("Img_") + prefix + QString::number(k))->move(at.x, at.y);
            const skin::Point number = layout.speedBarNumber(scale, k, bar1Width);
            auto* label = window.control<QLabel>(QStringLiteral("lbl_") + prefix + QString::number(k));
            setTextStyle(label, window, notSelected);
            label->setGeometry(number.x, number.y, bar1Width, 12);
            const QString tip = window.text(kPointerBarTips[s]);
            label->setToolTip(tip);
            window.control<QLabel>(QStringLiteral("Img_") + prefix + QString::number(k))->setToolTip(tip);
        }
    }
    for (const auto& [name, tip] : kPointerSwitches) {
        const skin::Point at = layout.position(name);
        auto* image = window.control<QLabel>(QStringLiteral("Img_") + QLatin1String(name));
        image->move(at.x, at.y);
        auto* target = window.control<QLabel>(QStringLiteral("lbl_") + QLatin1String(name));
        target->setGeometry(at.x - 8, at.y, image->width() + 8, image->height());
        target->setToolTip(window.text(tip));
    }
    drawLevels(window);
    drawAim(window);
    drawPointer(window);
}

void AdvancedPageView::refresh(PageHost& window, RefreshStep step)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    switch (step) {
    case RefreshStep::CpiAndColours:
        // The CPI state both views show is taken from DataBuf first; the engineer groups show it
        // at this step, this page at its own.
        window.state().cpi = refreshCpiState(window.state().cpi, dataBuf);
        drawColours(window);
        break;
    case RefreshStep::AdvancedPage:
        drawCpi(window);
        break;
    case RefreshStep::RapidFire: {
        const int profile = config::currentProfileNibble(dataBuf) + 1;
        if (profile >= 1 && profile <= config::kProfileCount) {
            const buttons::ButtonNames names = namesOf(window);
            m_fireKeys = buttons::fireKeysOfCurrentProfile(dataBuf, names, window.language());
            if (const auto aim = buttons::aimStepShown(dataBuf, names, window.language(), profile))
                m_aimStep = *aim;
        }
        drawFireKeys(window);
        drawAim(window);
        break;
    }
    default:
        break;
    }
}

// --- CPI ----------------------------------------------------------------------------------------

void AdvancedPageView::pageShown(PageHost& window, shell::Marker marker)
{
    // The engineer page may have changed what this page shows since it was last drawn.
    if (marker != shell::Marker::Advanced)
        return;
    drawCpi(window);
    drawColours(window);
}

void AdvancedPageView::drawCpi(PageHost& window) const
{
    drawLevels(window);
    drawRate(window);
    drawMarkers(window, window.state().cpi.currentLevel);
}

void AdvancedPageView::applyCpiChange(PageHost& window, const Result<CpiChange>& change)
{
    if (!change)
        return; // a control of a level not in use: nothing to do
    takeCpiChange(window, *change);
    drawLevels(window);
    drawMarkers(window, window.state().cpi.currentLevel);
}

void AdvancedPageView::levelValueClicked(PageHost& window, int level, int segment)
{
    applyCpiChange(window, setLevelValue(window.state().cpi, level, segment - 1));
}

void AdvancedPageView::levelMarkerClicked(PageHost& window, int level)
{
    applyCpiChange(window, setCurrentLevel(window.state().cpi, level));
}

void AdvancedPageView::levelLabelClicked(PageHost& window, int level)
{
    applyCpiChange(window, clickLevelLabel(window.state().cpi, level));
}

void AdvancedPageView::levelColourClicked(PageHost& window, int level)
{
    shell::ShellState& state = window.state();
    const auto chosen =
        tarvik::ui::askColour(&window, config::readRgb(state.config.dataBuf, config::cpiColourOffset(level)),
                              window.text("Str124").arg(level));
    if (!chosen)
        return;
    const auto change = setLevelColour(state.config.dataBuf, level, *chosen);
    if (!change)
        return;
    takeColourChange(window, *change);
    drawColours(window);
}

void AdvancedPageView::rateClicked(PageHost& window, int rate)
{
    shell::ShellState& state = window.state();
    const auto change =
        setReportRate(state.cpi, state.config.dataBuf, kReportRatesHz[static_cast<std::size_t>(rate - 1)]);
    if (!change)
        return;
    takeRateChange(window, *change);
    drawRate(window);
}

void AdvancedPageView::drawLevels(PageHost& window) const
{
    const skin::LayoutConfig& layout = window.layout();
    const QColor selected = layoutColour(layout.colour("Color_D_Selected"));
    const QColor notSelected = layoutColour(layout.colour("Color_D_notSelected"));
    const CpiState& cpi = window.state().cpi;
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        const bool enabled = cpi.enabled(n);
        setTextStyle(window.control<QLabel>(levelName("lbl_DPI%1", n)), window,
                     enabled ? selected : notSelected);
        window.control<QLabel>(levelName("Img_DPI%1", n))->setEnabled(enabled);
        window.control<QLabel>(levelName("lbl_DPI%1Col", n))->setEnabled(enabled);
        const int index = cpi.index[static_cast<std::size_t>(n - 1)];
        for (int k = 1; k <= kSegments; ++k)
            window.control<QLabel>(QStringLiteral("Img_DPI%1_%2").arg(n).arg(k))->setEnabled(enabled);
        drawBars(window, levelName("Img_DPI%1_", n), kSegments, index + 1, QStringLiteral("Bar2"));
        window.control<QLabel>(levelName("lbl_DPI%1Value", n))
            ->setText(window.text(cpiValueTextId(index).c_str()));
    }
}

void AdvancedPageView::drawMarkers(PageHost& window, std::optional<int> marked) const
{
    for (int n = 1; n <= config::kCpiLevelCount; ++n)
        SetPicture(window.control<QLabel>(levelName("Img_DPI%1", n)),
                   marked == n - 1 ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
}

void AdvancedPageView::drawRate(PageHost& window) const
{
    for (std::size_t r = 0; r < kReportRatesHz.size(); ++r)
        SetPicture(window.control<QLabel>(levelName("Img_Rep%1", static_cast<int>(r) + 1)),
                   kReportRatesHz[r] == window.state().cpi.reportRateHz ? QStringLiteral("RdS_E")
                                                                        : QStringLiteral("RdS_D"));
}

void AdvancedPageView::drawColours(PageHost& window) const
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const bool shown = levelColoursShown(dataBuf);
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        const config::Rgb colour = config::readRgb(dataBuf, config::cpiColourOffset(n));
        auto* swatch = window.control<QLabel>(levelName("cs_DPI%1Col", n));
        swatch->setStyleSheet(
            QStringLiteral("background: %1;").arg(rgb(QColor(colour.red, colour.green, colour.blue))));
        for (const char* name : {"cs_DPI%1Col", "Img_DPI%1Col", "lbl_DPI%1Col"})
            window.control<QLabel>(levelName(name, n))->setVisible(shown);
    }
}

void AdvancedPageView::refreshCurrentCpi(PageHost& window)
{
    shell::ShellState& state = window.state();
    if (!window.usableMouse() || !state.deviceStorageKind)
        return;
    std::uint8_t byte = 0xFF; // a failed read leaves 0xFF, which marks no level
    (void)window.protocol().BlockRead(currentLevelAddress(*state.deviceStorageKind), std::span(&byte, 1));
    const MouseLevel shown = showMouseLevel(state.cpi, byte);
    state.cpi = shown.state;
    drawMarkers(window, shown.marked);
}

// --- Rapid fire and AIM -------------------------------------------------------------------------

void AdvancedPageView::fireEditChanged(PageHost& window, const QString& name,
                                       std::string (*correct)(std::string_view))
{
    if (window.state().refreshing)
        return;
    auto* edit = window.control<QLineEdit>(name);
    const QString corrected = qs(correct(edit->text().toStdString()));
    if (corrected != edit->text()) {
        edit->setText(corrected); // its own change runs the setting
        return;
    }
    settingFireKey(window);
}

void AdvancedPageView::fireCountLeft(PageHost& window, int column)
{
    auto* edit = window.control<QLineEdit>(levelName("Edt_Repeat%1", column));
    if (const auto corrected = buttons::correctFireCountOnExit(edit->text().toStdString()))
        edit->setText(qs(*corrected));
}

void AdvancedPageView::fireContinueClicked(PageHost& window, int column)
{
    if (window.state().refreshing)
        return;
    auto& setting = m_fireKeys[static_cast<std::size_t>(column - 1)];
    setting.continuous = !setting.continuous;
    SetPicture(window.control<QLabel>(levelName("Img_Fire%1Continue", column)),
               setting.continuous ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    settingFireKey(window);
}

// `SettingFireKey`: the three columns into the Extended section and every fire-key button.
void AdvancedPageView::settingFireKey(PageHost& window)
{
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        auto& setting = m_fireKeys[static_cast<std::size_t>(k - 1)];
        setting = buttons::fireKeyFromEdits(
            window.control<QLineEdit>(levelName("Edt_Repeat%1", k))->text().toStdString(),
            window.control<QLineEdit>(levelName("Edt_DelayTime%1", k))->text().toStdString(),
            setting.continuous);
    }
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const auto rewrite = buttons::rewriteFireKeys(dataBuf, namesOf(window), window.language(), m_fireKeys);
    if (rewrite)
        applyRewrite(window, *rewrite);
}

void AdvancedPageView::drawFireKeys(PageHost& window)
{
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const auto& setting = m_fireKeys[static_cast<std::size_t>(k - 1)];
        window.control<QLineEdit>(levelName("Edt_Repeat%1", k))->setText(QString::number(setting.count));
        window.control<QLineEdit>(levelName("Edt_DelayTime%1", k))
            ->setText(QString::number(setting.interval));
        SetPicture(window.control<QLabel>(levelName("Img_Fire%1Continue", k)),
                   setting.continuous ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    }
}

void AdvancedPageView::showFireKeys(
    PageHost& window, const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings)
{
    m_fireKeys = settings;
    std::vector<QSignalBlocker> silent;
    silent.reserve(2 * buttons::kFireKeyCount);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        silent.emplace_back(window.control<QLineEdit>(levelName("Edt_Repeat%1", k)));
        silent.emplace_back(window.control<QLineEdit>(levelName("Edt_DelayTime%1", k)));
    }
    drawFireKeys(window);
}

void AdvancedPageView::showAimStep(PageHost& window, int step)
{
    m_aimStep = step;
    drawAim(window);
}

void AdvancedPageView::aimClicked(PageHost& window, int step)
{
    if (window.state().refreshing)
        return;
    m_aimStep = step;
    drawAim(window);
    const auto rewrite =
        buttons::rewriteAimStep(window.state().config.dataBuf, namesOf(window), window.language(), step);
    if (!rewrite)
        return;
    if (!*rewrite) {
        // No button carries the AIM key: the step goes back to 1 and the user is asked to set one.
        m_aimStep = 1;
        drawAim(window);
        window.showMessage(window.text("Str105"));
        return;
    }
    applyRewrite(window, **rewrite);
}

void AdvancedPageView::drawAim(PageHost& window) const
{
    drawBars(window, QStringLiteral("Img_AIMDPI_"), kSegments, m_aimStep, QStringLiteral("Bar2"));
    window.control<QLabel>(QStringLiteral("lbl_AIMDPIValue"))
        ->setText(window.text(cpiValueTextId(m_aimStep - 1).c_str()));
}

// --- PC pointer settings ------------------------------------------------------------------------

void AdvancedPageView::readPointer(PageHost& window)
{
    m_pointer = hostmouse::readPointerValues(m_pointer, m_pointerBackend->read());
    drawPointer(window);
}

void AdvancedPageView::changePointer(PageHost& window, const hostmouse::PointerChange& change)
{
    m_pointer = change.state;
    drawPointer(window);
    if (Status stored = m_pointerBackend->write(change.stored); !stored)
        std::fprintf(stderr, "%s\n", stored.error().message.c_str());
    if (!m_pointerBackend->appliedByDesktop() && !m_toldNotApplied) {
        m_toldNotApplied = true;
        window.showMessage(
            window.text("Str130").arg(QString::fromStdString(hostmouse::pointerSettingsFile().string())));
    }
}

void AdvancedPageView::drawPointer(PageHost& window) const
{
    for (std::size_t s = 0; s < kPointerBars.size(); ++s)
        drawBars(window, QStringLiteral("Img_") + QLatin1String(kPointerBars[s]), hostmouse::kStepCount,
                 hostmouse::barStep(m_pointer, kPointerBarKinds[s]), QStringLiteral("Bar1"));
    SetPicture(window.control<QLabel>(QStringLiteral("Img_IsControl")),
               m_pointer.precision.on() ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    SetPicture(window.control<QLabel>(QStringLiteral("Img_IsScreen")),
               m_pointer.oneScreen() ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    const bool wheelBars = !m_pointer.oneScreen();
    for (int k = 1; k <= hostmouse::kStepCount; ++k) {
        window.control<QLabel>(QStringLiteral("Img_ScrSpd%1").arg(k))->setEnabled(wheelBars);
        window.control<QLabel>(QStringLiteral("lbl_ScrSpd%1").arg(k))->setEnabled(wheelBars);
    }
}

} // namespace tarvik::sensor::ui
