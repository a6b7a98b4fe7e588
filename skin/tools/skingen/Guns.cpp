// The gun buttons of the fire macro page (seven silhouettes, normal and selected) and the badges of
// the gun variants that head the parameter columns of guns 6 and 7.
#include "Geometry.h"
#include "Paint.h"
#include "Pictures.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tarvik::skingen {

namespace {

using namespace palette;

QPainterPath shape(std::initializer_list<std::initializer_list<QPointF>> polygons,
                   std::initializer_list<QRectF> rects = {}, std::initializer_list<QRectF> holes = {},
                   std::initializer_list<std::pair<QPointF, qreal>> discs = {})
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto& points : polygons) {
        path.addPolygon(QPolygonF(QList<QPointF>(points)));
        path.closeSubpath();
    }
    for (const QRectF& r : rects)
        path.addRect(r);
    for (const auto& [centre, radius] : discs)
        path.addEllipse(centre, radius, radius);
    path = path.simplified();
    for (const QRectF& hole : holes) {
        QPainterPath cut;
        cut.addRect(hole);
        path = path.subtracted(cut);
    }
    return path;
}

// Silhouettes on a 100 x 36 grid, muzzle to the right.
QPainterPath silhouette(int gun)
{
    switch (gun) {
    case 1: // a rifle with a curved magazine and a sloped wooden stock
        return shape(
            {{{0, 10}, {22, 8}, {24, 14}, {22, 20}, {4, 25}, {0, 23}},
             {{44, 16}, {52, 16}, {56, 25}, {60, 33}, {51, 35}, {47, 27}},
             {{31, 16}, {38, 16}, {36, 28}, {29, 28}},
             {{58, 9}, {76, 9}, {76, 16}, {60, 17}}},
            {{22, 8, 36, 9}, {58, 7.5, 30, 2.5}, {58, 11.5, 40, 2.8}, {93.5, 5, 2.5, 4.5}, {36, 6.5, 8, 2}});
    case 2: // a rifle with a carry handle and a triangular handguard
        return shape({{{0, 9}, {22, 10}, {22, 17}, {0, 21}},
                      {{56, 8}, {80, 9.5}, {80, 15}, {56, 17}},
                      {{42, 17}, {49, 17}, {50, 30}, {43, 31}},
                      {{30, 17}, {35, 17}, {33, 27}, {28, 27}},
                      {{78, 2.5}, {81, 2.5}, {82, 9.5}, {77, 9.5}}},
                     {{22, 9, 34, 8}, {30, 4, 22, 2.2}, {31, 4, 2.2, 5}, {48, 4, 2.2, 5}, {80, 11, 19, 2.4}});
    case 3: // a carbine with a rail, an optic, a skeleton stock and a foregrip
        return shape({{{0, 10}, {14, 10}, {16, 12}, {24, 12}, {24, 16}, {14, 16}, {10, 21}, {0, 21}},
                      {{40, 17}, {47, 17}, {48, 30}, {41, 31}},
                      {{28, 17}, {33, 17}, {31, 27}, {26, 27}},
                      {{54, 9}, {78, 9}, {78, 16}, {54, 17}}},
                     {{24, 9, 30, 8},
                      {24, 7, 54, 2.2},
                      {36, 2, 14, 4.5},
                      {38, 6, 2, 2},
                      {46, 6, 2, 2},
                      {78, 11, 16, 2.6},
                      {93, 9.8, 6, 4.6},
                      {64, 16, 5, 10}},
                     {{3, 12.5, 8, 5}});
    case 4: // a boxy submachine gun with a folding frame stock
        return shape({{{26, 18}, {32, 18}, {30, 29}, {24, 29}}},
                     {{2, 9, 18, 12},
                      {20, 7, 42, 11},
                      {62, 10.5, 18, 3.4},
                      {40, 18, 7, 14},
                      {24, 5, 34, 2.2},
                      {56, 18, 5, 5}},
                     {{6, 12, 11, 6}});
    case 5: // a rifle with an angular stock and a long upper receiver
        return shape({{{0, 8}, {16, 10}, {22, 12}, {22, 18}, {14, 18}, {0, 25}},
                      {{40, 18}, {47, 18}, {48, 31}, {41, 31}},
                      {{26, 18}, {32, 18}, {30, 29}, {24, 29}}},
                     {{22, 7, 54, 6.5},
                      {22, 13, 30, 5},
                      {30, 5, 40, 2.2},
                      {76, 10, 21, 2.6},
                      {95, 8.5, 5, 5},
                      {60, 13, 12, 3}});
    case 6: // a drum-fed submachine gun with a finned barrel
        return shape({{{0, 10}, {22, 11}, {22, 18}, {2, 25}, {0, 23}},
                      {{28, 16}, {33, 16}, {31, 27}, {26, 27}},
                      {{62, 14}, {68, 14}, {67, 25}, {62, 25}}},
                     {{22, 9, 36, 7},
                      {58, 10, 28, 4},
                      {86, 9, 7, 5.5},
                      {60, 8.6, 1.6, 1.6},
                      {66, 8.6, 1.6, 1.6},
                      {72, 8.6, 1.6, 1.6},
                      {78, 8.6, 1.6, 1.6}},
                     {}, {{{45, 25}, 9}});
    default: // a compact machine pistol: magazine in the grip, folded stock
        return shape({{{34, 17}, {42, 17}, {45, 34}, {37, 34}}}, {{18, 8, 46, 9},
                                                                  {64, 11, 12, 3.2},
                                                                  {6, 9, 12, 2.6},
                                                                  {6, 9, 2.6, 12},
                                                                  {52, 17, 8, 3},
                                                                  {22, 5, 4, 3},
                                                                  {58, 5, 3, 3}});
    }
}

// The trigger guard of each silhouette: a small loop in front of the grip.
QPainterPath triggerGuard(int gun)
{
    static constexpr qreal kGuard[8][3] = {{0, 0, 0},      {38, 46, 16}, {35, 42, 17}, {33, 40, 17},
                                           {32, 39.5, 18}, {32, 40, 18}, {33, 39, 16}, {45, 52, 17}};
    const qreal left = kGuard[gun][0];
    const qreal right = kGuard[gun][1];
    const qreal top = kGuard[gun][2];
    QPainterPath loop;
    loop.moveTo(left, top);
    loop.lineTo(left + 1, top + 5);
    loop.quadTo(left + 2, top + 7, left + 4, top + 7);
    loop.lineTo(right - 1, top + 7);
    loop.quadTo(right, top + 7, right, top);
    QPainterPathStroker stroker;
    stroker.setWidth(1.8);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(loop);
}

QImage gunButton(int gun, bool selected)
{
    QImage image = canvas(kGunSize);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, kGunSize.width() - 1, kGunSize.height() - 1);
    const QPainterPath body = chamfered(r, 10);
    p.fillPath(body, selected ? vertical(r, QColor(10, 62, 82), kAccentShade.color())
                              : vertical(r, kPanelRaised.color(), kBaseRaised.color()));
    if (selected) {
        p.save();
        p.setClipPath(body);
        glow(p, body, 5, kAccent.color(150), 3);
        p.restore();
    }
    p.setPen(QPen(selected ? kAccent.color() : kEdge.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Centre the silhouette in the card.
    QPainterPath gunPath = silhouette(gun).united(triggerGuard(gun));
    const QRectF bounds = gunPath.boundingRect();
    gunPath.translate(r.center().x() - bounds.center().x(), r.center().y() + 2 - bounds.center().y());
    const QRectF area = gunPath.boundingRect();
    if (selected)
        glow(p, gunPath, 4, kAccent.color(230));
    // Lit top edges: the whole shape in the light colour, then the body shifted down a little.
    p.fillPath(gunPath, selected ? QColor(220, 250, 255) : kText.color());
    p.save();
    p.setClipPath(gunPath);
    p.fillPath(gunPath.translated(0, 1.3),
               selected ? vertical(area, kAccentBright.color(), kAccent.color())
                        : vertical(area, QColor(166, 177, 190), QColor(104, 115, 129)));
    p.restore();

    // The preset number in the corner.
    p.setFont(font(Face::CondensedBold, 10, 0.5));
    p.setPen(selected ? kAccentBright.color() : kTextFaint.color());
    p.drawText(QRectF(8, 3, 30, 12), Qt::AlignLeft | Qt::AlignVCenter, QString("0%1").arg(gun));
    return image;
}

// Badge of variant `variant` of a gun with `variants` variants.
QImage gunMode(int variant, int variants)
{
    QImage image = canvas(kGunModeSize);
    QPainter p(&image);
    prepare(p);
    const QPointF c(26, 26);
    QPainterPath hexagon;
    for (int i = 0; i < 6; ++i) {
        const qreal angle = (60.0 * i + 30.0) * 3.14159265358979 / 180.0;
        const QPointF corner(c.x() + 22 * std::cos(angle), c.y() + 22 * std::sin(angle));
        if (i == 0)
            hexagon.moveTo(corner);
        else
            hexagon.lineTo(corner);
    }
    hexagon.closeSubpath();
    glow(p, hexagon, 4, kAccent.color(110), 2);
    p.fillPath(hexagon, vertical(hexagon.boundingRect(), kPanelRaised.color(), kBase.color()));
    p.setPen(QPen(kAccent.color(), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hexagon);

    p.setFont(font(Face::Bold, 20));
    p.setPen(kText.color());
    p.drawText(QRectF(0, 9, 52, 26), Qt::AlignCenter, QString::number(variant));
    // One pip per variant, the current one lit.
    const qreal pitch = 7;
    const qreal first = c.x() - (variants - 1) * pitch / 2;
    for (int i = 1; i <= variants; ++i) {
        const QPointF at(first + (i - 1) * pitch, 38);
        QPainterPath pip;
        pip.addEllipse(at, 2.2, 2.2);
        p.fillPath(pip, i == variant ? kAccentBright.color() : kEdgeLight.color());
    }
    return image;
}

} // namespace

void addGunPictures(std::vector<Picture>& out)
{
    for (int gun = 1; gun <= 7; ++gun) {
        out.push_back({QString("Gun%1_01").arg(gun), gunButton(gun, false)});
        out.push_back({QString("Gun%1_02").arg(gun), gunButton(gun, true)});
    }
    // Gun 6 has two variants (modes 1 and 2), gun 7 three (modes 3 to 5).
    out.push_back({"GunMode1", gunMode(1, 2)});
    out.push_back({"GunMode2", gunMode(2, 2)});
    out.push_back({"GunMode3", gunMode(1, 3)});
    out.push_back({"GunMode4", gunMode(2, 3)});
    out.push_back({"GunMode5", gunMode(3, 3)});
}

} // namespace tarvik::skingen
