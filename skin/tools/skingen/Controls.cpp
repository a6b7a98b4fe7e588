// Buttons, marks, bars and frames. States: 1 normal, 2 hover, 3 selected or pressed (the web button
// swaps 2 and 3: 2 pressed, 3 hover); marks and bars come off (D) and on (E).
#include "Geometry.h"
#include "Paint.h"
#include "Pictures.h"

#include <QPolygonF>

namespace tarvik::skingen {

namespace {

using namespace palette;

enum class State { Normal, Hover, Active };

QString stateName(const QString& family, int state) { return family + "_0" + QString::number(state); }

// The body gradient of a button surface in a state: hover lifts the surface, the selected or
// pressed state takes on the accent.
QLinearGradient surface(const QRectF& r, State s)
{
    switch (s) {
    case State::Normal:
        return vertical(r, kPanelRaised.color(), kBaseRaised.color());
    case State::Hover:
        return vertical(r, QColor(42, 51, 63), QColor(26, 32, 41));
    case State::Active:
        return vertical(r, QColor(12, 86, 112), QColor(5, 44, 59));
    }
    return {};
}

QColor edgeColour(State s)
{
    switch (s) {
    case State::Normal:
        return kEdgeLight.color();
    case State::Hover:
        return kAccent.color(150);
    case State::Active:
        return kAccent.color();
    }
    return {};
}

// The inner light of hovered and selected buttons: the accent seeping in from the edge.
void innerGlow(QPainter& p, const QPainterPath& body, State s)
{
    if (s == State::Normal)
        return;
    p.save();
    p.setClipPath(body);
    glow(p, body, 4, kAccent.color(s == State::Active ? 170 : 60), 3);
    p.restore();
}

// A top sheen across the upper half.
void sheen(QPainter& p, const QPainterPath& body, const QRectF& r, int alpha)
{
    p.save();
    p.setClipPath(body);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2),
               vertical(r, QColor(255, 255, 255, alpha), QColor(255, 255, 255, 0)));
    p.restore();
}

void outline(QPainter& p, const QPainterPath& path, QColor colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Main-bar and language buttons: a slab with a marker strip on the left.
QImage setButton(State s)
{
    QImage image = canvas(kSetButtonSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kSetButtonSize.width() - 1, kSetButtonSize.height() - 1);
    const QPainterPath body = rounded(r, 5);
    p.fillPath(body, surface(r, s));
    innerGlow(p, body, s);
    sheen(p, body, r, s == State::Active ? 26 : 14);
    outline(p, body, s == State::Normal ? kEdge.color() : edgeColour(s));
    const QRectF marker(4, 7, 3, 13);
    if (s != State::Normal)
        glow(p, rounded(marker, 1.5), 3, kAccent.color(s == State::Active ? 255 : 160));
    p.fillPath(rounded(marker, 1.5), s == State::Normal ? kEdgeLight.color() : kAccent.color());
    if (s == State::Active)
        p.fillPath(rounded(marker.adjusted(0.8, 2, -0.8, -2), 1), kAccentBright.color());
    return image;
}

// Confirm, framed exit and dialog buttons: chamfered slabs.
QImage button(State s)
{
    QImage image = canvas(kButtonSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kButtonSize.width() - 1, kButtonSize.height() - 1);
    const QPainterPath body = chamfered(r, 7);
    p.fillPath(body, surface(r, s == State::Active ? State::Active : s));
    innerGlow(p, body, s);
    if (s == State::Active) {
        // Pressed: shaded from the top as if pushed in.
        p.save();
        p.setClipPath(body);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 6),
                   vertical(r, QColor(0, 0, 0, 120), QColor(0, 0, 0, 0)));
        p.restore();
    } else {
        sheen(p, body, r, 16);
    }
    outline(p, body, edgeColour(s));
    // Corner ticks on the two cut corners.
    p.setPen(QPen(s == State::Normal ? kAccentDeep.color() : kAccentBright.color(), 1.6));
    p.drawLine(QPointF(r.left() + 1, r.top() + 9), QPointF(r.left() + 9, r.top() + 1));
    p.drawLine(QPointF(r.right() - 9, r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - 9));
    return image;
}

QImage exitIcon(State s)
{
    QImage image = canvas(kExitIconSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(1, 1, 16, 16);
    QPainterPath ring;
    ring.addEllipse(r);
    if (s == State::Active) {
        p.fillPath(ring, vertical(r, kAccent.color(), kAccentDeep.color()));
    } else {
        p.fillPath(ring, vertical(r, kPanelRaised.color(), kBase.color()));
        if (s == State::Hover) {
            p.save();
            p.setClipPath(ring);
            glow(p, ring, 3, kAccent.color(170), 2);
            p.restore();
        }
        outline(p, ring, s == State::Hover ? kAccent.color() : kEdgeLight.color());
    }
    const QColor cross = s == State::Active  ? kVoid.color()
                         : s == State::Hover ? kAccentBright.color()
                                             : kTextDim.color();
    p.setPen(QPen(cross, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(12, 12));
    p.drawLine(QPointF(12, 6), QPointF(6, 12));
    return image;
}

// Key-page labels and firmware buttons: a long slot with a menu chevron at its right end.
QImage keyLabel(State s)
{
    QImage image = canvas(kKeyLabelSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kKeyLabelSize.width() - 1, kKeyLabelSize.height() - 1);
    const QPainterPath body = rounded(r, 6);
    p.fillPath(body, surface(r, s));
    innerGlow(p, body, s);
    sheen(p, body, r, 12);
    outline(p, body, s == State::Normal ? kEdge.color() : edgeColour(s));
    // Chevron compartment.
    const qreal split = r.right() - 22;
    p.setPen(QPen(s == State::Normal ? kEdge.color() : kAccent.color(90), 1));
    p.drawLine(QPointF(split, r.top() + 5), QPointF(split, r.bottom() - 5));
    const QColor chevron = s == State::Normal ? kTextFaint.color() : kAccent.color();
    p.setPen(QPen(chevron, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal cx = split + 11;
    const qreal cy = r.center().y();
    p.drawPolyline(QPolygonF({QPointF(cx - 3.5, cy - 2), QPointF(cx, cy + 2), QPointF(cx + 3.5, cy - 2)}));
    return image;
}

// Record/start buttons of the macro editors: capsules.
QImage capsule(QSize size, State s)
{
    QImage image = canvas(size);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    const QPainterPath body = rounded(r, r.height() / 2);
    p.fillPath(body, surface(r, s));
    innerGlow(p, body, s);
    sheen(p, body, r, s == State::Active ? 30 : 16);
    outline(p, body, edgeColour(s));
    return image;
}

// The web button: a banner with a globe, the wordmark and an arrow. Hover lights it up; pressed
// sinks it (content one pixel lower, shaded from the top).
QImage webButton(State s)
{
    QImage image = canvas(kWebButtonSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kWebButtonSize.width() - 1, kWebButtonSize.height() - 1);
    const QPainterPath body = chamfered(r, 12);
    const bool pressed = s == State::Active;
    p.fillPath(body, pressed ? vertical(r, QColor(3, 30, 40), QColor(6, 48, 64))
                             : surface(r, s == State::Hover ? State::Active : State::Normal));
    p.save();
    p.setClipPath(body);
    if (pressed)
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 10),
                   vertical(r, QColor(0, 0, 0, 140), QColor(0, 0, 0, 0)));
    else
        sheen(p, body, r, 14);
    p.restore();
    innerGlow(p, body, s);
    outline(p, body, edgeColour(s == State::Normal ? State::Normal : State::Active));
    const QColor ink = s == State::Normal  ? kTextSoft.color()
                       : s == State::Hover ? kAccentBright.color()
                                           : kAccent.color();
    p.translate(0, pressed ? 1 : 0);
    // Globe.
    const QPointF c(34, 30);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 14, 14);
    p.drawEllipse(c, 6, 14);
    p.drawLine(QPointF(c.x() - 14, c.y()), QPointF(c.x() + 14, c.y()));
    p.drawLine(QPointF(c.x() - 12, c.y() - 7), QPointF(c.x() + 12, c.y() - 7));
    p.drawLine(QPointF(c.x() - 12, c.y() + 7), QPointF(c.x() + 12, c.y() + 7));
    wordmark(p, QPointF(66, 21), 18, ink);
    // Arrow.
    p.setPen(
        QPen(s == State::Normal ? kAccent.color() : ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(206, 30), QPointF(226, 30));
    p.drawPolyline(QPolygonF({QPointF(219, 23), QPointF(226, 30), QPointF(219, 37)}));
    return image;
}

QImage check(bool on)
{
    QImage image = canvas(kCheckSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(1, 1, 14, 14);
    const QPainterPath box = rounded(r, 3);
    if (on) {
        p.fillPath(box, vertical(r, kAccentBright.color(), kAccent.color()));
        p.setPen(QPen(kVoid.color(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.3, 8.2), QPointF(7, 10.8), QPointF(11.8, 5.2)}));
        outline(p, rounded(r.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5), kAccent.color(120));
    } else {
        p.fillPath(box, vertical(r, kVoid.color(), kBaseRaised.color()));
        outline(p, rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5), kEdgeLight.color());
    }
    return image;
}

QImage radio(bool on)
{
    QImage image = canvas(kRadioSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(1, 1, 13, 13);
    QPainterPath ring;
    ring.addEllipse(r);
    p.fillPath(ring, vertical(r, kVoid.color(), kBaseRaised.color()));
    outline(p, QPainterPath(ring), on ? kAccent.color() : kEdgeLight.color());
    if (on) {
        QPainterPath dot;
        dot.addEllipse(QPointF(7.5, 7.5), 3.6, 3.6);
        glow(p, dot, 2, kAccent.color(220));
        p.fillPath(dot, kAccentBright.color());
    }
    return image;
}

// A segment of a step bar. Wide bars stand side by side without gaps, so the picture keeps its
// own margins; narrow bars are stacked upwards.
QImage bar(QSize size, const QRectF& segment, bool on)
{
    QImage image = canvas(size);
    QPainter p(&image);
    prepare(p);
    const QPainterPath body = rounded(segment, 2);
    if (on) {
        glow(p, body, 3, kAccent.color(200));
        p.fillPath(body, vertical(segment, kAccentBright.color(), kAccent.color()));
        p.save();
        p.setClipPath(body);
        p.fillRect(QRectF(segment.left(), segment.bottom() - 3, segment.width(), 3), kAccentDeep.color(160));
        p.restore();
    } else {
        p.fillPath(body, vertical(segment, QColor(30, 37, 47), QColor(20, 25, 32)));
        outline(p, rounded(segment.adjusted(0.5, 0.5, -0.5, -0.5), 1.5), kEdge.color());
    }
    return image;
}

// The frame around a colour swatch: opaque rim, a transparent window, a tab with a dropper.
QImage colourFrame()
{
    QImage image = canvas(kColourFrameSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kColourFrameSize.width() - 1, kColourFrameSize.height() - 1);
    // Square outer corners: whatever swatch lies beneath shows only through the window.
    QPainterPath frame;
    frame.addRect(QRectF(0, 0, kColourFrameSize.width(), kColourFrameSize.height()));
    const QRectF window = QRectF(kColourFrameWindow);
    frame.addPath(rounded(window, 3));
    frame.setFillRule(Qt::OddEvenFill);
    p.fillPath(frame, vertical(r, kPanelRaised.color(), kBase.color()));
    outline(p, rounded(r, 2), kEdgeLight.color());
    outline(p, rounded(window.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5), QColor(0, 0, 0, 200));
    // Dropper.
    p.setPen(QPen(kTextDim.color(), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 37), QPointF(19, 31));
    p.setBrush(kTextDim.color());
    p.drawEllipse(QPointF(19.8, 30.4), 1.8, 1.8);
    return image;
}

} // namespace

void addControlPictures(std::vector<Picture>& out)
{
    const State states[] = {State::Normal, State::Hover, State::Active};
    for (int i = 1; i <= 3; ++i) {
        const State s = states[i - 1];
        out.push_back({stateName("BtnS", i), button(s)});
        out.push_back({stateName("ExitS", i), exitIcon(s)});
        out.push_back({stateName("SetS", i), setButton(s)});
        out.push_back({stateName("KeyS", i), keyLabel(s)});
        out.push_back({stateName("MacroS", i), capsule(kMacroButtonSize, s)});
        out.push_back({stateName("MacroBtnS", i), capsule(kSmallButtonSize, s)});
        // The web button's state 2 is its pressed look and state 3 its hover look.
        out.push_back({stateName("WebS", i), webButton(i == 2 ? State::Active : i == 3 ? State::Hover : s)});
    }
    for (bool on : {false, true}) {
        const QString suffix = on ? "_E" : "_D";
        out.push_back({"CbS" + suffix, check(on)});
        out.push_back({"RdS" + suffix, radio(on)});
        out.push_back({"Bar1" + suffix, bar(kWideBarSize, QRectF(2, 3, 22, 12), on)});
        out.push_back({"Bar2" + suffix, bar(kNarrowBarSize, QRectF(2, 3, 16, 12), on)});
    }
    out.push_back({"Col_F", colourFrame()});
}

} // namespace tarvik::skingen
