/*
 * Draws the skin's shared pieces with Qt: it registers the DejaVu faces and a Chinese face, then
 * builds fonts, canvases, soft effects, panels, captions and the wordmark. Shadows and glows
 * follow one pattern. The path is painted into a transparent layer the size of the painter's
 * device, using the painter's current transform. That layer is blurred with repeated box passes
 * and then drawn back with no transform. loadFonts must succeed before font is called, because
 * font reads the families it records; the Chinese face is looked up by name, so loadChineseFont
 * must register it first.
 */
#include "Paint.h"

#include <QFontDatabase>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvik::skingen {

namespace {

// Each DejaVu file name in loadFonts is appended to this folder, so the trailing slash is needed.
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";
const char* const kChineseFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kChineseFamily = "WenQuanYi Micro Hei";

// The families of the four registered faces, by `Face`.
QString registeredFamilies[4];

// Whether `text` holds CJK ideographs: such captions are drawn in the Chinese face.
bool hasIdeographs(const QString& text)
{
    // Only the block U+4E00..U+9FFF counts, tested per UTF-16 unit, so kana or CJK punctuation
    // alone keep the Latin face.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// The face of the Chinese captions. Its line metrics match DejaVu's, so text centred in a caption's
// box sits on the centre line of the English capitals. The face has no bold of its own; Qt
// emboldens it for the headings.
QFont chineseFont(int pixelSize, bool bold, qreal letterSpacing)
{
    // Found by family name only, so it depends on loadChineseFont having registered the file.
    QFont f(kChineseFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    // Unlike font, the spacing is set even when it is zero.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

// One pass of a box blur of `radius` along the rows (`horizontal`) or the columns, over all four
// channels; pixels beyond the edges repeat the edge pixel.
void boxPass(QImage& image, int radius, bool horizontal)
{
    // A horizontal pass walks each row as a line; a vertical pass walks each column.
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    const int window = 2 * radius + 1;
    // Each line is copied out first so the running sum reads original values, not pixels this pass
    // has already blurred.
    std::vector<int> line(static_cast<std::size_t>(length) * 4);
    // Clamping the index makes positions before 0 or past the end read the edge pixel.
    const auto value = [&](int i, int channel) {
        return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * 4 +
                    static_cast<std::size_t>(channel)];
    };
    for (int l = 0; l < lines; ++l) {
        const auto pixel = [&](int i) -> std::uint8_t* {
            // Assumes four bytes per pixel. Channels are blurred independently, which suits the
            // premultiplied canvases.
            return horizontal ? image.scanLine(l) + 4 * i : image.scanLine(i) + 4 * l;
        };
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                line[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)] = pixel(i)[c];
        // A sliding window: the sum starts over [-radius, radius] for pixel 0. Each step then adds
        // the pixel entering on the right and drops the one leaving on the left.
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += value(i, c);
            for (int i = 0; i < length; ++i) {
                // Adding half the window rounds to nearest: with radius 1 and values 0, 0, 9 the
                // sum is 9 and the result (9 + 1) / 3 = 3.
                pixel(i)[c] = static_cast<std::uint8_t>((sum + window / 2) / window);
                sum += value(i + radius + 1, c) - value(i - radius, c);
            }
        }
    }
}

// Draws `image` (a blurred layer the size of the painter's device) beneath later drawing.
void composite(QPainter& painter, const QImage& layer, QPointF offset)
{
    painter.save();
    // The layer was already drawn through the caller's transform, so it is placed in device
    // pixels; save/restore gives the caller its transform back.
    painter.resetTransform();
    painter.drawImage(offset, layer);
    painter.restore();
}

QImage layerFor(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // The layer matches the device size so that device coordinates line up one to one when it is
    // composited.
    return canvas(QSize(device->width(), device->height()));
}

QPolygonF polygon(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// The letters of the wordmark on a unit grid (height 1), outlines and counters.
struct Letter
{
    qreal advance; // the next letter starts this far right (plus the gap)
    // The first polygon is the outline and any later ones are counters, which the odd-even fill in
    // wordmark turns into holes.
    std::vector<QPolygonF> parts;
};

const std::vector<Letter>& letters()
{
    // Built once on the first call and shared by every later one.
    static const std::vector<Letter> kLetters = {
        // T
        {0.72,
         {polygon(
             {{0, 0}, {0.72, 0}, {0.72, 0.2}, {0.46, 0.2}, {0.46, 1}, {0.26, 1}, {0.26, 0.2}, {0, 0.2}})}},
        // A
        {0.78,
         {polygon({{0, 1},
                   {0, 0.26},
                   {0.26, 0},
                   {0.78, 0},
                   {0.78, 1},
                   {0.58, 1},
                   {0.58, 0.72},
                   {0.2, 0.72},
                   {0.2, 1}}),
          polygon({{0.2, 0.52}, {0.58, 0.52}, {0.58, 0.2}, {0.32, 0.2}, {0.2, 0.32}})}},
        // R (its leg tucks under the V's arm)
        {0.7,
         {polygon({{0, 0},
                   {0.6, 0},
                   {0.74, 0.14},
                   {0.74, 0.5},
                   {0.62, 0.6},
                   {0.76, 1},
                   {0.54, 1},
                   {0.42, 0.66},
                   {0.2, 0.66},
                   {0.2, 1},
                   {0, 1}}),
          polygon({{0.2, 0.2}, {0.54, 0.2}, {0.54, 0.46}, {0.2, 0.46}})}},
        // V
        {0.8, {polygon({{0, 0}, {0.21, 0}, {0.4, 0.68}, {0.59, 0}, {0.8, 0}, {0.51, 1}, {0.29, 1}})}},
        // I
        {0.2, {polygon({{0, 0}, {0.2, 0}, {0.2, 1}, {0, 1}})}},
        // K
        {0.76,
         {polygon({{0, 0},
                   {0.2, 0},
                   {0.2, 0.4},
                   {0.5, 0},
                   {0.75, 0},
                   {0.37, 0.5},
                   {0.76, 1},
                   {0.51, 1},
                   {0.2, 0.6},
                   {0.2, 1},
                   {0, 1}})}},
    };
    return kLetters;
}

// Both are in units of the letter height; the slant moves a letter's top this far right of its
// bottom.
constexpr qreal kLetterGap = 0.16;
constexpr qreal kSlant = 0.22;

} // namespace

bool loadFonts()
{
    // The order matches Face (Regular, Bold, Condensed, CondensedBold), because the index is used
    // to fill registeredFamilies.
    const QStringList files = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                               "DejaVuSansCondensed-Bold.ttf"};
    for (int i = 0; i < 4; ++i) {
        const int id = QFontDatabase::addApplicationFont(QString(kFontFolder) + files[i]);
        // The first failure stops the loop; faces registered before it stay registered, and later
        // entries stay empty.
        if (id < 0)
            return false;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            return false;
        registeredFamilies[i] = families.first();
    }
    return true;
}

bool loadChineseFont()
{
    const int id = QFontDatabase::addApplicationFont(kChineseFontFile);
    // This also fails when the file registers but under a different family name.
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kChineseFamily);
}

QFont font(Face face, int pixelSize, qreal letterSpacing)
{
    QFont f(registeredFamilies[static_cast<int>(face)]);
    f.setPixelSize(pixelSize);
    // The bold flag and stretch come from the face as well as the family, so Qt selects the
    // matching registered file.
    f.setBold(face == Face::Bold || face == Face::CondensedBold);
    if (face == Face::Condensed || face == Face::CondensedBold)
        f.setStretch(QFont::SemiCondensed);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    // A zero spacing is not set, leaving the font's default spacing.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filled explicitly, since a new QImage's pixels are not initialised.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void blur(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    // Three box passes come close to a Gaussian; together they reach about `radius` pixels.
    const int step = std::max(1, radius / 2);
    // With radius 10 the step is 5, so each of the three passes per axis averages 11 pixels.
    // Radius 1, 2 and 3 all give step 1.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, step, true);
        boxPass(image, step, false);
    }
}

void shadow(QPainter& painter, const QPainterPath& path, QPointF offset, int radius, QColor colour)
{
    QImage layer = layerFor(painter);
    {
        // Scoped so the painter ends before blur changes the layer's pixels.
        QPainter p(&layer);
        prepare(p);
        // Copying the transform makes the path land where the caller's painter would draw it, so
        // the offset is in device pixels.
        p.setTransform(painter.transform());
        p.fillPath(path, colour);
    }
    blur(layer, radius);
    // "Beneath" holds only by order: anything painted afterwards covers the shadow.
    composite(painter, layer, offset);
}

void glow(QPainter& painter, const QPainterPath& path, int radius, QColor colour, qreal width)
{
    QImage layer = layerFor(painter);
    {
        QPainter p(&layer);
        prepare(p);
        p.setTransform(painter.transform());
        // A positive width gives a halo of the outline; zero or less fills the whole shape.
        if (width > 0)
            p.strokePath(path, QPen(colour, width));
        else
            p.fillPath(path, colour);
    }
    blur(layer, radius);
    composite(painter, layer, {0, 0});
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // The radii are absolute lengths, not percentages of the rectangle.
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath chamfered(const QRectF& rect, qreal cut)
{
    QPainterPath path;
    // The path starts on the top edge, cut in from the left, so only the top-left and bottom-right
    // corners are cut.
    path.moveTo(rect.left() + cut, rect.top());
    path.lineTo(rect.right(), rect.top());
    path.lineTo(rect.right(), rect.bottom() - cut);
    path.lineTo(rect.right() - cut, rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + cut);
    path.closeSubpath();
    return path;
}

QLinearGradient vertical(const QRectF& rect, QColor top, QColor bottom)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void card(QPainter& painter, const QRectF& rect, qreal radius)
{
    const QPainterPath body = rounded(rect, radius);
    // Drawn first so the body covers it; it falls 4 pixels down with a 10-pixel blur.
    shadow(painter, body, {0, 4}, 10, QColor(0, 0, 0, 170));
    painter.fillPath(body, vertical(rect, palette::kPanelRaised.color(), palette::kPanel.color()));
    painter.save();
    // The clip keeps the square wash inside the rounded corners, and restore removes it again.
    painter.setClipPath(body);
    // A faint accent wash in the top-left corner.
    QRadialGradient wash(rect.topLeft(), rect.width() * 0.7);
    wash.setColorAt(0, palette::kAccent.color(18));
    wash.setColorAt(1, palette::kAccent.color(0));
    painter.fillRect(rect, wash);
    painter.restore();
    painter.setPen(QPen(palette::kEdge.color(), 1));
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the edge stays sharp and
    // inside the rectangle.
    painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    // The lit top edge.
    QLinearGradient lit(rect.topLeft(), rect.topRight());
    lit.setColorAt(0, palette::kSheen.color(0));
    lit.setColorAt(0.3, palette::kSheen.color(90));
    lit.setColorAt(1, palette::kSheen.color(0));
    painter.setPen(QPen(QBrush(lit), 1));
    // Inset by the corner radius so the sheen stops where the corners start to curve.
    painter.drawLine(QPointF(rect.left() + radius, rect.top() + 1.5),
                     QPointF(rect.right() - radius, rect.top() + 1.5));
}

void well(QPainter& painter, const QRectF& rect, qreal radius)
{
    const QPainterPath body = rounded(rect, radius);
    // Darkest at the top, so the well reads as sunk into the panel.
    painter.fillPath(body, vertical(rect, palette::kVoid.color(), palette::kWell.color()));
    painter.save();
    painter.setClipPath(body);
    // Clipped to the body, this 2-pixel dark line forms an inner shadow along the top edge.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 2));
    painter.drawLine(QPointF(rect.left(), rect.top() + 1), QPointF(rect.right(), rect.top() + 1));
    painter.restore();
    painter.setPen(QPen(palette::kEdge.color(200), 1));
    painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}

void fadedLine(QPainter& painter, QPointF from, QPointF to, QColor colour, qreal width)
{
    // The gradient runs along the line itself: transparent at both ends and full colour at the
    // midpoint.
    QLinearGradient g(from, to);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.5, colour);
    g.setColorAt(1, clear);
    painter.setPen(QPen(QBrush(g), width));
    painter.drawLine(from, to);
}

void track(QPainter& painter, const QRectF& rect, qreal radius)
{
    painter.fillPath(rounded(rect, radius), QColor(0, 0, 0, 70));
    painter.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Without a brush, drawPath strokes only the edge and does not refill the track.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}

void heading(QPainter& painter, QPointF at, const QString& text)
{
    // The tick is 3 by 11 pixels, 2 below `at`; the text box is 15 tall and centred on it.
    const QRectF tick(at.x(), at.y() + 2, 3, 11);
    glow(painter, rounded(tick, 1.5), 3, palette::kAccent.color(200));
    painter.fillPath(rounded(tick, 1.5), palette::kAccent.color());
    // Ideographs as tall as the tick, bold and slightly spaced like the Latin heading.
    painter.setFont(hasIdeographs(text) ? chineseFont(13, true, 1.0) : font(Face::CondensedBold, 12, 1.6));
    painter.setPen(palette::kTextSoft.color());
    painter.drawText(QRectF(at.x() + 10, at.y(), 400, 15), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The default 10-pixel caption gives ideographs max(12, 12) = 12 pixels; a 14-pixel caption gives
// 16.
void caption(QPainter& painter, const QRectF& rect, const QString& text, QColor colour, Qt::Alignment align,
             int pixelSize)
{
    // Ideographs need a size up and a regular weight to stay legible; below 12 pixels they blur.
    painter.setFont(hasIdeographs(text) ? chineseFont(std::max(12, pixelSize + 2), false, 0.5)
                                        : font(Face::CondensedBold, pixelSize, 1.0));
    painter.setPen(colour);
    painter.drawText(rect, align, text);
}

qreal wordmarkWidth(qreal height)
{
    // Each letter adds its advance and one gap; the last gap is dropped and the slant added. That
    // gives 3.96 + 0.96 − 0.16 + 0.22 = 4.98, or 99.6 pixels at height 20.
    qreal width = 0;
    for (const Letter& letter : letters())
        width += letter.advance + kLetterGap;
    return (width - kLetterGap + kSlant) * height;
}

qreal wordmark(QPainter& painter, QPointF at, qreal height, const QBrush& brush)
{
    QPainterPath path;
    // Odd-even filling lets the counter polygons of A and R cut holes in their outlines.
    path.setFillRule(Qt::OddEvenFill);
    qreal x = 0;
    for (const Letter& letter : letters()) {
        for (const QPolygonF& part : letter.parts) {
            QPolygonF placed;
            for (const QPointF& pt : part)
                placed << QPointF(at.x() + (x + pt.x() + kSlant * (1 - pt.y())) * height,
                                  at.y() + pt.y() * height);
            path.addPolygon(placed);
            path.closeSubpath();
        }
        x += letter.advance + kLetterGap;
    }
    painter.fillPath(path, brush);
    // The width returned is the computed one, so callers can lay out with wordmarkWidth before
    // drawing.
    return wordmarkWidth(height);
}

void logoMark(QPainter& painter, QPointF centre, qreal radius)
{
    QPainterPath hexagon;
    for (int i = 0; i < 6; ++i) {
        // Starting at −90° puts the first corner straight above the centre, so the hexagon points
        // up.
        const qreal angle = (60.0 * i - 90.0) * 3.14159265358979 / 180.0;
        const QPointF corner(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            hexagon.moveTo(corner);
        else
            hexagon.lineTo(corner);
    }
    hexagon.closeSubpath();
    glow(painter, hexagon, 6, palette::kAccent.color(150), 2.5);
    // The pen widths scale with the radius, so the mark keeps its proportions at any size.
    painter.setPen(QPen(palette::kAccent.color(), radius * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hexagon);
    // Three claw strokes.
    painter.setPen(QPen(palette::kText.color(), radius * 0.16, Qt::SolidLine, Qt::RoundCap));
    // The three strokes are spaced 0.32 radius apart. Each runs from upper right to lower left,
    // spanning ±0.42 radius vertically.
    for (int i = -1; i <= 1; ++i) {
        const qreal dx = i * radius * 0.32;
        painter.drawLine(QPointF(centre.x() + dx + radius * 0.14, centre.y() - radius * 0.42),
                         QPointF(centre.x() + dx - radius * 0.14, centre.y() + radius * 0.42));
    }
}

} // namespace tarvik::skingen
