/*
 * Paints a small animated picture of a mouse whose LEDs show the colours `ledPreviewFrame` gives
 * for the current input at the elapsed time. While the widget is shown, a `QTimer` asks for a
 * repaint every `kFrameIntervalMs`. Each paint builds a fresh image with `frameImage` from
 * `m_input` and the milliseconds on `m_clock`. `frameImage` and `ledCentre` are static, so a frame
 * can be drawn for any input, time and size without a widget.
 */
#include "sensor/ui/LedPreviewWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tarvik::sensor::ui {

namespace {

QColor qColour(Rgb c) { return QColor(c.red, c.green, c.blue); }

// The mouse lies on its side across the middle of the picture, its nose to the right.
QRectF bodyRect(QSize size)
{
    // The height is at most 44 and leaves 16 pixels free; the width is at most 2.6 times the
    // height and leaves 24 free. For 300x70 this gives a height of 44, a width of 114.4, and a
    // top-left corner at (92.8, 13).
    const qreal height = std::min<qreal>(size.height() - 16, 44);
    const qreal width = std::min<qreal>(size.width() - 24, height * 2.6);
    return {(size.width() - width) / 2, (size.height() - height) / 2, width, height};
}

} // namespace

LedPreviewWidget::LedPreviewWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LedPreview"));
    // Clicks pass through the preview to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kFrameIntervalMs);
    // `qOverload` picks the no-argument `update`, which schedules a repaint.
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Animation time counts from construction, not from when the widget is first shown.
    m_clock.start();
}

void LedPreviewWidget::setInput(const LedPreviewInput& input)
{
    m_input = input;
    update();
}

QPointF LedPreviewWidget::ledCentre(int led, int count, QSize size)
{
    const QRectF body = bodyRect(size);
    // The light strip runs along the lower half of the body.
    const qreal left = body.left() + body.width() * 0.14;
    const qreal width = body.width() * 0.72;
    // LEDs are spread evenly from 14% to 86% of the body's width, and a single LED sits at the
    // centre. With the body above and 5 LEDs, LED 2 sits at x ≈ 150.0, y ≈ 42.9.
    const qreal x = count <= 1 ? body.center().x() : left + width * led / (count - 1);
    return {x, body.top() + body.height() * 0.68};
}

QImage LedPreviewWidget::frameImage(const LedPreviewInput& input, std::int64_t timeMs, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 19, 23));
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 7, 7);

    const QRectF body = bodyRect(size);
    QPainterPath shell;
    shell.addRoundedRect(body, body.height() / 2, body.height() / 2);
    p.fillPath(shell, QColor(34, 39, 46));
    p.setPen(QPen(QColor(70, 78, 88), 1.2));
    p.drawPath(shell);
    // Wheel and the line between the keys, at the nose.
    p.drawLine(QPointF(body.right() - body.width() * 0.28, body.top() + 3),
               QPointF(body.right() - body.width() * 0.28, body.top() + body.height() * 0.45));
    p.setBrush(QColor(58, 64, 72));
    p.drawRoundedRect(QRectF(body.right() - body.width() * 0.2, body.top() + body.height() * 0.3 - 3,
                             body.width() * 0.1, 6),
                      3, 3);

    const auto frame = ledPreviewFrame(input, timeMs);
    const int count = static_cast<int>(frame.size());
    const qreal spacing = count <= 1 ? 0 : ledCentre(1, count, size).x() - ledCentre(0, count, size).x();
    // The radius is 0.38 of the spacing between neighbouring LEDs, capped at 6; a lone LED gets 7.
    // For a spacing of 20.6 the cap applies and the radius is 6.
    const qreal radius = count <= 1 ? 7 : std::min<qreal>(6, spacing * 0.38);
    // The sockets stay visible while an LED is dark.
    p.setPen(QPen(QColor(70, 78, 88), 1));
    p.setBrush(Qt::NoBrush);
    for (int led = 0; led < count; ++led)
        p.drawEllipse(ledCentre(led, count, size), radius + 1.5, radius + 1.5);
    p.setPen(Qt::NoPen);
    for (int led = 0; led < count; ++led) {
        const QColor colour = qColour(frame[static_cast<std::size_t>(led)]);
        const QPointF centre = ledCentre(led, count, size);
        // The glow covers 2.6 times the radius and fades from the colour at alpha 110 to
        // transparent; it is painted before the solid core.
        QRadialGradient glow(centre, radius * 2.6);
        QColor halo = colour;
        halo.setAlpha(110);
        glow.setColorAt(0, halo);
        glow.setColorAt(1, Qt::transparent);
        p.setBrush(glow);
        p.drawEllipse(centre, radius * 2.6, radius * 2.6);
        p.setBrush(colour);
        p.drawEllipse(centre, radius, radius);
    }
    return image;
}

void LedPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Each paint draws the frame for the time elapsed now, so the animation advances with real
    // time, not with the number of timer ticks.
    p.drawImage(0, 0, frameImage(m_input, m_clock.elapsed(), size()));
}

void LedPreviewWidget::showEvent(QShowEvent* event)
{
    // Repaints run only while the widget is shown; hiding it stops them.
    m_timer.start();
    QWidget::showEvent(event);
}

void LedPreviewWidget::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace tarvik::sensor::ui
