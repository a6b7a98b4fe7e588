#pragma once

#include "common/Result.h"

#include <cstdint>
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

} // namespace tarvik::skin
