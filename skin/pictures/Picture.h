#pragma once

#include "common/Result.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvik::skin {

// A decoded picture: rows top to bottom, 4 bytes per pixel in the order R, G, B, A, 8 bits each,
// alpha not premultiplied.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
};

// The largest width and height a picture may have; larger ones are refused before any pixel memory
// is taken. The skin's largest picture, the window background, is 1030 x 662.
constexpr int kMaxPictureSide = 4096;

// Decodes the PNG `bytes` of the picture `resourceName` to 8-bit RGBA. Palette, grey and 16-bit
// pictures and tRNS transparency are expanded; colour values are kept as stored (no gamma change).
// Fails (Blame::File) on bytes that are not a whole, valid PNG or a picture wider or higher than
// kMaxPictureSide, naming the resource, the fault and the byte offset where decoding stopped.
[[nodiscard]] Result<Picture> decodePng(std::span<const std::uint8_t> bytes, std::string_view resourceName);

// Whether a PNG's own checksums (each chunk's CRC, the Adler-32 of the compressed pixels) are
// verified. Pictures built into the program were whole when they were built in; outside files
// are verified.
enum class Checksums { Verify, Skip };

// The memory a picture is decoded into: given its width and height, the first of `height` rows of
// `width` * 4 bytes, back to back; nullptr when that memory cannot be had.
using PictureMemory = std::function<std::uint8_t*(int width, int height)>;

// Decodes like decodePng, straight into the memory `memory` gives: nothing is zero-filled or copied
// on the way. The memory's contents are undefined when decoding fails.
[[nodiscard]] Status decodePngInto(std::span<const std::uint8_t> bytes, std::string_view resourceName,
                                   Checksums checksums, const PictureMemory& memory);

} // namespace tarvik::skin
