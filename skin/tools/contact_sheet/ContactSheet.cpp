// tarvik-contact-sheet OUT.png
//
// Draws every compiled-in skin picture, decoded as the program decodes it, onto one PNG: each over a
// checkerboard so that its transparency shows, with its name and size below it. Faults are captioned
// in red: a picture that does not decode (the reason goes to standard error), one whose size differs
// from the size the program expects, and a picture the program uses that is not compiled in. The
// exit status is 1 if there is any fault or the sheet cannot be written.
#include "common/Files.h"
#include "skin/pictures/PictureResources.h"
#include "skin/pictures/SkinPictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using tarvik::skin::Picture;

constexpr int kSheetWidth = 1600;  // pictures wrap to a new row past this width
constexpr int kMargin = 12;        // around the sheet and between cells
constexpr int kChecker = 8;        // side of a checkerboard square
constexpr QSize kEmptyBox{32, 32}; // drawn where a picture is missing or does not decode
const QColor kSheetColour(0xE8, 0xE8, 0xE8);
const QColor kCheckerLight(0xFF, 0xFF, 0xFF);
const QColor kCheckerDark(0xC8, 0xC8, 0xC8);
const QColor kCaptionColour(0x20, 0x20, 0x20);
const QColor kFaultColour(0xC0, 0x00, 0x00);

struct Cell
{
    QString caption;
    bool fault = false;
    std::optional<Picture> picture;
    QRect place; // of the picture (or of an empty box for a picture that did not decode)
};

QString qText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<tarvik::skin::SkinPicture> expectedSize(std::string_view name)
{
    for (const auto& expected : tarvik::skin::skinPictures()) {
        if (qText(expected.name).compare(qText(name), Qt::CaseInsensitive) == 0)
            return expected;
    }
    return std::nullopt;
}

Cell pictureCell(const tarvik::EmbeddedFile& file)
{
    Cell cell;
    auto picture = tarvik::skin::decodePng(file.bytes, file.name);
    if (!picture) {
        std::fprintf(stderr, "%s\n", picture.error().message.c_str());
        cell.caption = qText(file.name) + QStringLiteral(" (does not decode)");
        cell.fault = true;
        return cell;
    }
    cell.caption =
        QStringLiteral("%1  %2 x %3").arg(qText(file.name)).arg(picture->width).arg(picture->height);
    if (const auto expected = expectedSize(file.name);
        expected && (expected->width != picture->width || expected->height != picture->height)) {
        cell.caption += QStringLiteral(" (expected %1 x %2)").arg(expected->width).arg(expected->height);
        cell.fault = true;
    }
    cell.picture = std::move(picture).value();
    return cell;
}

Cell missingCell(const tarvik::skin::SkinPicture& expected)
{
    return {QStringLiteral("%1 (missing, %2 x %3)")
                .arg(qText(expected.name))
                .arg(expected.width)
                .arg(expected.height),
            true,
            std::nullopt,
            {}};
}

// Places the cells in rows left to right; returns the height of the sheet.
int layOut(std::vector<Cell>& cells, const QFontMetrics& metrics)
{
    const int captionHeight = metrics.height() + 4;
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    for (auto& cell : cells) {
        const QSize size = cell.picture ? QSize(cell.picture->width, cell.picture->height) : kEmptyBox;
        const int width = std::max(size.width(), metrics.horizontalAdvance(cell.caption));
        if (x > kMargin && x + width > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        cell.place = QRect(QPoint(x, y), size);
        x += width + kMargin;
        rowHeight = std::max(rowHeight, size.height() + captionHeight);
    }
    return y + rowHeight + kMargin;
}

void drawChecker(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, kCheckerLight);
    for (int y = area.top(); y <= area.bottom(); y += kChecker) {
        for (int x = area.left() + ((y - area.top()) / kChecker % 2) * kChecker; x <= area.right();
             x += 2 * kChecker)
            painter.fillRect(QRect(x, y, kChecker, kChecker).intersected(area), kCheckerDark);
    }
}

QImage drawSheet(std::vector<Cell>& cells)
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics metrics(font);
    const int height = layOut(cells, metrics);
    QImage sheet(kSheetWidth, height, QImage::Format_ARGB32);
    sheet.fill(kSheetColour);
    QPainter painter(&sheet);
    painter.setFont(font);
    for (const auto& cell : cells) {
        drawChecker(painter, cell.place);
        if (cell.picture) {
            const QImage image(cell.picture->rgba.data(), cell.picture->width, cell.picture->height,
                               cell.picture->width * 4, QImage::Format_RGBA8888);
            painter.drawImage(cell.place.topLeft(), image);
        }
        painter.setPen(cell.fault ? kFaultColour : kCaptionColour);
        painter.drawText(cell.place.left(), cell.place.bottom() + 2 + metrics.ascent(), cell.caption);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    // Text needs a QGuiApplication; no display is needed to draw into an image.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::vector<Cell> cells;
    for (const auto& file : tarvik::skin::pictureResources())
        cells.push_back(pictureCell(file));
    for (const auto& expected : tarvik::skin::skinPictures()) {
        if (!tarvik::skin::findPictureBytes(expected.name))
            cells.push_back(missingCell(expected));
    }
    const bool anyFault = std::ranges::any_of(cells, &Cell::fault);
    const QImage sheet = drawSheet(cells);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG")) {
        std::fprintf(stderr, "Cannot encode the contact sheet as PNG.\n");
        return 1;
    }
    const auto written =
        tarvik::writeFileAtomically(argv[1], {reinterpret_cast<const std::uint8_t*>(png.constData()),
                                              static_cast<std::size_t>(png.size())});
    if (!written) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return 1;
    }
    std::printf("%zu pictures drawn into %s\n", tarvik::skin::pictureResources().size(), argv[1]);
    return anyFault ? 1 : 0;
}
