#pragma once
// Drawing helpers shared by the pictures: canvases, soft shadows and glows, panels, captions and
// the TARVIK wordmark.

#include "Palette.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace tarvik::skingen {

// Registers the DejaVu fonts the captions are drawn with; false when they are not installed.
bool loadFonts();
// Registers WenQuanYi Micro Hei, the face of the Chinese captions; false when it is not installed.
bool loadChineseFont();

enum class Face { Regular, Bold, Condensed, CondensedBold };
QFont font(Face face, int pixelSize, qreal letterSpacing = 0);

// A transparent canvas and an antialiasing painter on it.
QImage canvas(QSize size);
void prepare(QPainter& painter);

// Blurs every channel of a premultiplied image (three box passes, close to a Gaussian).
void blur(QImage& image, int radius);

// A blurred copy of `path` filled with `colour`, drawn beneath whatever `painter` draws next.
void shadow(QPainter& painter, const QPainterPath& path, QPointF offset, int radius, QColor colour);
// A blurred halo of `path`'s outline (a stroke of `width`) or fill (width 0).
void glow(QPainter& painter, const QPainterPath& path, int radius, QColor colour, qreal width = 0);

QPainterPath rounded(const QRectF& rect, qreal radius);
// A rectangle with its top-left and bottom-right corners cut off.
QPainterPath chamfered(const QRectF& rect, qreal cut);

QLinearGradient vertical(const QRectF& rect, QColor top, QColor bottom);

// A raised card: soft shadow, gradient body, hairline edge and a lit top edge.
void card(QPainter& painter, const QRectF& rect, qreal radius = 8);
// A recessed well for lists and fields.
void well(QPainter& painter, const QRectF& rect, qreal radius = 5);
// A hairline that fades out towards both ends.
void fadedLine(QPainter& painter, QPointF from, QPointF to, QColor colour, qreal width = 1);
// A faint recessed track behind a row or column of controls.
void track(QPainter& painter, const QRectF& rect, qreal radius = 5);
// A card heading: accent tick and spaced capitals. Here and in `caption`, text with ideographs is
// drawn in the Chinese face instead.
void heading(QPainter& painter, QPointF at, const QString& text);
// A small caption in spaced capitals.
void caption(QPainter& painter, const QRectF& rect, const QString& text, QColor colour,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int pixelSize = 10);

// The product wordmark, `height` pixels tall, its left edge at `at`; returns its width.
qreal wordmark(QPainter& painter, QPointF at, qreal height, const QBrush& brush);
qreal wordmarkWidth(qreal height);
// The logo mark: a stylised claw of three strokes in a hexagon.
void logoMark(QPainter& painter, QPointF centre, qreal radius);

} // namespace tarvik::skingen
