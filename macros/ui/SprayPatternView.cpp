#include "macros/ui/SprayPatternView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvik::macros::ui {

namespace {

constexpr int kMargin = 14;
constexpr double kMostPixelsPerCount = 3.0; // short paths are not blown up past this
const QColor kAim(32, 208, 240);
const QColor kTrack(226, 232, 238);

} // namespace

SprayPatternView::SprayPatternView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Img_SprayPattern"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SprayPatternView::setPath(std::vector<SprayPoint> path)
{
    if (path == m_path)
        return;
    m_path = std::move(path);
    update();
}

// The start (where the aim is) and every point of the path, scaled alike in x and y so that all
// fit; later shots are drawn fainter.
void SprayPatternView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const SprayPoint& point : m_path) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const double scale = std::min({kMostPixelsPerCount, area.width() / std::max(1, right - left),
                                   area.height() / std::max(1, bottom - top)});
    const QPointF origin(area.center().x() - (left + right) / 2.0 * scale,
                         area.center().y() - (top + bottom) / 2.0 * scale);
    const auto place = [&](int x, int y) { return origin + QPointF(x * scale, y * scale); };

    QPainterPath track(origin);
    for (const SprayPoint& point : m_path)
        track.lineTo(place(point.x, point.y));
    painter.setPen(QPen(QColor(kTrack.red(), kTrack.green(), kTrack.blue(), 70), 1));
    painter.drawPath(track);
    painter.setPen(Qt::NoPen);
    const auto count = static_cast<double>(std::max<std::size_t>(1, m_path.size()));
    for (std::size_t i = 0; i < m_path.size(); ++i) {
        QColor dot = kTrack;
        dot.setAlpha(static_cast<int>(230 - 150 * (static_cast<double>(i) / count)));
        painter.setBrush(dot);
        painter.drawEllipse(place(m_path[i].x, m_path[i].y), 2.4, 2.4);
    }
    // The aim: where the pointer is when the button is pressed.
    painter.setPen(QPen(kAim, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(origin, 7, 7);
    painter.drawLine(origin - QPointF(11, 0), origin + QPointF(11, 0));
    painter.drawLine(origin - QPointF(0, 11), origin + QPointF(0, 11));
}

} // namespace tarvik::macros::ui
