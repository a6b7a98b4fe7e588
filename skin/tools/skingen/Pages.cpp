// The page pictures: the mouse of the key page, the advanced, breathing and macro page panels and
// the gun page. Captions drawn here are the page's own section names and units, in the language of
// the layout; every text of the language tables lies on top as a label.
#include "Geometry.h"
#include "PageParts.h"
#include "Paint.h"
#include "Pictures.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <iterator>
#include <vector>

namespace tarvik::skingen {

namespace {

using namespace palette;

// Used to turn each breathing beat into a full turn of phase, in radians.
constexpr qreal kPi = 3.14159265358979;

// ---- Captions ---------------------------------------------------------------------------------

enum class Caption {
    // Each value is also an index into kCaptions, so a new caption must go at the same position in
    // both lists; captionsInOrder checks this at compile time.
    CpiLevels,
    ReportRate,
    Hertz,
    RapidFire,
    Shots,
    Interval,
    Hold,
    Milliseconds,
    Pointer,
    Precision,
    PageScroll,
    LightMode,
    BreathingSpeed,
    ColourTable,
    PcMacros,
    InTheMouse,
    Steps,
    Recorder,
    GunPresets,
    Offset,
    HoldLeftButton,
    SprayPattern,
    Count, // not a caption: the number of them
};

// One row of the caption table: the enum value it belongs to, plus its two UTF-8 texts.
struct CaptionText
{
    Caption id;
    const char* english;
    const char* chinese; // Traditional Chinese, UTF-8
};

// Every caption baked into the page pictures, in the order of `Caption`. Units and numbers read
// the same in both languages.
constexpr CaptionText kCaptions[] = {
    {Caption::CpiLevels, "CPI LEVELS", "CPI 等級"},
    {Caption::ReportRate, "REPORT RATE", "回報率"},
    {Caption::Hertz, "Hz", "Hz"},
    {Caption::RapidFire, "RAPID FIRE", "連發"},
    {Caption::Shots, "SHOTS", "次數"},
    {Caption::Interval, "INTERVAL", "間隔"},
    {Caption::Hold, "HOLD", "持續"},
    {Caption::Milliseconds, "ms", "ms"},
    {Caption::Pointer, "POINTER", "指標"},
    {Caption::Precision, "PRECISION", "提高精確度"},
    {Caption::PageScroll, "PAGE SCROLL", "一次捲動一頁"},
    {Caption::LightMode, "LIGHT MODE", "燈光模式"},
    {Caption::BreathingSpeed, "BREATHING SPEED", "呼吸速度"},
    {Caption::ColourTable, "COLOUR TABLE", "顏色表"},
    {Caption::PcMacros, "PC MACROS", "電腦巨集"},
    {Caption::InTheMouse, "IN THE MOUSE", "滑鼠巨集"},
    {Caption::Steps, "STEPS", "步驟"},
    {Caption::Recorder, "RECORDER", "錄製"},
    {Caption::GunPresets, "GUN PRESETS", "槍械預設"},
    {Caption::Offset, "OFFSET", "偏移"},
    {Caption::HoldLeftButton, "HOLD LEFT BUTTON", "按住左鍵"},
    {Caption::SprayPattern, "SPRAY PATTERN", "彈道軌跡"},
};

// Checks that entry i carries id i for every entry and that the table length equals Count, which
// lets say index the table by the enum without searching.
constexpr bool captionsInOrder()
{
    for (std::size_t i = 0; i < std::size(kCaptions); ++i)
        if (static_cast<std::size_t>(kCaptions[i].id) != i)
            return false;
    return std::size(kCaptions) == static_cast<std::size_t>(Caption::Count);
}
static_assert(captionsInOrder(), "kCaptions must list every Caption once, in order");

// The caption in the language of layout `d`: Traditional Chinese for layout 2, English otherwise.
QString say(const Design& d, Caption id)
{
    // The direct index relies on the static_assert above. Languages 1 and 3, and any number other
    // than 2, get the English text.
    const CaptionText& c = kCaptions[static_cast<std::size_t>(id)];
    return QString::fromUtf8(d.language == 2 ? c.chinese : c.english);
}

// ---- Key page: the mouse ----------------------------------------------------------------------

constexpr qreal kMouseX = 340; // centre line of the mouse in the key page picture

// Builds the mouse outline as one closed path on the centre line kMouseX: down the right flank
// from top centre at y 10 to bottom centre at y 298, then back up the left.
QPainterPath mouseBody()
{
    // The right half as cubic segments; the left half mirrors it.
    struct Segment
    {
        QPointF c1, c2, end;
    };
    const QPointF start(0, 10);
    const Segment right[] = {{{34, 10}, {58, 14}, {66, 28}},
                             {{76, 46}, {80, 88}, {82, 122}},
                             {{84, 152}, {93, 182}, {91, 214}},
                             {{89, 252}, {80, 280}, {56, 290}},
                             {{38, 297}, {18, 298}, {0, 298}}};
    QPainterPath path;
    path.moveTo(kMouseX + start.x(), start.y());
    for (const Segment& s : right)
        path.cubicTo(kMouseX + s.c1.x(), s.c1.y(), kMouseX + s.c2.x(), s.c2.y(), kMouseX + s.end.x(),
                     s.end.y());
    // Back up the left side: the mirrored segments in reverse order.
    const int count = static_cast<int>(std::size(right));
    // Walking back, the mirror of segment i runs from right[i].end to where that segment began, so
    // its two control points swap order and their x is negated; for i = 0 the end is start itself,
    // at top centre.
    for (int i = count - 1; i >= 0; --i) {
        const QPointF from = i > 0 ? right[i - 1].end : start;
        path.cubicTo(kMouseX - right[i].c2.x(), right[i].c2.y(), kMouseX - right[i].c1.x(), right[i].c1.y(),
                     kMouseX - from.x(), from.y());
    }
    // The backward walk already ends at the start point, so closing the path adds no visible edge.
    path.closeSubpath();
    return path;
}

// Where the leader line of layout key k starts on the mouse.
QPointF keyAnchor(int key)
{
    // Keys 1 to 7 each have their own spot. Key 8, and any other number, uses the centre of the
    // round top button drawn at y 147.
    switch (key) {
    case 1:
        return {kMouseX - 40, 58};
    case 2:
        return {kMouseX + 40, 58};
    case 3:
        return {kMouseX - 9, 62};
    case 4:
        return {kMouseX - 84, 204};
    case 5:
        return {kMouseX - 83, 166};
    case 6:
        return {kMouseX + 7, 97};
    case 7:
        return {kMouseX + 7, 112};
    default:
        return {kMouseX + 6.5, 147};
    }
}

void drawMouse(QPainter& p)
{
    const QPainterPath body = mouseBody();
    // Floor light and shadow.
    QRadialGradient floor(QPointF(kMouseX, 292), 170);
    floor.setColorAt(0, kAccent.color(60));
    floor.setColorAt(1, kAccent.color(0));
    p.save();
    // Scaling by 0.18 about y 292 flattens the round glow into a floor ellipse. The fill's y range
    // from 100 to 500 ends up at about 257 to 329; save and restore undo the transform.
    p.translate(0, 292);
    p.scale(1, 0.18);
    p.translate(0, -292);
    p.fillRect(QRectF(kMouseX - 180, 100, 360, 400), floor);
    p.restore();
    // The drop shadow sits 10 px below the body and is drawn before the shell, so the shell covers
    // its inner part.
    shadow(p, body, {0, 10}, 16, QColor(0, 0, 0, 210));

    // Shell.
    QRadialGradient shell(QPointF(kMouseX - 28, 92), 230);
    shell.setColorAt(0, QColor(52, 60, 73));
    shell.setColorAt(0.45, QColor(28, 33, 42));
    shell.setColorAt(1, QColor(11, 13, 17));
    p.fillPath(body, shell);

    p.save();
    // Clipping to the body keeps the button shade, seam, groove and grip inside the outline; the
    // restore below removes the clip before the rim light is drawn.
    p.setClipPath(body);
    // The two main buttons: a shade across the front, split by the groove.
    QPainterPath seam;
    seam.moveTo(kMouseX - 96, 124);
    seam.quadTo(kMouseX, 150, kMouseX + 96, 124);
    QPainterPath buttons;
    buttons.moveTo(kMouseX - 100, 0);
    buttons.lineTo(kMouseX + 100, 0);
    buttons.lineTo(kMouseX + 100, 124);
    // The lower edge of the button shade is the same curve as the seam, so the shade ends exactly
    // at the groove.
    buttons.quadTo(kMouseX, 150, kMouseX - 100, 124);
    buttons.closeSubpath();
    p.fillPath(buttons, vertical(QRectF(0, 0, 10, 140), QColor(255, 255, 255, 16), QColor(255, 255, 255, 4)));
    p.setPen(QPen(QColor(0, 0, 0, 200), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(seam);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // A faint light copy 1.6 px under the dark seam gives the groove a lit lower lip.
    p.drawPath(seam.translated(0, 1.6));
    p.setPen(QPen(QColor(0, 0, 0, 210), 2.2));
    // The centre groove stops at y 137, the middle of the seam curve: a quadratic from 124 through
    // control 150 to 124 reaches 0.25·124 + 0.5·150 + 0.25·124 = 137 at t = 0.5.
    p.drawLine(QPointF(kMouseX, 0), QPointF(kMouseX, 137));
    // Side grip.
    for (int i = 0; i < 9; ++i) {
        const qreal y = 150 + i * 9;
        p.setPen(QPen(QColor(0, 0, 0, 120), 1.2));
        p.drawLine(QPointF(kMouseX + 74, y), QPointF(kMouseX + 90, y + 5));
    }
    p.restore();

    // Rim light along the upper left.
    QLinearGradient rim(QPointF(kMouseX - 90, 20), QPointF(kMouseX + 90, 290));
    rim.setColorAt(0, kSheen.color(200));
    rim.setColorAt(0.5, kSheen.color(40));
    rim.setColorAt(1, kSheen.color(0));
    p.setPen(QPen(QBrush(rim), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Wheel with its lit edge.
    const QRectF wheel(kMouseX - 9, 40, 18, 44);
    glow(p, rounded(wheel, 8), 6, kAccent.color(200), 3);
    p.fillPath(rounded(wheel, 8), vertical(wheel, QColor(30, 35, 44), QColor(14, 16, 21)));
    p.save();
    p.setClipPath(rounded(wheel, 8));
    // Ten ridges 4 px apart alternate between opacities 30 and 50 and are clipped to the wheel's
    // rounded shape.
    for (int i = 0; i < 10; ++i) {
        const qreal y = wheel.top() + 4 + i * 4;
        p.setPen(QPen(QColor(255, 255, 255, 30 + (i % 2) * 20), 1));
        p.drawLine(QPointF(wheel.left() + 3, y), QPointF(wheel.right() - 3, y));
    }
    p.restore();
    p.setPen(QPen(kAccent.color(), 1.2));
    // Stroking a rectangle inset by half a pixel keeps the outline on the wheel's edge rather than
    // straddling it.
    p.drawPath(rounded(wheel.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));

    // CPI up and down and the top button.
    const auto smallButton = [&](const QRectF& r, bool plus) {
        p.fillPath(rounded(r, 3), vertical(r, QColor(44, 51, 62), QColor(20, 24, 30)));
        p.setPen(QPen(kEdgeLight.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5));
        p.setPen(QPen(kTextDim.color(), 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = r.center();
        p.drawLine(QPointF(c.x() - 2.5, c.y()), QPointF(c.x() + 2.5, c.y()));
        if (plus)
            p.drawLine(QPointF(c.x(), c.y() - 2.5), QPointF(c.x(), c.y() + 2.5));
    };
    // CPI up at y 91 and CPI down 15 px lower, both centred on the mouse's centre line under the
    // wheel.
    smallButton(QRectF(kMouseX - 7, 91, 14, 12), true);
    smallButton(QRectF(kMouseX - 7, 106, 14, 12), false);
    QPainterPath top;
    top.addEllipse(QPointF(kMouseX, 147), 6.5, 6.5);
    p.fillPath(top, vertical(top.boundingRect(), QColor(44, 51, 62), QColor(20, 24, 30)));
    p.setPen(QPen(kEdgeLight.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(top);

    // Thumb buttons on the left flank.
    const auto thumb = [&](const QRectF& r) {
        shadow(p, rounded(r, 5), {1, 2}, 3, QColor(0, 0, 0, 180));
        p.fillPath(rounded(r, 5), vertical(r, QColor(50, 58, 70), QColor(22, 26, 33)));
        p.setPen(QPen(kEdgeLight.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    };
    // Two thumb buttons on the left flank, the second 38 px lower and 1 px further out.
    thumb(QRectF(kMouseX - 91, 150, 12, 32));
    thumb(QRectF(kMouseX - 92, 188, 12, 32));

    // Palm logo and the light bar across the back.
    logoMark(p, QPointF(kMouseX, 218), 15);
    QPainterPath lightBar;
    lightBar.moveTo(kMouseX - 46, 270);
    lightBar.quadTo(kMouseX, 284, kMouseX + 46, 270);
    // The glow goes under the stroke, so the bright line stays sharp on top of it.
    glow(p, lightBar, 5, kAccent.color(230), 4);
    p.setPen(QPen(kAccentBright.color(), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(lightBar);
}

void drawLeader(QPainter& p, int key)
{
    // Draws a two-part leader from the key's anchor to a point 6 px outside the label's near side,
    // bending at an elbow 32 px further out from that point. For example, a column-0 label at x
    // 100 and 80 wide ends the line at 186, with the elbow at 218, at the label's mid height.
    const QPointF anchor = keyAnchor(key);
    const KeySlot slot = keySlot(key);
    const QPoint label = keyLabelSpot(key);
    const qreal y = label.y() + kKeyLabelSize.height() / 2.0;
    // Column 0 labels lie to the left of the mouse, so the line ends at their right edge; labels
    // in the other column are met at their left edge.
    const qreal end = slot.column == 0 ? label.x() + kKeyLabelSize.width() + 6 : label.x() - 6;
    const qreal elbow = slot.column == 0 ? end + 32 : end - 32;
    QPainterPath line;
    line.moveTo(anchor);
    line.lineTo(elbow, y);
    line.lineTo(end, y);
    glow(p, line, 3, kAccent.color(150), 2);
    p.setPen(QPen(kAccent.color(220), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    QPainterPath dot;
    dot.addEllipse(anchor, 3.2, 3.2);
    // A glowing dot marks the anchor on the mouse, and a small square marks the end beside the
    // label.
    glow(p, dot, 3, kAccent.color(255));
    p.fillPath(dot, kAccentBright.color());
    p.fillRect(QRectF(end - 2, y - 2, 4, 4), kAccent.color());
}

// ---- Advanced page ----------------------------------------------------------------------------

void pointerIcon(QPainter& p, QPointF at)
{
    // An arrow outline with its tip at `at`, followed by three short speed strokes to its right;
    // the middle stroke is 2 px longer than the other two.
    QPolygonF arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9.5, 16}, {6.5, 10}, {11, 10}});
    arrow.translate(at);
    p.setPen(QPen(kTextDim.color(), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(arrow);
    p.setPen(QPen(kAccent.color(200), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(at.x() + 13, at.y() + 4 + i * 4),
                   QPointF(at.x() + 17 + (i % 2) * 2, at.y() + 4 + i * 4));
}

void doubleClickIcon(QPainter& p, QPointF at)
{
    const QRectF mouse(at.x() + 2, at.y(), 11, 17);
    p.setPen(QPen(kTextDim.color(), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mouse, 5.5, 5.5);
    p.drawLine(QPointF(mouse.center().x(), mouse.top()), QPointF(mouse.center().x(), mouse.top() + 6));
    p.setPen(QPen(kAccent.color(200), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 2; ++i) {
        QPainterPath arc;
        // Two arcs from 60° to 120° on squares 14 and 22 px wide, both centred on one point above
        // the small mouse, drawn as click marks.
        arc.arcMoveTo(QRectF(at.x() - 5 - i * 4, at.y() - 6 - i * 4, 14 + i * 8, 14 + i * 8), 60);
        arc.arcTo(QRectF(at.x() - 5 - i * 4, at.y() - 6 - i * 4, 14 + i * 8, 14 + i * 8), 60, 60);
        p.drawPath(arc);
    }
}

void wheelIcon(QPainter& p, QPointF at)
{
    p.setPen(QPen(kTextDim.color(), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(at.x() + 4, at.y() + 2, 8, 14), 4, 4);
    p.setPen(QPen(kAccent.color(200), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Up and down chevrons to the right of the wheel outline stand for scrolling.
    p.drawPolyline(QPolygonF({QPointF(at.x() + 16, at.y() + 4), QPointF(at.x() + 18.5, at.y() + 1),
                              QPointF(at.x() + 21, at.y() + 4)}));
    p.drawPolyline(QPolygonF({QPointF(at.x() + 16, at.y() + 14), QPointF(at.x() + 18.5, at.y() + 17),
                              QPointF(at.x() + 21, at.y() + 14)}));
}

// Two rings with four ticks, each tick running from 0.55 of the radius out to 4 px beyond the
// outer ring; this leaves a gap around the inner ring, whose radius is 0.35 of the outer one.
void crosshair(QPainter& p, QPointF c, qreal r, QColor colour)
{
    p.setPen(QPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.35, r * 0.35);
    p.drawLine(QPointF(c.x() - r - 4, c.y()), QPointF(c.x() - r * 0.55, c.y()));
    p.drawLine(QPointF(c.x() + r * 0.55, c.y()), QPointF(c.x() + r + 4, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r - 4), QPointF(c.x(), c.y() - r * 0.55));
    p.drawLine(QPointF(c.x(), c.y() + r * 0.55), QPointF(c.x(), c.y() + r + 4));
}

// ---- Breathing page ---------------------------------------------------------------------------

// A breathing curve whose beats slow down from left to right, like the speed scale below it.
void breathingWave(QPainter& p, const QRectF& area)
{
    QPainterPath wave;
    qreal phase = 0;
    // Steps one pixel at a time, advancing the phase by a full turn divided by the local beat
    // width. That width grows from 14 px at the left edge to 60 px at the right, e.g. 37 px at the
    // middle, so the beats get slower towards the right.
    for (qreal x = 0; x <= area.width(); x += 1) {
        const qreal t = x / area.width();
        phase += 2 * kPi / (14 + 46 * t);
        // An amplitude of 0.42 of the height keeps the peaks, with their glow, inside `area`.
        const qreal y = area.center().y() - std::sin(phase) * area.height() * 0.42;
        if (x == 0)
            wave.moveTo(area.left() + x, y);
        else
            wave.lineTo(area.left() + x, y);
    }
    // The stroke gradient fades both ends of the wave to near transparent and is strongest a
    // quarter of the way in.
    QLinearGradient g(area.topLeft(), area.topRight());
    g.setColorAt(0, kAccent.color(30));
    g.setColorAt(0.25, kAccent.color(230));
    g.setColorAt(0.8, kAccent.color(160));
    g.setColorAt(1, kAccent.color(20));
    glow(p, wave, 4, kAccent.color(90), 3);
    p.setPen(QPen(QBrush(g), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

// ---- Gun page ---------------------------------------------------------------------------------

// The spray pattern panel: a grid under its caption. The program draws the selected gun's pattern
// over it.
void recoilPlot(QPainter& p, const Design& d, const QRectF& area)
{
    track(p, area, 10);
    p.save();
    p.setClipPath(rounded(area, 10));
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    // Grid lines every 20 px, the first 20 px in from the left and top, clipped to the rounded
    // panel so they don't cross its corners.
    for (qreal x = area.left() + 20; x < area.right(); x += 20)
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (qreal y = area.top() + 20; y < area.bottom(); y += 20)
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.restore();
    caption(p, QRectF(area.left() + 14, area.top() + 8, 200, 14), say(d, Caption::SprayPattern),
            kTextFaint.color(), Qt::AlignLeft | Qt::AlignVCenter, 9);
}

} // namespace

QImage keyPicture(const Design& d)
{
    using namespace keypage;
    QImage image = canvas(kKeyPictureSize);
    QPainter p(&image);
    prepare(p);
    drawMouse(p);
    // Only enabled keys get a leader, so a layout with fewer keys shows fewer lines to labels.
    for (int key = 1; key <= 12; ++key)
        if (d.keyEnabled[key])
            drawLeader(p, key);

    // The tray of the combo switches under the mouse.
    const int rows = d.shownComboCount();
    if (rows > 0) {
        const QRectF tray(kComboX - 12, kComboFirstY - 7, 440, rows * kComboPitch + 8);
        p.fillPath(rounded(tray, 8), vertical(tray, QColor(0, 0, 0, 90), QColor(0, 0, 0, 60)));
        p.setPen(QPen(kEdge.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(tray.adjusted(0.5, 0.5, -0.5, -0.5), 8));
        fadedLine(p, QPointF(tray.left() + 10, tray.top() + 0.5),
                  QPointF(tray.right() - 10, tray.top() + 0.5), kAccent.color(170), 1.2);
    }
    return image;
}

QImage advancedPicture(const Design& d)
{
    using namespace advanced;
    QImage image = canvas(kPagePictureSize);
    QPainter p(&image);
    prepare(p);

    // CPI levels and the AIM step, one column each.
    card(p, kCpiCard);
    heading(p, QPointF(kCpiCard.left() + 14, kCpiCard.top() + 8), say(d, Caption::CpiLevels));
    // The 12 step bars of a column stack upward from kFirstStepY, so the top bar is 11 step
    // pitches above the lowest. Each track pads the stack by 4 px above and below.
    const qreal barTop = kFirstStepY - 11 * (kNarrowBarSize.height() + kStepGap);
    const qreal barBottom = kFirstStepY + kNarrowBarSize.height();
    for (int level = 1; level <= 8; ++level)
        track(p, QRectF(columnCentre(level) - 13, barTop - 4, 26, barBottom - barTop + 8), 6);
    const QRectF aimTrack(kAimColumnCentre - 13, barTop - 4, 26, barBottom - barTop + 8);
    track(p, aimTrack, 6);
    p.setPen(QPen(kAccentDeep.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(aimTrack.adjusted(0.5, 0.5, -0.5, -0.5), 6));
    // A dashed line halfway between level 8's column and the AIM column separates the AIM step
    // from the CPI levels.
    const qreal split = (columnCentre(8) + kAimColumnCentre) / 2.0;
    p.setPen(QPen(kEdge.color(), 1, Qt::DashLine));
    p.drawLine(QPointF(split, kCpiCard.top() + 30), QPointF(split, kCpiCard.bottom() - 12));
    crosshair(p, QPointF(kAimColumnCentre, kCheckY + 26), 11, kAccent.color(190));

    // Report rate.
    card(p, kRateCard);
    heading(p, QPointF(kRateCard.left() + 14, kRateCard.top() + 8), say(d, Caption::ReportRate));
    const char* const rates[] = {"125", "250", "500", "1000"};
    for (int i = 0; i < 4; ++i) {
        const qreal x = kFirstRateX + i * kRatePitch;
        track(p, QRectF(x - 5, kRateY - 5, kRatePitch - 8, kRadioSize.height() + 10), 8);
        // The font must be set before fontMetrics, so that w is the width of the bold rate number.
        // The Hz caption then starts 3 px past the number's right end, e.g. at x + 24 + w.
        p.setFont(font(Face::Bold, 12));
        p.setPen(kText.color());
        const QRectF number(x + 21, kRateY - 1, 40, 17);
        p.drawText(number, Qt::AlignLeft | Qt::AlignVCenter, rates[i]);
        const qreal w = p.fontMetrics().horizontalAdvance(rates[i]);
        caption(p, QRectF(x + 24 + w, kRateY, 30, 16), say(d, Caption::Hertz), kTextDim.color(),
                Qt::AlignLeft | Qt::AlignVCenter, 10);
    }

    // Rapid fire: one row per fire key.
    card(p, kFireCard);
    heading(p, QPointF(kFireCard.left() + 14, kFireCard.top() + 8), say(d, Caption::RapidFire));
    caption(p, QRectF(kFireCountX - 10, kFireHeaderY, 72, 14), say(d, Caption::Shots), kTextDim.color(),
            Qt::AlignCenter, 9);
    caption(p, QRectF(kFireIntervalX - 6, kFireHeaderY, 72, 14), say(d, Caption::Interval), kTextDim.color(),
            Qt::AlignCenter, 9);
    caption(p, QRectF(kFireHoldX - 20, kFireHeaderY, 56, 14), say(d, Caption::Hold), kTextDim.color(),
            Qt::AlignCenter, 9);
    // Each fire-key row gets a divider under it, a numbered badge at the card's left, and an ms
    // unit after the interval edit.
    for (int k = 1; k <= 3; ++k) {
        const qreal y = kFirstFireRowY + (k - 1) * kFireRowPitch;
        fadedLine(p, QPointF(kFireCard.left() + 10, y + 22), QPointF(kFireCard.right() - 10, y + 22),
                  kEdge.color(160));
        QPainterPath badge;
        badge.addEllipse(QPointF(kFireCard.left() + 26, y + 10), 8.5, 8.5);
        p.fillPath(badge, kAccentShade.color());
        p.setPen(QPen(kAccentDeep.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(badge);
        p.setFont(font(Face::Bold, 10));
        p.setPen(kAccentBright.color());
        p.drawText(QRectF(kFireCard.left() + 17, y + 1, 18, 18), Qt::AlignCenter, QString::number(k));
        caption(p, QRectF(kFireIntervalX + 64, y, 24, 20), say(d, Caption::Milliseconds), kTextDim.color(),
                Qt::AlignLeft | Qt::AlignVCenter, 9);
    }

    // Pointer settings of the PC.
    card(p, kPointerCard);
    heading(p, QPointF(kPointerCard.left() + 14, kPointerCard.top() + 8), say(d, Caption::Pointer));
    caption(p, QRectF(kPrecisionSwitch.x() + 21, kPrecisionSwitch.y(), 80, 16), say(d, Caption::Precision),
            kTextDim.color(), Qt::AlignLeft | Qt::AlignVCenter, 9);
    caption(p, QRectF(kPageScrollSwitch.x() + 21, kPageScrollSwitch.y(), 100, 16),
            say(d, Caption::PageScroll), kTextDim.color(), Qt::AlignLeft | Qt::AlignVCenter, 9);
    // Row order matches the scale order written by LayoutText: pointer speed, double-click speed,
    // then scroll speed. Each track spans 11 wide bars plus a 3 px margin.
    for (int row = 0; row < 3; ++row) {
        const qreal y = kFirstPointerRowY + row * kPointerRowPitch;
        track(p, QRectF(kPointerBarsX - 3, y - 3, 11 * kWideBarSize.width() + 6, kWideBarSize.height() + 6),
              6);
        const QPointF icon(kPointerCard.left() + 16, y);
        if (row == 0)
            pointerIcon(p, icon);
        else if (row == 1)
            doubleClickIcon(p, icon);
        else
            wheelIcon(p, icon);
    }
    return image;
}

QImage breathingPicture(const Design& d)
{
    using namespace breathing;
    QImage image = canvas(kPagePictureSize);
    QPainter p(&image);
    prepare(p);

    card(p, kModeCard);
    heading(p, QPointF(kModeCard.left() + 14, kModeCard.top() + 8), say(d, Caption::LightMode));
    for (int mode = 1; mode <= 6; ++mode) {
        const QPoint radio = modeRadio(mode);
        // Each tile is placed so the mode radio sits 12 px in from its left and 13 px down from
        // its top; its lamp sits 16 px in from the tile's right end.
        const QRectF tile(radio.x() - 12, radio.y() - 13, kModeTileSize.width(), kModeTileSize.height());
        track(p, tile, 8);
        // The program writes the name of the mode the LED type gives this tile.
        // A lamp per tile: dark for off, lit for the lighting modes.
        const QPointF lamp(tile.right() - 16, tile.center().y());
        QPainterPath bulb;
        bulb.addEllipse(lamp, 4, 4);
        // Mode 1 gets an unlit ring; modes 2 to 6 get a glowing filled lamp.
        if (mode == 1) {
            p.setPen(QPen(kTextFaint.color(), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(bulb);
        } else {
            glow(p, bulb, 3, kAccent.color(170));
            p.fillPath(bulb, kAccent.color());
        }
    }

    card(p, kSpeedCard);
    heading(p, QPointF(kSpeedCard.left() + 14, kSpeedCard.top() + 8), say(d, Caption::BreathingSpeed));
    // The width of 10 bars with 9 gaps between them. The wave above and the track below share it,
    // so the slowing beats run across the same span as the speed scale.
    const qreal stepsWidth = 10 * kWideBarSize.width() + 9 * kStepGap;
    breathingWave(p, QRectF(kStepX, kSpeedCard.top() + 38, stepsWidth, 70));
    track(p, QRectF(kStepX - 6, kStepY - 6, stepsWidth + 12, kWideBarSize.height() + 12), 7);

    card(p, kColourCard);
    heading(p, QPointF(kColourCard.left() + 14, kColourCard.top() + 8), say(d, Caption::ColourTable));
    // Nine pitches plus one frame width reach from the first swatch's left edge to the last
    // swatch's right edge.
    const qreal rowWidth = 9 * kColourPitch + kColourFrameSize.width();
    track(p, QRectF(kFirstColourX - 14, kColourY - 12, rowWidth + 28, kColourFrameSize.height() + 44), 10);
    for (int k = 1; k <= 10; ++k) {
        const qreal x = kFirstColourX + (k - 1) * kColourPitch;
        p.setFont(font(Face::Bold, 11));
        p.setPen(kTextDim.color());
        // Numbers 1 to 10, each centred under its swatch 6 px below the frame.
        p.drawText(QRectF(x - 8, kColourY + kColourFrameSize.height() + 6, kColourFrameSize.width() + 16, 16),
                   Qt::AlignCenter, QString::number(k));
    }
    return image;
}

QImage macroPicture(const Design& d)
{
    using namespace macro;
    QImage image = canvas(kPagePictureSize);
    QPainter p(&image);
    prepare(p);

    card(p, kPcCard);
    heading(p, QPointF(kPcCard.left() + 12, kPcCard.top() + 8), say(d, Caption::PcMacros));
    well(p, kPcList);
    card(p, kMouseCard);
    heading(p, QPointF(kMouseCard.left() + 12, kMouseCard.top() + 8), say(d, Caption::InTheMouse));
    well(p, kMouseList);
    card(p, kStepsCard);
    heading(p, QPointF(kStepsCard.left() + 12, kStepsCard.top() + 8), say(d, Caption::Steps));
    well(p, kStepsList);

    card(p, kRecorderCard);
    heading(p, QPointF(kRecorderCard.left() + 12, kRecorderCard.top() + 8), say(d, Caption::Recorder));
    // The recording light beside the start button.
    QPainterPath light;
    light.addEllipse(QPointF(kRecorderCard.left() + 28, kStartButton.y() + 13.5), 6, 6);
    glow(p, light, 4, kAccent.color(160));
    p.fillPath(light, vertical(light.boundingRect(), kAccentBright.color(), kAccent.color()));
    // The delay group's panel; the insert group covers it with its own bases.
    const QRectF group(kGroup, kInsertBaseSize);
    p.fillPath(rounded(group, 8), vertical(group, kPanelRaised.color(), kPanel.color()));
    p.setPen(QPen(kEdgeLight.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(group.adjusted(0.5, 0.5, -0.5, -0.5), 8));
    fadedLine(p, QPointF(group.left() + 10, group.top() + 1), QPointF(group.right() - 10, group.top() + 1),
              kAccent.color(200), 1.2);
    // Shades under the three delay rows, placed from kDelayRows relative to the group's corner and
    // spaced by kDelayRowPitch, as in the layout text.
    for (int i = 0; i < 3; ++i)
        p.fillPath(rounded(QRectF(group.left() + kDelayRows.x() - 4,
                                  group.top() + kDelayRows.y() - 3 + i * kDelayRowPitch, 118, 22),
                           4),
                   QColor(0, 0, 0, 55));

    // What a recording takes in: keys, buttons and the pauses between them.
    const qreal y = group.bottom() + 26;
    const qreal left = kRecorderCard.left() + 30;
    p.setPen(QPen(kTextFaint.color(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(left, y, 26, 24), 4, 4);
    p.drawLine(QPointF(left + 7, y + 17), QPointF(left + 19, y + 17));
    p.drawRoundedRect(QRectF(left + 74, y - 2, 18, 28), 9, 9);
    p.drawLine(QPointF(left + 83, y - 2), QPointF(left + 83, y + 9));
    p.drawEllipse(QPointF(left + 151, y + 12), 12, 12);
    p.drawLine(QPointF(left + 151, y + 12), QPointF(left + 151, y + 4));
    p.drawLine(QPointF(left + 151, y + 12), QPointF(left + 157, y + 15));
    p.setPen(QPen(kAccent.color(150), 1.4, Qt::DotLine, Qt::RoundCap));
    p.drawLine(QPointF(left + 34, y + 12), QPointF(left + 66, y + 12));
    p.drawLine(QPointF(left + 100, y + 12), QPointF(left + 131, y + 12));
    fadedLine(p, QPointF(kRecorderCard.left() + 14, y + 52), QPointF(kRecorderCard.right() - 14, y + 52),
              kEdge.color(), 1);
    return image;
}

QImage gunPicture(const Design& d)
{
    using namespace gun;
    QImage image = canvas(kGunPictureSize);
    QPainter p(&image);
    prepare(p);
    // The page card is inset 6 px at the sides, 4 px at the top and 8 px at the bottom.
    const QRectF page(6, 4, kGunPictureSize.width() - 12, kGunPictureSize.height() - 12);
    card(p, page, 12);
    crosshair(p, QPointF(page.left() + 24, page.top() + 24), 8, kAccent.color());
    heading(p, QPointF(page.left() + 42, page.top() + 16), say(d, Caption::GunPresets));
    fadedLine(p, QPointF(page.left() + 10, 48.5), QPointF(page.right() - 10, 48.5), kEdgeLight.color(160));

    // Gun column.
    const qreal gunsBottom = kFirstGunY + 6 * kGunPitch + kGunSize.height();
    track(p, QRectF(kGunX - 8, kFirstGunY - 8, kGunSize.width() + 16, gunsBottom - kFirstGunY + 16), 10);

    // Parameter table: columns per parameter group, stripes per row.
    for (int g = 1; g <= 3; ++g)
        track(p, QRectF(groupCentre(g) - 52, kModeY - 6, 104, rowY(Colour) + 48 - kModeY + 6), 10);
    // This relies on the Row order: a stripe goes under each row from Count up to the one before
    // Colour, and none under Colour itself.
    for (int row = Count; row < Colour; ++row) {
        const qreal y = rowY(static_cast<Row>(row)) + 11;
        fadedLine(p, QPointF(kTable.left() + 6, y + 16.5), QPointF(kTable.right() - 6, y + 16.5),
                  kEdge.color(200));
    }
    // The offsets belong to the step above them.
    for (Row row : {XOffset, YOffset}) {
        const qreal y = rowY(row);
        p.setPen(QPen(kTextFaint.color(), 1.2));
        p.drawLine(QPointF(kTable.left() + 18, y - 14), QPointF(kTable.left() + 18, y + 11));
        p.drawLine(QPointF(kTable.left() + 18, y + 11), QPointF(kTable.left() + 26, y + 11));
        caption(p, QRectF(kTable.left() + 30, y, 110, 22), say(d, Caption::Offset), kTextDim.color(),
                Qt::AlignLeft | Qt::AlignVCenter, 10);
    }
    caption(p, QRectF(kKeepLeft.x() + 22, kKeepLeft.y(), 200, 16), say(d, Caption::HoldLeftButton),
            kTextDim.color(), Qt::AlignLeft | Qt::AlignVCenter, 10);
    // One track spans from the confirm button's left to the cancel button's right, with 8 px
    // margins.
    track(
        p,
        QRectF(kConfirm.x() - 8, kConfirm.y() - 6, kCancel.x() + kButtonSize.width() - kConfirm.x() + 16, 39),
        9);
    fadedLine(p, QPointF(page.left() + 10, kConfirm.y() + 48.5),
              QPointF(page.right() - 10, kConfirm.y() + 48.5), kEdgeLight.color(120));

    // The spray plot fills the space below the buttons: it starts 62 px under the confirm button's
    // top and ends 12 px above the page's bottom (74 − 62).
    recoilPlot(p, d,
               QRectF(kTable.left(), kConfirm.y() + 62, kTable.width(), page.bottom() - kConfirm.y() - 74));
    return image;
}

void addPagePictures(std::vector<Picture>& out)
{
    // Each of layouts 1 to 3 gets six pictures named with its prefix, e.g. L2_Back3 is the
    // breathing picture of layout 2. The update, message and three insert bases follow once and
    // are shared by all layouts.
    for (int language = 1; language <= 3; ++language) {
        const Design d = designFor(language);
        const QString prefix = QString("L%1_").arg(language);
        out.push_back({prefix + "BackGround", background(d)});
        out.push_back({prefix + "Back1", keyPicture(d)});
        out.push_back({prefix + "Back2", advancedPicture(d)});
        out.push_back({prefix + "Back3", breathingPicture(d)});
        out.push_back({prefix + "Back4", macroPicture(d)});
        out.push_back({prefix + "Back5", gunPicture(d)});
    }
    out.push_back({"Update", updatePicture()});
    out.push_back({"Msg", messageFrame()});
    out.push_back({"InsertDelayBase", insertBase(InsertKind::Delay)});
    out.push_back({"InsertKeyBase", insertBase(InsertKind::Key)});
    out.push_back({"InsertXYBase", insertBase(InsertKind::Move)});
}

// Page pictures come first, then control pictures, then gun pictures, all in one list in that
// order.
std::vector<Picture> allPictures()
{
    std::vector<Picture> out;
    addPagePictures(out);
    addControlPictures(out);
    addGunPictures(out);
    return out;
}

} // namespace tarvik::skingen
