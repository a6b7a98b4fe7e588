// Draws the application icon from one table of shapes: the scalable SVG and the PNG sizes of the
// hicolor theme. Usage: tarvik-make-icons OUTDIR NAME writes OUTDIR/NAME.svg and
// OUTDIR/<size>/NAME.png for every size.
#include "common/Files.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <span>
#include <string>

namespace {

// A shape on a 256 x 256 canvas: a rounded rectangle (filled, optionally outlined) or a line with
// round ends.
struct Shape
{
    enum Kind { RoundRect, Line } kind;
    double x1, y1, x2, y2; // corners of the rectangle, or the ends of the line
    double radius;         // corner radius of the rectangle
    const char* fill;      // rectangle fill; nullptr for none
    const char* stroke;    // outline or line colour; nullptr for none
    double strokeWidth;
};

constexpr int kCanvas = 256;
// A mouse seen from above: the body, the gap between the two buttons, the wheel and the lit strip.
constexpr Shape kShapes[] = {
    {Shape::RoundRect, 60, 16, 196, 240, 68, "#262a31", "#5b6270", 6},
    {Shape::Line, 128, 22, 128, 102, 0, nullptr, "#5b6270", 6},
    {Shape::Line, 66, 104, 190, 104, 0, nullptr, "#5b6270", 6},
    {Shape::RoundRect, 118, 44, 138, 90, 10, "#ff6a2b", nullptr, 0},
    {Shape::RoundRect, 92, 196, 164, 208, 6, "#ff6a2b", nullptr, 0},
};
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

std::string svg()
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kCanvas) +
                       "\" height=\"" + std::to_string(kCanvas) + "\" viewBox=\"0 0 " +
                       std::to_string(kCanvas) + " " + std::to_string(kCanvas) + "\">\n";
    const auto number = [](double value) { return std::to_string(static_cast<int>(value)); };
    for (const Shape& s : kShapes) {
        const std::string stroke = s.stroke ? std::string(" stroke=\"") + s.stroke + "\" stroke-width=\"" +
                                                  number(s.strokeWidth) + "\""
                                            : "";
        if (s.kind == Shape::RoundRect)
            text += "  <rect x=\"" + number(s.x1) + "\" y=\"" + number(s.y1) + "\" width=\"" +
                    number(s.x2 - s.x1) + "\" height=\"" + number(s.y2 - s.y1) + "\" rx=\"" +
                    number(s.radius) + "\" fill=\"" + (s.fill ? s.fill : "none") + "\"" + stroke + "/>\n";
        else
            text += "  <line x1=\"" + number(s.x1) + "\" y1=\"" + number(s.y1) + "\" x2=\"" + number(s.x2) +
                    "\" y2=\"" + number(s.y2) + "\"" + stroke + " stroke-linecap=\"round\"/>\n";
    }
    return text + "</svg>\n";
}

QImage render(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<double>(size) / kCanvas, static_cast<double>(size) / kCanvas);
    for (const Shape& s : kShapes) {
        QPen pen = s.stroke ? QPen(QColor(QLatin1String(s.stroke)), s.strokeWidth) : QPen(Qt::NoPen);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(s.fill ? QBrush(QColor(QLatin1String(s.fill))) : QBrush(Qt::NoBrush));
        if (s.kind == Shape::RoundRect)
            painter.drawRoundedRect(QRectF(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2)), s.radius, s.radius);
        else
            painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
    }
    painter.end();
    return image;
}

bool write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const tarvik::Status written = tarvik::writeFileAtomically(path, bytes);
    if (!written)
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return written.ok();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: tarvik-make-icons OUTDIR NAME\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    const std::string text = svg();
    if (!write(folder / (name + ".svg"),
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())))
        return 1;
    for (const int size : kSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!render(size).save(&buffer, "PNG")) {
            std::fprintf(stderr, "Cannot encode the %d pixel icon.\n", size);
            return 1;
        }
        if (!write(folder / std::to_string(size) / (name + ".png"),
                   std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                             static_cast<std::size_t>(png.size()))))
            return 1;
    }
    return 0;
}
