/*
 * Tests the PNG decoder and the compiled-in skin pictures by encoding small pictures with libpng's
 * own writer, passing the bytes to decodePng or decodePngInto, and comparing the straight 8-bit
 * RGBA result byte for byte. PngInput describes a picture. encode builds the row pointers libpng
 * wants and calls writePng, which sends libpng's output through appendBytes into a vector. Other
 * tests damage the encoded bytes by truncation, bit flips or checksum changes, and check that each
 * error names the picture. The rest cover the size limit, a memory callback that returns null, and
 * case-blind lookup of the compiled-in pictures.
 */
#include "skin/pictures/Picture.h"
#include "skin/pictures/SkinPictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvik::skin {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// A picture to encode: rows as libpng takes them (packed samples, 16-bit samples high byte first).
struct PngInput
{
    // Width and height in pixels, passed to IHDR unchanged.
    int width;
    int height;
    // One of libpng's PNG_COLOR_TYPE_* constants; bitDepth is the bits per sample and must be
    // legal for that colour type, or libpng fails the write.
    int colorType;
    int bitDepth;
    Bytes rows; // height rows of equal length
    // Written as a PLTE chunk only when non-empty, so only palette pictures set it.
    std::vector<png_color> palette = {};
    // Entry i gives the alpha of palette entry i; palette entries past its end stay opaque.
    Bytes transparency = {}; // tRNS alpha per palette entry
    // When true, writePng asks libpng for Adam7 interlacing; the rows are still given in plain
    // order.
    bool interlaced = false;
};

// libpng's write callback. It may be called many times per picture, and each call appends in order
// to the vector that writePng registered as the io pointer.
void appendBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so a flush has nothing to do.
void noFlush(png_structp) {}

// Encodes with libpng's own writer, so that the decoder meets PNGs of every kind a real tool writes.
// Plain data only between the setjmp and libpng: the out-parameter and pointers.
bool writePng(const PngInput& in, png_bytepp rows, Bytes* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the way in; any libpng error during the write longjmps back here with a
    // non-zero value, and the structs are freed before reporting failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Registers out as the io pointer, which appendBytes fetches back with png_get_io_ptr.
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(in.width), static_cast<png_uint_32>(in.height),
                 in.bitDepth, in.colorType, in.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An empty palette writes no PLTE chunk, which is what non-palette colour types need.
    if (!in.palette.empty())
        png_set_PLTE(png, info, in.palette.data(), static_cast<int>(in.palette.size()));
    // The null last argument gives no single transparent colour, only per-entry palette alpha.
    if (!in.transparency.empty())
        png_set_tRNS(png, info, in.transparency.data(), static_cast<int>(in.transparency.size()), nullptr);
    // Header chunks go first, then the IDAT data, then IEND; png_write_image runs the Adam7 passes
    // itself when the header asks for interlacing.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

Bytes encode(const PngInput& in)
{
    // A copy, since libpng takes non-const row pointers and the input is const.
    Bytes rowData = in.rows;
    // All rows are assumed equally long: for kRgba, 24 bytes over 2 rows gives 12 bytes a row,
    // which is 3 pixels of 4 bytes.
    const std::size_t rowLength = rowData.size() / static_cast<std::size_t>(in.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < in.height; ++y)
        rows.push_back(rowData.data() + static_cast<std::size_t>(y) * rowLength);
    Bytes out;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; on failure the test is marked failed and whatever bytes were written are returned.
    EXPECT_TRUE(writePng(in, rows.data(), &out));
    return out;
}

// A 3 x 2 RGBA picture with every kind of alpha, and colour under full transparency.
const PngInput kRgba{3, 2, PNG_COLOR_TYPE_RGBA, 8,
                     Bytes{10,  20, 30, 0,   200, 100, 50, 128, 1, 2, 3,   255, //
                           255, 0,  0,  255, 0,   255, 0,  1,   0, 0, 255, 254}};

TEST(PngDecoder, ExpandsEveryPixelFormatToStraightRgba)
{
    // Each case gives an input, the size the decoder must report, and the RGBA it must produce. In
    // the palette case, 0b00011011 holds the 2-bit indices 0, 1, 2 and 3. tRNS covers only the
    // first two entries, so entries 2 and 3 come out with alpha 255.
    const struct
    {
        const char* name;
        PngInput input;
        int width;
        int height;
        // Expected straight RGBA. Grey is copied into R, G and B. A 4-bit sample v widens to v *
        // 17, so 0x8 becomes 0x88 and 0xF becomes 0xFF. A 16-bit sample keeps only its high byte,
        // so 0x1212 gives 0x12.
        Bytes rgba;
    } cases[] = {
        {"RGBA keeps colour under alpha", kRgba, 3, 2, kRgba.rows},
        {"RGB gets opaque alpha",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}},
         2,
         1,
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"palette with tRNS",
         {4,
          1,
          PNG_COLOR_TYPE_PALETTE,
          2,
          {0b00011011},
          {{9, 8, 7}, {60, 70, 80}, {255, 255, 255}, {0, 1, 2}},
          {0, 128}},
         4,
         1,
         {9, 8, 7, 0, 60, 70, 80, 128, 255, 255, 255, 255, 0, 1, 2, 255}},
        {"4-bit grey widens to 8 bits",
         {3, 1, PNG_COLOR_TYPE_GRAY, 4, {0x0F, 0x80}},
         3,
         1,
         {0, 0, 0, 255, 0xFF, 0xFF, 0xFF, 255, 0x88, 0x88, 0x88, 255}},
        {"grey with alpha",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 0, 200, 99}},
         2,
         1,
         {7, 7, 7, 0, 200, 200, 200, 99}},
        {"16-bit RGBA",
         {2,
          1,
          PNG_COLOR_TYPE_RGBA,
          16,
          {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0x80, 0x80, //
           0, 0, 0x12, 0x12, 0xFF, 0xFF, 0, 0}},
         2,
         1,
         {0xFF, 0x80, 0, 0x80, 0, 0x12, 0xFF, 0}},
        {"16-bit grey",
         {1, 2, PNG_COLOR_TYPE_GRAY, 16, {0x40, 0x40, 0xC0, 0xC0}},
         1,
         2,
         {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 255}},
    };
    // ASSERT stops the whole test at the first case that fails to decode, so later cases are not
    // run.
    for (const auto& c : cases) {
        const auto picture = decodePng(encode(c.input), c.name);
        // picture.error() is read only when ok() is false, because the message is streamed only
        // when the assertion fails.
        ASSERT_TRUE(picture.ok()) << c.name << ": " << picture.error().message;
        EXPECT_EQ(picture->width, c.width) << c.name;
        EXPECT_EQ(picture->height, c.height) << c.name;
        EXPECT_EQ(picture->rgba, c.rgba) << c.name;
    }
}

// A 9 x 7 picture is not a multiple of Adam7's 8 x 8 block, so some passes are partial. The
// decoder must still put every pixel back in row order.
TEST(PngDecoder, InterlacedPictureComesOutInRowOrder)
{
    PngInput input{9, 7, PNG_COLOR_TYPE_RGBA, 8, {}};
    // i * 7 truncated to a byte gives 252 bytes that mostly differ, so a pixel placed by the wrong
    // pass shows up.
    for (int i = 0; i < 9 * 7 * 4; ++i)
        input.rows.push_back(static_cast<std::uint8_t>(i * 7));
    input.interlaced = true;
    const auto picture = decodePng(encode(input), "Adam7");
    ASSERT_TRUE(picture.ok()) << picture.error().message;
    EXPECT_EQ(picture->rgba, input.rows);
}

// Every prefix of a valid file, from empty up to one byte short, must fail. Each failure must be
// blamed on the file and give the picture's name with a byte position.
TEST(PngDecoder, EveryTruncationIsAnErrorNamingThePicture)
{
    const Bytes whole = encode(kRgba);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const auto picture = decodePng(std::span(whole).first(length), "BtnS_01");
        ASSERT_FALSE(picture.ok()) << length << " of " << whole.size() << " bytes";
        EXPECT_EQ(picture.error().blame, Blame::File);
        EXPECT_THAT(picture.error().message, HasSubstr("Picture \"BtnS_01\" is not a valid PNG at byte"));
    }
}

TEST(PngDecoder, CorruptBytesAreAnError)
{
    const Bytes whole = encode(kRgba);
    // std::end("IDAT") - 1 leaves out the literal's terminating null, so only the four type
    // letters are searched.
    const auto idat = std::search(whole.begin(), whole.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, whole.end());
    // The offset just past the IDAT type, which is the first byte of the chunk's compressed data.
    const std::size_t data = static_cast<std::size_t>(idat - whole.begin()) + 4;

    // Offset 1 lies inside the 8-byte signature. Offset 16 is the first byte of IHDR's width,
    // after 8 signature, 4 length and 4 type bytes. size - 6 falls inside IEND's type, since the
    // file ends with that type's 4 bytes and its 4-byte CRC.
    const struct
    {
        const char* what;
        std::size_t offset;
    } flips[] = {
        {"signature", 1}, {"IHDR width", 16}, {"IDAT data", data + 2}, {"IEND type", whole.size() - 6}};
    for (const auto& flip : flips) {
        Bytes corrupt = whole;
        // XOR with 0x5A flips four bits of the chosen byte.
        corrupt[flip.offset] ^= 0x5A;
        const auto picture = decodePng(corrupt, "SetS_02");
        ASSERT_FALSE(picture.ok()) << flip.what;
        EXPECT_THAT(picture.error().message, HasSubstr("\"SetS_02\"")) << flip.what;
    }

    // A text file with no PNG signature must also be rejected.
    const std::string text = "[org1]\r\nSize_A=13\r\n";
    EXPECT_FALSE(decodePng({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "Msg").ok());
}

// A damaged checksum (the IDAT chunk's CRC, the Adler-32 that ends its compressed data) fails a
// verified decoding; a decoding that skips checksums still gives every pixel, straight into the
// memory it was given.
TEST(PngDecoder, ChecksumsAreVerifiedUnlessSkipped)
{
    const Bytes whole = encode(kRgba);
    const auto idat = std::search(whole.begin(), whole.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, whole.end());
    const auto type = static_cast<std::size_t>(idat - whole.begin());
    // The chunk length is the 4 bytes before the type, read big-endian.
    const std::size_t length = std::size_t{whole[type - 4]} << 24 | std::size_t{whole[type - 3]} << 16 |
                               std::size_t{whole[type - 2]} << 8 | whole[type - 1];
    // The CRC follows the 4 type bytes and the data. For example, a type at offset 37 with 20 data
    // bytes puts the CRC at 61.
    const std::size_t crc = type + 4 + length;

    // crc - 1 is the last IDAT data byte. With all the compressed data in this one chunk, that
    // byte is the end of the zlib stream's Adler-32.
    for (const auto& [what, offset] : {std::pair{"IDAT CRC", crc}, std::pair{"Adler-32", crc - 1}}) {
        Bytes damaged = whole;
        damaged[offset] ^= 0x01;
        Bytes memory;
        // The decoder calls this with the picture's size and writes into the memory it returns.
        // The 0xEE fill makes any pixel left unwritten show up in the comparison.
        const auto into = [&memory](int width, int height) {
            memory.assign(std::size_t(width) * std::size_t(height) * 4, 0xEE);
            return memory.data();
        };
        const Status verified = decodePngInto(damaged, "SetS_02", Checksums::Verify, into);
        ASSERT_FALSE(verified.ok()) << what;
        EXPECT_THAT(verified.error().message, HasSubstr("\"SetS_02\"")) << what;
        // The same callback is reused; assign refills the memory, so the skipped decoding cannot
        // pass on pixels left by the verified one.
        const Status skipped = decodePngInto(damaged, "SetS_02", Checksums::Skip, into);
        ASSERT_TRUE(skipped.ok()) << what << ": " << skipped.error().message;
        // Decoding with checksums skipped must still write every pixel of kRgba.
        EXPECT_EQ(memory, kRgba.rows) << what;
    }
}

TEST(PngDecoder, NoMemoryForThePictureIsAnError)
{
    // A callback that has no memory to give.
    const Status decoded = decodePngInto(encode(kRgba), "BtnS_01", Checksums::Verify,
                                         [](int, int) -> std::uint8_t* { return nullptr; });
    ASSERT_FALSE(decoded.ok());
    // The message carries the name and the size "(3 x 2)", so the header must already have been
    // read when memory was asked for.
    EXPECT_THAT(decoded.error().message, HasSubstr("\"BtnS_01\" (3 x 2)"));
}

TEST(PngDecoder, SizeIsBounded)
{
    // One-bit grey keeps the widest allowed row small: kMaxPictureSide / 8 bytes.
    const auto widest = decodePng(encode({kMaxPictureSide, 1, PNG_COLOR_TYPE_GRAY, 1,
                                          Bytes(static_cast<std::size_t>(kMaxPictureSide) / 8)}),
                                  "wide");
    ASSERT_TRUE(widest.ok()) << widest.error().message;
    EXPECT_EQ(widest->width, kMaxPictureSide);

    // One past the limit in each direction in turn.
    for (const auto& [width, height] :
         {std::pair{kMaxPictureSide + 1, 1}, std::pair{1, kMaxPictureSide + 1}}) {
        const auto tooLarge = decodePng(
            encode({width, height, PNG_COLOR_TYPE_GRAY, 1,
                    Bytes((static_cast<std::size_t>(width) + 7) / 8 * static_cast<std::size_t>(height))}),
            "Huge");
        ASSERT_FALSE(tooLarge.ok()) << width << " x " << height;
        EXPECT_THAT(tooLarge.error().message, HasSubstr("exceeds user limit")) << tooLarge.error().message;
    }
}

TEST(SkinPictures, LookupIgnoresLetterCase)
{
    const auto exact = findPictureBytes("KeyS_03");
    ASSERT_TRUE(exact.has_value());
    for (const std::string_view name : {"KEYS_03", "keys_03", "kEYs_03"}) {
        const auto found = findPictureBytes(name);
        ASSERT_TRUE(found.has_value()) << name;
        // Equal data pointers show each spelling reaches the same compiled-in bytes.
        EXPECT_EQ(found->data(), exact->data()) << name;
    }
    // A prefix of a name must not match.
    EXPECT_FALSE(findPictureBytes("KeyS_0").has_value());
    // A missing name must fail before any memory is asked for, and it is blamed on the program
    // rather than a file.
    const Status missing = loadPictureInto("NoSuchPicture", [](int, int) -> std::uint8_t* {
        ADD_FAILURE() << "memory asked for a missing picture";
        return nullptr;
    });
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().blame, Blame::Program);
    EXPECT_THAT(missing.error().message, HasSubstr("\"NoSuchPicture\""));
}

// Each compiled-in picture is whole (its checksums verified) and of the size it is drawn at.
TEST(SkinPictures, EveryPictureDecodesAtItsSize)
{
    // skinPictures() lists each picture's name with the width and height it is drawn at.
    for (const auto& expected : skinPictures()) {
        const auto bytes = findPictureBytes(expected.name);
        ASSERT_TRUE(bytes.has_value()) << expected.name;
        const auto picture = decodePng(*bytes, expected.name);
        // ADD_FAILURE with continue reports every bad picture instead of stopping at the first.
        if (!picture.ok()) {
            ADD_FAILURE() << picture.error().message;
            continue;
        }
        EXPECT_EQ(picture->width, expected.width) << expected.name;
        EXPECT_EQ(picture->height, expected.height) << expected.name;
    }
}

} // namespace
} // namespace tarvik::skin
