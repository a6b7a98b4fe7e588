/*
 * Builds, lays out and draws the Advanced page's CPI levels, one row per level up to
 * `config::kCpiLevelCount`. Each row has a caption, a value text, a marker, step bars, and a
 * colour swatch under a frame and a transparent click target. Clicks on a caption, marker or bar
 * go to functions that compute a `Result<CpiChange>` from the shared `window.state().cpi`, and
 * `apply` hands any present change to `takeCpiChange`, then redraws. Colour clicks go through a
 * colour dialog and `setLevelColour` into DataBuf. `refreshCurrentLevel` reads the current level
 * back from the mouse and marks it.
 */
#include "sensor/ui/CpiLevelsPanel.h"

#include "sensor/ui/AdvancedPanelParts.h"
#include "sensor/ui/SensorWrites.h"
#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"

#include <string>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::SetPicture;

namespace {

constexpr int kSegments = config::kCpiValueCount;

// Segment k of level n is named "Img_DPI<n>_<k>"; for example, level 2, segment 5 gives
// "Img_DPI2_5". `drawLevels` passes the matching "Img_DPI<n>_" prefix to `drawBars`.
QString segmentName(int level, int segment) { return QStringLiteral("Img_DPI%1_%2").arg(level).arg(segment); }

} // namespace

void CpiLevelsPanel::build(PageHost& window, QWidget* page)
{
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        auto* caption = clickable(page, levelName("lbl_DPI%1", n));
        QObject::connect(caption, &HoverLabel::clicked, page, [this, &window, n] { captionClicked(window, n); });
        auto* value = new QLabel(page);
        value->setObjectName(levelName("lbl_DPI%1Value", n));
        value->setAlignment(Qt::AlignCenter);
        auto* marker = clickable(page, levelName("Img_DPI%1", n));
        SetPicture(marker, QStringLiteral("CbS_D"));
        QObject::connect(marker, &HoverLabel::clicked, page, [this, &window, n] { markerClicked(window, n); });
        for (int k = 1; k <= kSegments; ++k) {
            auto* segment = clickable(page, segmentName(n, k));
            SetPicture(segment, k == 1 ? QStringLiteral("Bar2_E") : QStringLiteral("Bar2_D"));
            QObject::connect(segment, &HoverLabel::clicked, page,
                             [this, &window, n, k] { valueClicked(window, n, k); });
        }
        // The swatch is created before its frame picture and click target, so both of those
        // siblings are stacked above it.
        auto* swatch = new QLabel(page);
        swatch->setObjectName(levelName("cs_DPI%1Col", n));
        picture(page, levelName("Img_DPI%1Col", n), QStringLiteral("Col_F"));
        auto* colourTarget = clickable(page, levelName("lbl_DPI%1Col", n));
        QObject::connect(colourTarget, &HoverLabel::clicked, page,
                         [this, &window, n] { colourClicked(window, n); });
    }
}

void CpiLevelsPanel::applyLayout(PageHost& window, const AdvancedLook& look)
{
    const skin::LayoutConfig& layout = window.layout();
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        const std::string key = "DPI" + std::to_string(n);
        const int barX = layout.position(key + "_Steps").x;
        auto* caption = window.control<HoverLabel>(levelName("lbl_DPI%1", n));
        caption->setText(levelName("DPI%1", n));
        look.centre(caption, layout.position(key), barX);
        auto* value = window.control<QLabel>(levelName("lbl_DPI%1Value", n));
        setTextStyle(value, window, look.notSelected);
        look.centre(value, layout.position(key + "_Value"), barX);
        auto* marker = window.control<QLabel>(levelName("Img_DPI%1", n));
        marker->move(layout.position(key + "_Check").x, layout.position(key + "_Check").y);
        // The marker's tooltip carries the level number, and each segment of the row reuses it
        // further down.
        marker->setToolTip(window.text("Str136").arg(n));
        window.control<QLabel>(levelName("lbl_DPI%1Col", n))->setToolTip(window.text("Str124").arg(n));
        for (int k = 1; k <= kSegments; ++k) {
            const skin::Point at = layout.dpiStepBar(n, k, look.barSize);
            auto* segment = window.control<QLabel>(segmentName(n, k));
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
    // Only levels, values and enabled states are drawn here; colours and markers have their own
    // draw calls.
    drawLevels(window);
}

void CpiLevelsPanel::draw(PageHost& window) const
{
    drawLevels(window);
    // Marker n is lit when the current level equals n - 1, so the current level is 0 based; a
    // value that names no level lights no marker.
    drawMarkers(window, window.state().cpi.currentLevel);
}

void CpiLevelsPanel::apply(PageHost& window, const Result<CpiChange>& change) const
{
    if (!change)
        return; // a control of a level not in use: nothing to do
    takeCpiChange(window, *change);
    draw(window);
}

void CpiLevelsPanel::valueClicked(PageHost& window, int level, int segment) const
{
    // Segment k stands for value index k - 1, so clicking the first segment chooses index 0.
    apply(window, setLevelValue(window.state().cpi, level, segment - 1));
}

void CpiLevelsPanel::markerClicked(PageHost& window, int level) const
{
    apply(window, setCurrentLevel(window.state().cpi, level));
}

void CpiLevelsPanel::captionClicked(PageHost& window, int level) const
{
    apply(window, clickLevelLabel(window.state().cpi, level));
}

void CpiLevelsPanel::colourClicked(PageHost& window, int level) const
{
    shell::ShellState& state = window.state();
    // The dialog opens on the colour stored at the level's offset in DataBuf; if the dialog gives
    // no colour, nothing changes.
    const auto chosen =
        tarvik::ui::askColour(&window, config::readRgb(state.config.dataBuf, config::cpiColourOffset(level)),
                              window.text("Str124").arg(level));
    if (!chosen)
        return;
    const auto change = setLevelColour(state.config.dataBuf, level, *chosen);
    // If `setLevelColour` gives no change, DataBuf is left as it was and nothing is redrawn.
    if (!change)
        return;
    takeColourChange(window, *change);
    // A colour change redraws only the swatches, not the levels or markers.
    drawColours(window);
}

void CpiLevelsPanel::drawLevels(PageHost& window) const
{
    const AdvancedLook look(window);
    const CpiState& cpi = window.state().cpi;
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        // A level that is not enabled shows its caption in the not-selected colour and disables
        // its marker, colour target and segments. The caption itself stays enabled, so the level
        // can still be turned on from it.
        const bool enabled = cpi.enabled(n);
        setTextStyle(window.control<QLabel>(levelName("lbl_DPI%1", n)), window,
                     enabled ? look.selected : look.notSelected);
        window.control<QLabel>(levelName("Img_DPI%1", n))->setEnabled(enabled);
        window.control<QLabel>(levelName("lbl_DPI%1Col", n))->setEnabled(enabled);
        // `index` is 0 based and `drawBars` takes a 1-based `chosen`: index 0 gives chosen 1, and
        // index 4 gives chosen 5.
        const int index = cpi.index[static_cast<std::size_t>(n - 1)];
        for (int k = 1; k <= kSegments; ++k)
            window.control<QLabel>(segmentName(n, k))->setEnabled(enabled);
        drawBars(window, levelName("Img_DPI%1_", n), kSegments, index + 1, QStringLiteral("Bar2"));
        window.control<QLabel>(levelName("lbl_DPI%1Value", n))
            ->setText(window.text(cpiValueTextId(index).c_str()));
    }
}

void CpiLevelsPanel::drawMarkers(PageHost& window, std::optional<int> marked) const
{
    for (int n = 1; n <= config::kCpiLevelCount; ++n)
        SetPicture(window.control<QLabel>(levelName("Img_DPI%1", n)),
                   marked == n - 1 ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
}

void CpiLevelsPanel::drawColours(PageHost& window) const
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    // `levelColoursShown` decides whether all three colour widgets of every level are visible; the
    // swatch colours are set either way.
    const bool shown = levelColoursShown(dataBuf);
    for (int n = 1; n <= config::kCpiLevelCount; ++n) {
        const config::Rgb colour = config::readRgb(dataBuf, config::cpiColourOffset(n));
        auto* swatch = window.control<QLabel>(levelName("cs_DPI%1Col", n));
        swatch->setStyleSheet(QStringLiteral("background: %1;")
                                  .arg(tarvik::ui::rgb(QColor(colour.red, colour.green, colour.blue))));
        for (const char* name : {"cs_DPI%1Col", "Img_DPI%1Col", "lbl_DPI%1Col"})
            window.control<QLabel>(levelName(name, n))->setVisible(shown);
    }
}

void CpiLevelsPanel::refreshCurrentLevel(PageHost& window) const
{
    shell::ShellState& state = window.state();
    // Without a usable mouse or a known storage kind, nothing is read and the markers stay as they
    // are.
    if (!window.usableMouse() || !state.deviceStorageKind)
        return;
    std::uint8_t byte = 0xFF; // a failed read leaves 0xFF, which marks no level
    (void)window.protocol().BlockRead(currentLevelAddress(*state.deviceStorageKind), std::span(&byte, 1));
    // `showMouseLevel` turns the byte into a new CPI state and a marked level; the state is stored
    // before the markers are drawn from it.
    const MouseLevel shown = showMouseLevel(state.cpi, byte);
    state.cpi = shown.state;
    drawMarkers(window, shown.marked);
}

} // namespace tarvik::sensor::ui
