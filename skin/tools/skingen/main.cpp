// Drawing the pictures needs fonts-dejavu-core and, for the Chinese captions, fonts-wqy-microhei.
// Draws the skin's pictures and writes the shipped layout texts. Both come from the same geometry,
// so the panels of the pictures and the controls the layouts place on them line up.
//
//   tarvik-skingen OUTDIR                  every picture, as OUTDIR/<Name>.png
//   tarvik-skingen --layouts OUTDIR        org.txt and org1.txt .. org3.txt
//   tarvik-skingen --check-layouts DIR     exit status 1 when the texts in DIR differ from the generator's
//
// The output is the same on every run: regenerating the committed files shows no difference.
#include "LayoutText.h"
#include "Paint.h"
#include "Pictures.h"

#include "common/Files.h"

#include <QGuiApplication>
#include <QImage>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tarvik::skingen;

std::vector<std::pair<std::string, std::string>> layoutFiles()
{
    return {{"org.txt", optionsText()},
            {"org1.txt", layoutText(1)},
            {"org2.txt", layoutText(2)},
            {"org3.txt", layoutText(3)}};
}

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void appendBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// Writes `rows` (8-bit RGBA) into `out`; false when libpng failed. Plain data only between the
// setjmp and libpng.
bool writeRgbaPng(png_uint_32 width, png_uint_32 height, png_bytepp rows, std::vector<std::uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The program decodes its pictures at every start: rows filtered by None, Sub or Up decode about
    // twice as fast as Paeth rows and, at zlib's best compression, take no more room.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The PNG bytes of `image`, straight (not premultiplied) RGBA; nothing when encoding failed.
std::optional<std::vector<std::uint8_t>> encodePng(const QImage& image)
{
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        rows[static_cast<std::size_t>(y)] = rgba.scanLine(y);
    std::vector<std::uint8_t> out;
    if (rgba.isNull() || !writeRgbaPng(static_cast<png_uint_32>(rgba.width()),
                                       static_cast<png_uint_32>(rgba.height()), rows.data(), &out))
        return std::nullopt;
    return out;
}

bool write(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    const auto written = tarvik::writeFileAtomically(path, bytes);
    if (!written.ok())
        std::fprintf(stderr, "tarvik-skingen: %s\n", written.error().message.c_str());
    return written.ok();
}

int writeLayouts(const fs::path& folder)
{
    for (const auto& [name, text] : layoutFiles())
        if (!write(folder / name, bytesOf(text)))
            return 1;
    return 0;
}

int checkLayouts(const fs::path& folder)
{
    int status = 0;
    for (const auto& [name, text] : layoutFiles()) {
        const auto current = tarvik::readWholeFile(folder / name, 1 << 20);
        if (!current.ok() || std::string(current->begin(), current->end()) != text) {
            std::fprintf(stderr, "tarvik-skingen: %s differs from the generator's output; run --layouts\n",
                         (folder / name).string().c_str());
            status = 1;
        }
    }
    return status;
}

int writePictures(int argc, char** argv, const fs::path& folder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!loadFonts()) {
        std::fprintf(stderr, "tarvik-skingen: the DejaVu fonts (package fonts-dejavu-core) are missing\n");
        return 1;
    }
    if (!loadChineseFont()) {
        std::fprintf(stderr, "tarvik-skingen: the WenQuanYi Micro Hei font of the Chinese captions (package "
                             "fonts-wqy-microhei) is missing\n");
        return 1;
    }
    for (const Picture& picture : allPictures()) {
        const auto png = encodePng(picture.image);
        if (!png) {
            std::fprintf(stderr, "tarvik-skingen: cannot encode %s\n", qPrintable(picture.name));
            return 1;
        }
        if (!write(folder / (picture.name.toStdString() + ".png"), *png))
            return 1;
    }
    return 0;
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s OUTDIR | --layouts OUTDIR | --check-layouts DIR\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--layouts")
        return writeLayouts(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--check-layouts")
        return checkLayouts(argv[2]);
    if (argc == 2 && argv[1][0] != '-')
        return writePictures(argc, argv, argv[1]);
    return usage(argv[0]);
}
