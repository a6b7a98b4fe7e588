#include "skin/pictures/Picture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace tarvik::skin {

namespace {

// What the libpng callbacks share with the decoder. libpng reports an error by longjmp back to the
// setjmp of the function that called it, so everything between the two (the callbacks and the
// functions holding a setjmp) keeps only plain data: no destructor may be skipped.
struct PngSource
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset; // bytes handed to libpng so far
    char message[160];  // libpng's text of the error that stopped decoding
    char warnings[240]; // its warnings before that, "; " between them (some errors are explained there)
};

void readBytes(png_structp png, png_bytep out, std::size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset)
        png_error(png, "the data ends before the picture does");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Kept only to explain a later error: alone, a warning concerns an ancillary chunk (a damaged text or
// colour-profile chunk is dropped) and the pixels are still right.
void onWarning(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    const std::size_t used = std::strlen(source->warnings);
    std::snprintf(source->warnings + used, sizeof source->warnings - used, "%s%s", used ? "; " : "", message);
}

// The libpng read and info structures of one decoding.
class PngReader
{
public:
    explicit PngReader(PngSource& source)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning)),
          m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
        if (m_png)
            png_set_read_fn(m_png, &source, readBytes);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool created() const { return m_info != nullptr; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

struct RowLayout
{
    png_uint_32 width;
    png_uint_32 height;
    std::size_t rowBytes;
};

// Reads the header and asks libpng for 8-bit RGBA rows. False when libpng reported an error.
bool readHeader(png_structp png, png_infop info, Checksums checksums, RowLayout* layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    if (checksums == Checksums::Skip) {
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    }
    png_read_info(png, info);
    png_set_expand(png);   // palette to RGB, grey to 8 bits, tRNS to alpha
    png_set_scale_16(png); // 16-bit components to 8, rounded
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER); // opaque alpha where the picture has none
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *layout = {png_get_image_width(png, info), png_get_image_height(png, info), png_get_rowbytes(png, info)};
    return true;
}

// Reads the pixels into `rows` and the chunks up to IEND. False when libpng reported an error.
bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

Error decodingError(std::string_view resourceName, const PngSource& source)
{
    std::string message = "Picture \"" + std::string(resourceName) + "\" is not a valid PNG at byte " +
                          std::to_string(source.offset) + " of " + std::to_string(source.size) + ": " +
                          source.message;
    if (source.warnings[0] != '\0')
        message += std::string(" (") + source.warnings + ")";
    return fileError(message + ".");
}

} // namespace

Status decodePngInto(std::span<const std::uint8_t> bytes, std::string_view resourceName, Checksums checksums,
                     const PictureMemory& memory)
{
    PngSource source{bytes.data(), bytes.size(), 0, {}, {}};
    PngReader reader(source);
    if (!reader.created())
        return programError("Cannot set up the PNG decoder for picture \"" + std::string(resourceName) +
                            "\".");

    RowLayout layout{};
    if (!readHeader(reader.png(), reader.info(), checksums, &layout))
        return decodingError(resourceName, source);
    if (layout.rowBytes != std::size_t{layout.width} * 4)
        return programError("The PNG decoder gave rows of " + std::to_string(layout.rowBytes) +
                            " bytes instead of RGBA for picture \"" + std::string(resourceName) + "\".");

    std::uint8_t* pixels = memory(static_cast<int>(layout.width), static_cast<int>(layout.height));
    if (!pixels)
        return programError("There is no memory for picture \"" + std::string(resourceName) + "\" (" +
                            std::to_string(layout.width) + " x " + std::to_string(layout.height) + ").");
    std::vector<png_bytep> rows(layout.height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels + y * layout.rowBytes;
    if (!readRows(reader.png(), reader.info(), rows.data()))
        return decodingError(resourceName, source);
    return Done{};
}

Result<Picture> decodePng(std::span<const std::uint8_t> bytes, std::string_view resourceName)
{
    Picture picture;
    const Status decoded =
        decodePngInto(bytes, resourceName, Checksums::Verify, [&picture](int width, int height) {
            picture = {width, height,
                       std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
            return picture.rgba.data();
        });
    if (!decoded)
        return decoded.error();
    return picture;
}

} // namespace tarvik::skin
