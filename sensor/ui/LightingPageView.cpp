/*
 * Builds, places and draws the lighting (Breathing) page: mode tiles with radio marks, speed bars
 * with numbers, colour swatches in frames, and an LED preview. Clicks run `chooseModeButton`,
 * `clickSpeedLevel` or `chooseColour` on DataBuf and `state.led`, and `apply` hands any present
 * change to `takeLedChange`, then redraws with `render`. `refresh` recomputes `state.led` and the
 * type text and package item that come from it at the `ProfileAndLed` step, and draws at the
 * `AdvancedPage` step. Pointing at a mode tile previews that mode; leaving it returns the preview
 * to the chosen mode.
 */
#include "sensor/ui/LightingPageView.h"

#include "window/ui/PageHost.h"
#include "window/ui/LayoutColours.h"
#include "window/ui/QtText.h"
#include "buttons/ButtonReport.h"
#include "sensor/ui/LedPreviewWidget.h"
#include "sensor/ui/SensorWrites.h"


namespace tarvik::sensor::ui {

using tarvik::ui::layoutColour;
using tarvik::ui::qs;
using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

namespace {

// The bar picture's size places the numbers under the bars and sets the preview's width.
constexpr skin::Size kBarPicture{26, 18};   // "Bar1_E", "Bar1_D"
constexpr skin::Size kFramePicture{32, 40}; // "Col_F"
// The swatch lies inside its frame.
constexpr QRect kSwatchInFrame{4, 4, 24, 24};
// A mode button's click target is the whole tile of the page picture around its mark.
constexpr QRect kModeTileAroundMark{-12, -13, 130, 40};
// The mode name between the tile's radio mark and its lamp.
constexpr QMargins kModeNameMargins{34, 0, 28, 0};
// The speed bar's numbers sit under the bars; the preview fills the space above them.
constexpr int kNumberGap = 6;
constexpr int kPreviewHeight = 70;
// The preview is 70 high and its top lies 92 above the first bar, which leaves a 22-pixel gap
// above the bars.
constexpr int kPreviewAboveBars = 92;

template <class T = QLabel>
T* named(const PageHost& window, const QString& name)
{
    return window.control<T>(name);
}

} // namespace

void LightingPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Breathing);
    m_preview = new LedPreviewWidget(page);
    for (int k = 1; k <= kModeCodeCount; ++k) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_LED%1").arg(k));
        tarvik::ui::SetPicture(image, QStringLiteral("RdS_D"));
        auto* label = new HoverLabel(page);
        label->setObjectName(QStringLiteral("lbl_LED%1").arg(k));
        QObject::connect(label, &HoverLabel::clicked, page, [this, &window, k] { modeClicked(window, k); });
        // Pointing at a mode shows it in the preview before it is chosen.
        QObject::connect(label, &HoverLabel::entered, page,
                         [this, &window, k] { previewMode(window, k - 1); });
        QObject::connect(label, &HoverLabel::left, page,
                         [this, &window] { previewMode(window, window.state().led.modeCode); });
    }
    for (int level = 1; level <= kSpeedLevelCount; ++level) {
        auto* bar = new HoverLabel(page);
        bar->setObjectName(QStringLiteral("Img_Fall%1").arg(level));
        tarvik::ui::SetPicture(bar, level == 1 ? QStringLiteral("Bar1_E") : QStringLiteral("Bar1_D"));
        QObject::connect(bar, &HoverLabel::clicked, page,
                         [this, &window, level] { speedClicked(window, level); });
        auto* number = new QLabel(QString::number(level), page);
        number->setObjectName(QStringLiteral("lbl_Fall%1").arg(level));
        number->setAlignment(Qt::AlignCenter);
    }
    for (int k = 1; k <= kLedColourCount; ++k) {
        auto* swatch = new QLabel(page);
        swatch->setObjectName(QStringLiteral("cs_Col%1").arg(k));
        // Auto-fill makes the swatch paint its palette's window colour, which `render` sets.
        swatch->setAutoFillBackground(true);
        auto* frame = new QLabel(page);
        frame->setObjectName(QStringLiteral("Img_Col%1").arg(k));
        tarvik::ui::SetPicture(frame, QStringLiteral("Col_F"));
        auto* label = new HoverLabel(page);
        label->setObjectName(QStringLiteral("lbl_Col%1").arg(k));
        label->setCursor(Qt::PointingHandCursor);
        QObject::connect(label, &HoverLabel::clicked, page, [this, &window, k] { colourClicked(window, k); });
    }
}

void LightingPageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    for (int k = 1; k <= kModeCodeCount; ++k) {
        const skin::Point mark = layout.position("LEDMode" + std::to_string(k));
        named(window, QStringLiteral("Img_LED%1").arg(k))->move(mark.x, mark.y);
        named(window, QStringLiteral("lbl_LED%1").arg(k))
            ->setGeometry(kModeTileAroundMark.translated(mark.x, mark.y));
    }
    const QString font = QString::fromStdString(window.language().fontName());
    QFont modeFont(font);
    // Mode names use a point size one smaller than "Size_E", and never less than 1.
    modeFont.setPointSize(std::max(1, layout.value("Size_E") - 1));
    modeFont.setBold(true);
    for (int k = 1; k <= kModeCodeCount; ++k) {
        auto* label = named(window, QStringLiteral("lbl_LED%1").arg(k));
        label->setFont(modeFont);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setContentsMargins(kModeNameMargins);
        tarvik::ui::setTextColour(label, tarvik::ui::layoutColour(layout.colour("Color_B")));
    }
    QFont numberFont(font);
    numberFont.setPointSize(std::max(1, layout.value("Size_E")));
    QPalette numberPalette;
    numberPalette.setColor(QPalette::WindowText, layoutColour(layout.colour("Color_E")));
    for (int level = 1; level <= kSpeedLevelCount; ++level) {
        const skin::Point at = layout.stepTimeImage(level, kBarPicture);
        auto* bar = named(window, QStringLiteral("Img_Fall%1").arg(level));
        bar->move(at.x, at.y);
        bar->setToolTip(window.text("Str137").arg(level));
        auto* number = named(window, QStringLiteral("lbl_Fall%1").arg(level));
        // Each number box is 8 pixels wider than its bar and centred under it: a bar at (200,300)
        // gives a box at (196,324) of size 34x16.
        number->setGeometry(at.x - 4, at.y + kBarPicture.height + kNumberGap, kBarPicture.width + 8, 16);
        number->setFont(numberFont);
        number->setPalette(numberPalette);
    }
    const skin::Point first = layout.stepTimeImage(1, kBarPicture);
    const skin::Point last = layout.stepTimeImage(kSpeedLevelCount, kBarPicture);
    // The preview runs from the first bar's left edge to the last bar's right edge: with bars at x
    // 200 and 400, it is 226 wide.
    m_preview->setGeometry(first.x, first.y - kPreviewAboveBars, last.x + kBarPicture.width - first.x,
                           kPreviewHeight);
    for (int k = 1; k <= kLedColourCount; ++k) {
        const skin::Point at = layout.position("LEDColor" + std::to_string(k));
        named(window, QStringLiteral("cs_Col%1").arg(k))->setGeometry(kSwatchInFrame.translated(at.x, at.y));
        named(window, QStringLiteral("Img_Col%1").arg(k))->move(at.x, at.y);
        auto* target = named(window, QStringLiteral("lbl_Col%1").arg(k));
        target->setGeometry(at.x, at.y, kFramePicture.width, kFramePicture.height);
        target->setToolTip(window.text("Str125").arg(k));
    }
    nameModes(window);
}

void LightingPageView::nameModes(PageHost& window)
{
    for (int k = 1; k <= kModeCodeCount; ++k) {
        const LedModeRow* mode = ledMode(window.state().led.type, k - 1);
        // A mode code with no row for the current type gets an empty name and tooltip.
        const QString name = mode ? qs(window.language().Text(mode->textId)) : QString();
        auto* label = named(window, QStringLiteral("lbl_LED%1").arg(k));
        label->setText(name); // the tile carries no name of its own: the type decides it
        label->setToolTip(name);
    }
}

void LightingPageView::refresh(PageHost& window, RefreshStep step)
{
    shell::ShellState& state = window.state();
    // Only the `ProfileAndLed` and `AdvancedPage` steps do anything here; any other step is
    // ignored.
    if (step == RefreshStep::ProfileAndLed) {
        const config::DataBuf& dataBuf = state.config.dataBuf;
        const buttons::DisplayContext context{
            window.language(), buttons::fireKeySettings(dataBuf), std::nullopt, {}, state.deviceStorageKind};
        state.led = showLed(dataBuf, state.led, context);
        state.ledTypeText = std::string(config::ledTypeText(state.led.type));
        state.packageItem = ledTypeSettings(state.led.type).packageItem;
    } else if (step == RefreshStep::AdvancedPage) {
        render(window);
    }
}

void LightingPageView::modeClicked(PageHost& window, int k)
{
    apply(window, chooseModeButton(window.state().config.dataBuf, window.state().led, k));
}

void LightingPageView::speedClicked(PageHost& window, int level)
{
    apply(window, clickSpeedLevel(window.state().config.dataBuf, window.state().led, level));
}

void LightingPageView::colourClicked(PageHost& window, int k)
{
    // The dialog opens on the stored colour; if it gives no colour, nothing changes.
    const auto colour = tarvik::ui::askColour(
        &window, config::readRgb(window.state().config.dataBuf, config::ledColourOffset(k)),
        window.text("Str125").arg(k));
    if (!colour)
        return;
    apply(window, chooseColour(window.state().config.dataBuf, window.state().led, k, *colour));
}

void LightingPageView::pageShown(PageHost& window, shell::Marker marker)
{
    // The engineer page may have changed the LED settings since this page was last drawn.
    if (marker == shell::Marker::Breathing)
        render(window);
}

void LightingPageView::apply(PageHost& window, const Result<LedChange>& change)
{
    if (!change)
        return;
    takeLedChange(window, *change);
    render(window);
}

void LightingPageView::previewMode(PageHost& window, int code)
{
    // The preview works on a copy of the LED state with only the mode replaced, so the stored
    // state stays untouched.
    LedControls shown = window.state().led;
    shown.modeCode = code;
    m_preview->setInput(previewInputOf(window.state().config.dataBuf, shown));
}

void LightingPageView::render(PageHost& window)
{
    const shell::ShellState& state = window.state();
    const LedControls& led = state.led;
    const config::DataBuf& dataBuf = state.config.dataBuf;
    for (int k = 1; k <= kModeCodeCount; ++k) {
        // A mode the LED state does not offer hides both its mark and its tile.
        const bool shown = modeOffered(led, k - 1);
        auto* image = named(window, QStringLiteral("Img_LED%1").arg(k));
        tarvik::ui::SetPicture(image,
                               markedButton(led) == k ? QStringLiteral("RdS_E") : QStringLiteral("RdS_D"));
        image->setVisible(shown);
        auto* label = named(window, QStringLiteral("lbl_LED%1").arg(k));
        label->setVisible(shown);
    }
    nameModes(window);
    const int level = speedLevel(led.stepTime);
    // When the option `dpiLedStatus` is 1, only the chosen bar is lit; otherwise every bar up to
    // it is. At level 3, that means bar 3 alone, or bars 1 to 3.
    const bool onlyChosen = window.options().dpiLedStatus == 1;
    for (int bar = 1; bar <= kSpeedLevelCount; ++bar) {
        auto* image = named(window, QStringLiteral("Img_Fall%1").arg(bar));
        const bool lit = onlyChosen ? bar == level : bar <= level;
        tarvik::ui::SetPicture(image, lit ? QStringLiteral("Bar1_E") : QStringLiteral("Bar1_D"));
        image->setEnabled(speedBarEnabled(led));
    }
    // The swatches' colours are set even when the type hides them.
    const bool colours = ledTypeSettings(led.type).coloursShown;
    for (int k = 1; k <= kLedColourCount; ++k) {
        const Rgb rgb = config::readRgb(dataBuf, config::ledColourOffset(k));
        auto* swatch = named(window, QStringLiteral("cs_Col%1").arg(k));
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, QColor(rgb.red, rgb.green, rgb.blue));
        swatch->setPalette(palette);
        for (const char* prefix : {"cs_Col", "Img_Col", "lbl_Col"})
            named<QWidget>(window, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k))
                ->setVisible(colours);
    }
    // Every redraw returns the preview to the chosen mode, even while a tile is still being
    // pointed at.
    previewMode(window, led.modeCode);
}

} // namespace tarvik::sensor::ui
