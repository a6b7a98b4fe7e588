// The window background (with the main bar's side panel or header strip), the message and dialog
// frame, the firmware page picture and the three bases of the macro insert group.
#include "Geometry.h"
#include "PageParts.h"
#include "Paint.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tarvik::skingen {

namespace {

using namespace palette;

// The content area behind the pages: an accent glow in the middle, a dot grid that fades towards
// the edges, a few diagonal streaks and a vignette.
void backdrop(QPainter& p, const QRectF& area)
{
    // Saves the painter so that the clip, pen and brush set here are undone at the end. The clip
    // is intersected with the rounded window clip that background sets, so the glow and vignette
    // keep the window's corners.
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    const QPointF centre = area.center();
    // The glow radius follows the area width. For the side-bar layout the area is 880 wide, giving
    // a radius of about 546.
    QRadialGradient light(centre, area.width() * 0.62);
    light.setColorAt(0, kAccent.color(26));
    light.setColorAt(0.55, kAccent.color(8));
    light.setColorAt(1, kAccent.color(0));
    p.fillRect(area, light);

    // reach is half the area's diagonal, so no grid dot is farther than reach from the centre and
    // d stays within 0..1. For the side-bar layout that is hypot(440, 331), about 551.
    const qreal reach = std::hypot(area.width() / 2, area.height() / 2);
    p.setPen(Qt::NoPen);
    // Dots are 18 apart, with the first one 9 in from the edge so the grid sits centred on its
    // cells.
    for (qreal y = area.top() + 9; y < area.bottom(); y += 18)
        for (qreal x = area.left() + 9; x < area.right(); x += 18) {
            // Alpha falls off with the square of the normalised distance. At the centre it is 70,
            // at d = 0.5 it is 17, and near d = 0.83 it reaches 2. From there on the dot is
            // skipped, so the grid fades out well before the corners.
            const qreal d = std::hypot(x - centre.x(), y - centre.y()) / reach;
            const int alpha = static_cast<int>(70 * (1 - d) * (1 - d));
            if (alpha <= 2)
                continue;
            p.setBrush(kEdgeLight.color(alpha));
            p.drawEllipse(QPointF(x, y), 0.9, 0.9);
        }

    // Streaks from the lower left.
    for (int i = 0; i < 4; ++i) {
        // Four parallel streaks start 60 left of the area and 34 apart, each rising 250 over 260.
        // Their alpha steps down 22, 18, 14, 10.
        const qreal x0 = area.left() - 60 + i * 34;
        fadedLine(p, QPointF(x0, area.bottom() + 10), QPointF(x0 + 260, area.bottom() - 250),
                  kAccent.color(22 - 4 * i), 1.2);
    }
    // Three shorter streaks near the top right, with alpha 16, 12 and 8.
    for (int i = 0; i < 3; ++i) {
        const qreal x0 = area.right() - 200 + i * 30;
        fadedLine(p, QPointF(x0, area.top() + 160), QPointF(x0 + 180, area.top() - 20),
                  kAccent.color(16 - 4 * i), 1.2);
    }

    // The vignette uses the same reach, so the darkest value (alpha 120) lands exactly at the
    // corners.
    QRadialGradient vignette(centre, reach);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.7, QColor(0, 0, 0, 30));
    vignette.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(area, vignette);
    p.restore();
}

// Accent corner marks just inside the content area.
void brackets(QPainter& p, const QRectF& area)
{
    // Each mark sits 10 inside the content area, with arms 22 long.
    const QRectF r = area.adjusted(10, 10, -10, -10);
    const qreal arm = 22;
    QPainterPath marks;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (const QPointF& c : corners) {
        // The arm signs point towards the centre, so every mark is an L opening inwards. The
        // top-left corner at c gets dx = dy = +22, giving a path from (c.x+22, c.y) through c to
        // (c.x, c.y+22).
        const qreal dx = c.x() < area.center().x() ? arm : -arm;
        const qreal dy = c.y() < area.center().y() ? arm : -arm;
        marks.moveTo(c.x() + dx, c.y());
        marks.lineTo(c);
        marks.lineTo(c.x(), c.y() + dy);
    }
    // The glow goes down first so the crisp 1.4-wide stroke lies on top of it.
    glow(p, marks, 3, kAccent.color(90), 2);
    p.setPen(QPen(kAccent.color(150), 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(marks);
}

// A recessed strip that buttons sit in.
void tray(QPainter& p, const QRectF& rect)
{
    const QPainterPath body = rounded(rect, 9);
    p.fillPath(body, vertical(rect, QColor(6, 8, 11, 200), QColor(12, 15, 20, 160)));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // The outline is inset by half a pixel so the 1-wide pen falls on whole pixels instead of
    // blurring across two.
    p.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), 9));
    // A highlight half a pixel below the tray's bottom edge, kept 8 from each end.
    fadedLine(p, QPointF(rect.left() + 8, rect.bottom() + 0.5),
              QPointF(rect.right() - 8, rect.bottom() + 0.5), kEdgeLight.color(110));
}

void sideBar(QPainter& p, const Design& d)
{
    using namespace sidebar;
    // The panel fills the full window height and the bar's width, at x 0..150.
    const QRectF panel(0, 0, kWidth, kWindowSize.height());
    p.fillRect(panel, vertical(panel, kPanel.color(), kBase.color()));
    // A darkening that runs 24 leftwards from the panel's right edge, giving the divider some
    // depth.
    QLinearGradient shade(panel.topRight(), QPointF(panel.right() - 24, 0));
    shade.setColorAt(0, QColor(0, 0, 0, 60));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(panel, shade);
    p.setPen(QPen(kEdge.color(), 1));
    p.drawLine(QPointF(kWidth - 0.5, 0), QPointF(kWidth - 0.5, kWindowSize.height()));
    // The glow only spans the page buttons, from 20 above the first one to 20 below
    // pageButtonsEnd. The lit line at 171 extends 60 beyond each end, so with kFirstButtonY = 104
    // it starts at y 44.
    glow(
        p,
        [&] {
            QPainterPath line;
            line.moveTo(kWidth - 0.5, kFirstButtonY - 20);
            line.lineTo(kWidth - 0.5, d.pageButtonsEnd + 20);
            return line;
        }(),
        4, kAccent.color(120), 2);
    fadedLine(p, QPointF(kWidth - 0.5, kFirstButtonY - 60), QPointF(kWidth - 0.5, d.pageButtonsEnd + 60),
              kAccent.color(220), 1.2);

    // Logo.
    logoMark(p, QPointF(kWidth / 2.0, 36), 17);
    const qreal markHeight = 15;
    // The x position centres the wordmark in the 150-wide panel using its measured width.
    wordmark(p, QPointF((kWidth - wordmarkWidth(markHeight)) / 2, 64), markHeight,
             vertical(QRectF(0, 64, 10, markHeight), kText.color(), kTextDim.color()));

    // Group separators.
    const qreal pagesEnd = d.pageButtonsEnd + kGroupGap / 2.0;
    // Sits halfway through the gap between page and file buttons, at pageButtonsEnd + 11.
    fadedLine(p, QPointF(10, pagesEnd), QPointF(kWidth - 10, pagesEnd), kEdgeLight.color(180));
    // Action buttons stack up from the bottom, so the smallest y is the top of the stack. When the
    // framed exit is off, the min collapses to confirm1. The separator goes 12.5 above that top.
    const int actionsTop = std::min(d.confirm1.y(), d.framedExitEnabled ? d.framedExit.y() : d.confirm1.y());
    fadedLine(p, QPointF(10, actionsTop - 12.5), QPointF(kWidth - 10, actionsTop - 12.5),
              kEdgeLight.color(180));
}

void headerBar(QPainter& p, const Design& d)
{
    using namespace topbar;
    const QRectF header(0, 0, kWindowSize.width(), kHeight);
    p.fillRect(header, vertical(header, kPanel.color(), kBaseRaised.color()));
    p.setPen(QPen(kEdge.color(), 1));
    p.drawLine(QPointF(0, kHeight - 0.5), QPointF(kWindowSize.width(), kHeight - 0.5));
    QPainterPath accent;
    // The glow covers x 260..770, while the lit line at 199 runs wider, from 160 to 870.
    accent.moveTo(260, kHeight - 0.5);
    accent.lineTo(770, kHeight - 0.5);
    glow(p, accent, 4, kAccent.color(110), 2);
    fadedLine(p, QPointF(160, kHeight - 0.5), QPointF(870, kHeight - 0.5), kAccent.color(230), 1.2);

    logoMark(p, QPointF(36, 27), 14);
    wordmark(p, QPointF(60, 18), 18, vertical(QRectF(0, 18, 10, 18), kText.color(), kTextDim.color()));

    // Trays behind the button groups.
    const auto groupTray = [&](std::initializer_list<int> ids) {
        // A default QRectF is null, so the first enabled button starts the span and later ones are
        // united into it.
        QRectF span;
        for (int id : ids)
            if (d.barEnabled[id])
                span = span.isNull() ? QRectF(d.bar[id], kSetButtonSize)
                                     : span.united(QRectF(d.bar[id], kSetButtonSize));
        // A group whose buttons are all switched off gets no tray. Otherwise the tray is padded 6
        // sideways and 5 up and down.
        if (!span.isNull())
            tray(p, span.adjusted(-6, -5, 6, 5));
    };
    // Each call builds one tray behind one group of bar ids, giving three trays in all.
    groupTray({1, 2, 3, 4, 5, 11, 12});
    groupTray({6, 7});
    groupTray({8, 9, 10});

    // The footer runs from y 610 to the window bottom at 662, so it is 52 tall.
    const QRectF footer(0, kFooterY, kWindowSize.width(), kWindowSize.height() - kFooterY);
    p.fillRect(footer, vertical(footer, kBaseRaised.color(), kPanel.color()));
    p.setPen(QPen(kEdge.color(), 1));
    p.drawLine(QPointF(0, kFooterY + 0.5), QPointF(kWindowSize.width(), kFooterY + 0.5));
    // confirm1 is always in the tray. confirm2 and confirm3 widen it only when they are switched
    // on.
    QRectF confirms(d.confirm1, kButtonSize);
    if (d.confirm2Enabled)
        confirms = confirms.united(QRectF(d.confirm2, kButtonSize));
    if (d.confirm3Enabled)
        confirms = confirms.united(QRectF(d.confirm3, kButtonSize));
    tray(p, confirms.adjusted(-6, -5, 6, 5));
    // A row of status ticks at the left end of the footer.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // The first three ticks are lit with alpha 200, 150 and 100, and the other nine use the
        // edge colour. Ticks are 9 apart from x 22, at y 633.
        p.setBrush(i < 3 ? kAccent.color(200 - i * 50) : kEdge.color());
        p.drawRoundedRect(QRectF(22 + i * 9, kFooterY + 23, 5, 7), 1, 1);
    }
}

} // namespace

QImage background(const Design& d)
{
    QImage image = canvas(kWindowSize);
    QPainter p(&image);
    prepare(p);
    const QRectF window(0, 0, kWindowSize.width(), kWindowSize.height());
    const QPainterPath shape = rounded(window, kWindowRadius);
    // Everything up to 256 is clipped to the rounded window, which keeps the fills out of its
    // corners.
    p.setClipPath(shape);
    p.fillRect(window, vertical(window, kBaseRaised.color(), kBase.color()));
    // With the top bar the content lies between header and footer, at y 94..610. With the side bar
    // it lies right of the panel, at x 150..1030 for the full height.
    const QRectF content =
        d.topBar ? QRectF(0, topbar::kHeight, kWindowSize.width(), topbar::kFooterY - topbar::kHeight)
                 : QRectF(sidebar::kWidth, 0, kWindowSize.width() - sidebar::kWidth, kWindowSize.height());
    backdrop(p, content);
    brackets(p, content);
    if (d.topBar)
        headerBar(p, d);
    else
        sideBar(p, d);
    // Clipping is turned off so the rim stroke, inset by half a pixel, is not cut at the curved
    // edges.
    p.setClipping(false);

    // The window's rim: a hairline, lit along the top.
    p.setPen(QPen(kEdgeLight.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(window.adjusted(0.5, 0.5, -0.5, -0.5), kWindowRadius));
    // A sheen one pixel from the top, inset 40 at each end, lights the top of the rim.
    fadedLine(p, QPointF(40, 0.8), QPointF(window.width() - 40, 0.8), kSheen.color(140));
    return image;
}

QImage messageFrame()
{
    using namespace dialog;
    QImage image = canvas(kMessageSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0, 0, kMessageSize.width(), kMessageSize.height());
    const QPainterPath body = rounded(r, 12);
    p.setClipPath(body);
    p.fillRect(r, vertical(r, kPanelRaised.color(), kBase.color()));
    // The glow is centred where the title band ends (y 46) and sized from the frame width.
    QRadialGradient light(QPointF(r.center().x(), kTitleBandHeight), r.width() * 0.55);
    light.setColorAt(0, kAccent.color(20));
    light.setColorAt(1, kAccent.color(0));
    p.fillRect(r, light);
    const QRectF band(0, 0, r.width(), kTitleBandHeight);
    p.fillRect(band, vertical(band, QColor(255, 255, 255, 10), QColor(255, 255, 255, 3)));
    // The lower strip under the buttons, from y 138 to the bottom, darkens towards the edge.
    const QRectF trayArea(0, kTrayY, r.width(), r.height() - kTrayY);
    p.fillRect(trayArea, vertical(trayArea, QColor(0, 0, 0, 70), QColor(0, 0, 0, 110)));
    p.setClipping(false);

    QPainterPath underline;
    underline.moveTo(24, kTitleBandHeight);
    underline.lineTo(r.width() - 24, kTitleBandHeight);
    glow(p, underline, 4, kAccent.color(120), 2);
    fadedLine(p, QPointF(0, kTitleBandHeight), QPointF(r.width(), kTitleBandHeight), kAccent.color(240), 1.2);
    fadedLine(p, QPointF(0, kTrayY + 0.5), QPointF(r.width(), kTrayY + 0.5), kEdgeLight.color(150));
    // A faint logo mark at the right of the body.
    p.setOpacity(0.12);
    logoMark(p, QPointF(r.width() - 60, 92), 26);
    p.setOpacity(1);

    p.setPen(QPen(kEdgeLight.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 12));
    fadedLine(p, QPointF(30, 0.8), QPointF(r.width() - 30, 0.8), kSheen.color(150));
    return image;
}

QImage updatePicture()
{
    using namespace firmware;
    QImage image = canvas(kUpdateSize);
    QPainter p(&image);
    prepare(p);
    card(p, QRectF(3, 2, kUpdateSize.width() - 6, kUpdateSize.height() - 7));
    // The recessed well is the spot where the path text sits, at (92, 40) and 432 by 28.
    well(p, QRectF(kPathWell));

    // A chip with its pins, an arrow entering it.
    const QRectF chip(30, 30, 36, 36);
    p.setPen(QPen(kTextDim.color(), 2, Qt::SolidLine, Qt::RoundCap));
    // Four pins per side, at offsets 7, 14.3, 21.6 and 28.9 along the 36-wide chip. They are drawn
    // before the body, so they end flush at its edges.
    for (int i = 0; i < 4; ++i) {
        const qreal o = chip.top() + 7 + i * 7.3;
        p.drawLine(QPointF(chip.left() - 6, o), QPointF(chip.left(), o));
        p.drawLine(QPointF(chip.right(), o), QPointF(chip.right() + 6, o));
        const qreal q = chip.left() + 7 + i * 7.3;
        p.drawLine(QPointF(q, chip.top() - 6), QPointF(q, chip.top()));
        p.drawLine(QPointF(q, chip.bottom()), QPointF(q, chip.bottom() + 6));
    }
    glow(p, rounded(chip, 4), 5, kAccent.color(130), 2);
    p.fillPath(rounded(chip, 4), vertical(chip, kPanelRaised.color(), kBase.color()));
    p.setPen(QPen(kAccent.color(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(chip, 4));
    p.setPen(QPen(kAccentBright.color(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow runs down the chip's centre line, x 48 (30 + 18), and its head ends at y 57.
    p.drawLine(QPointF(48, 38), QPointF(48, 56));
    p.drawPolyline(QPolygonF({QPointF(41, 50), QPointF(48, 57), QPointF(55, 50)}));

    // A lit rule under the path.
    fadedLine(p, QPointF(kPathWell.left(), kPathWell.bottom() + 12),
              QPointF(kPathWell.right(), kPathWell.bottom() + 12), kAccent.color(170), 1.2);
    return image;
}

QImage insertBase(InsertKind kind)
{
    using namespace macro;
    QImage image = canvas(kInsertBaseSize);
    QPainter p(&image);
    prepare(p);
    // A half-pixel inset, so the 1-wide outline of the 207 x 162 picture falls on whole pixels.
    const QRectF r(0.5, 0.5, kInsertBaseSize.width() - 1, kInsertBaseSize.height() - 1);
    const QPainterPath body = rounded(r, 8);
    p.fillPath(body, vertical(r, kPanelRaised.color(), kPanel.color()));
    p.setPen(QPen(kEdgeLight.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    fadedLine(p, QPointF(10, 0.8), QPointF(r.width() - 10, 0.8), kAccent.color(200), 1.2);
    // The strip of the choice list and the button tray.
    fadedLine(p, QPointF(8, 37), QPointF(r.width() - 8, 37), kEdge.color(220));
    // The tray starts 5 left of and 4 above OK, at (102, 128), and reaches r.right() = 206.5,
    // which makes it 100.5 wide.
    const QRectF buttons(kInsertOk.x() - 5, kInsertOk.y() - 4, r.right() - kInsertOk.x() + 1, 35);
    p.fillPath(rounded(buttons, 7), QColor(0, 0, 0, 60));

    const QColor ink = kTextFaint.color();
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Each kind adds its own mark. A kind not listed here gets only the base drawn above.
    switch (kind) {
    case InsertKind::Delay: {
        // A stopwatch in the free corner and a dotted lead to the delay field.
        const QPointF c(34, 124);
        p.drawEllipse(c, 15, 15);
        p.drawLine(QPointF(c.x(), c.y() - 15), QPointF(c.x(), c.y() - 19));
        p.drawLine(QPointF(c.x() - 4, c.y() - 20), QPointF(c.x() + 4, c.y() - 20));
        p.setPen(QPen(kAccent.color(200), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, QPointF(c.x(), c.y() - 9));
        p.drawLine(c, QPointF(c.x() + 7, c.y() + 3));
        p.setPen(QPen(kEdgeLight.color(), 1, Qt::DotLine));
        // The dotted lead lies at y 59 + 30.5 = 89.5, across x 14..190 under the delay field.
        p.drawLine(QPointF(14, kInsertDelayEdit.y() + 30.5), QPointF(190, kInsertDelayEdit.y() + 30.5));
        break;
    }
    // The three tracks lie at y 36, 58 and 80: kInsertRows.y() - 2 plus i times 22.
    case InsertKind::Key:
        // Tracks for the three delay choices.
        for (int i = 0; i < 3; ++i)
            p.fillPath(
                rounded(QRectF(kInsertRows.x() - 4, kInsertRows.y() - 2 + i * kInsertRowPitch, 120, 20), 4),
                QColor(0, 0, 0, 55));
        break;
    case InsertKind::Move: {
        // Axes with an arrow for the move.
        const QPointF o(26, 146);
        p.drawLine(o, QPointF(o.x(), o.y() - 36));
        p.drawLine(o, QPointF(o.x() + 40, o.y()));
        p.drawPolyline(QPolygonF(
            {QPointF(o.x() - 4, o.y() - 31), QPointF(o.x(), o.y() - 36), QPointF(o.x() + 4, o.y() - 31)}));
        p.drawPolyline(QPolygonF(
            {QPointF(o.x() + 35, o.y() - 4), QPointF(o.x() + 40, o.y()), QPointF(o.x() + 35, o.y() + 4)}));
        p.setPen(QPen(kAccent.color(210), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(o, QPointF(o.x() + 22, o.y() - 22));
        p.drawPolyline(QPolygonF({QPointF(o.x() + 14, o.y() - 22), QPointF(o.x() + 22, o.y() - 22),
                                  QPointF(o.x() + 22, o.y() - 14)}));
        // Two tracks, 44 apart, behind the X edit at y 38 and the Y edit below it.
        for (int i = 0; i < 2; ++i)
            p.fillPath(
                rounded(QRectF(kInsertRows.x() - 4, kInsertAxisEdit.y() - 2 + i * kAxisEditPitch, 190, 26),
                        5),
                QColor(0, 0, 0, 55));
        break;
    }
    }
    return image;
}

} // namespace tarvik::skingen
