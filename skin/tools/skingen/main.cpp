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

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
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
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "tarvik-skingen: cannot encode %s\n", qPrintable(picture.name));
            return 1;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(png.constData());
        if (!write(folder / (picture.name.toStdString() + ".png"),
                   {data, static_cast<std::size_t>(png.size())}))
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
