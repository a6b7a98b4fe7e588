// Writes the three factory images "TarvikData_Cfg1" to "TarvikData_Cfg3" (2048-byte "I2C" memory
// images) from the tables below, so that every byte of the shipped files can be traced to its
// source. Run: tarvik-make-factory-images OUTDIR; the build compares its output with the committed
// files.
#include "common/Files.h"
#include "config/ImageLayout.h"
#include "config/MacroName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using tarvik::config::ComputeCheckByte;
using tarvik::config::encodeName;
using tarvik::config::patchCodeChecksum;

// USB ids of the mouse model (vendor 0x36A7, product 0x06C7), big-endian. Chosen so that the
// Vendor section of image 1 carries the check byte 0x9B with the rest of its content.
constexpr std::uint8_t kUsbIds[] = {0x36, 0xA7, 0x06, 0xC7};

constexpr std::uint8_t kOptions[] = {0xBF, 0xFF, 0x7F, 0x7F, 0xAF};
constexpr std::uint8_t kSensorRegisters[] = {0x20, 0x35, 0x29, 0x10, 0x30, 0x1A, 0x00, 0x00, 0x45, 0x02, 0xEF,
                                             0x10, 0xEF, 0x10, 0xEF, 0x10, 0xFF, 0x10, 0x50, 0x03, 0x01, 0x02,
                                             0x48, 0x96, 0xFA, 0x20, 0x1E, 0x02, 0x01, 0x20, 0x00};
constexpr std::uint8_t kLedInitMaskSteps[] = {0x1C, 0x1A, 0x3F, 0x03};
constexpr std::uint8_t kBreathing[] = {0x01, 0x00, 0x80, 0x00, 0x00, 0x64, 0x00, 0x64, 0x0A};
constexpr std::uint8_t kCpiColours[] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00,
                                        0xFF, 0xFF, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00,
                                        0x08, 0x08, 0x08, 0x00, 0x08, 0x08, 0x08, 0x08};
constexpr std::string_view kProductString = "GameMouse"; // zero-filled to 16 bytes
constexpr std::uint8_t kExtended[] = {0xFF, 0xFF, 0x02, 0x00, 0x3C, 0x04, 0x00, 0x3C, 0x07, 0x00, 0x3C, 0xE0};
constexpr std::uint8_t kPatchHeader[] = {0x04, 0x00, 0x02, 0x00, 0x00, 0x1A, 0x37, 0x8D,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::size_t kPatchCodeLength = 370;

// What differs between the images.
struct Variant
{
    std::array<std::uint8_t, 4> cpiValues;
    std::array<std::uint8_t, 30> colourTable;
    std::array<std::uint8_t, 16> comboKeys1To4; // combo keys 5 to 9 are zero
    std::array<std::uint8_t, 7> userBytes;      // User section bytes 164 to 170
    std::array<std::uint8_t, 48> profiles[3];
    // Fire macro s: shot count, X step, Y step, interval in ms.
    std::array<std::array<std::uint8_t, 4>, 10> fireMacros;
    std::uint8_t checkBytes[5]; // expected; 0 = not checked
};

std::array<std::uint8_t, 48> buttons(std::initializer_list<std::uint32_t> codes)
{
    std::array<std::uint8_t, 48> bytes{};
    std::size_t at = 0;
    for (std::uint32_t code : codes) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes[at++] = static_cast<std::uint8_t>(code >> shift);
    }
    return bytes;
}

const std::array<std::uint8_t, 30> kColoursImage1 = {0xFF, 0, 0,    0, 0xFF, 0, 0,    0,    0xFF, 0xFF,
                                                     0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0, 0,    0, 0,    0, 0,    0,    0,    0};
const std::array<std::uint8_t, 30> kColoursImage2 = {
    0xFF, 0,    0,    0xFF, 0xFF, 0,    0,    0xFF, 0,    0,    0,    0xFF, 0xFF, 0,    0xFF,
    0,    0xFF, 0x80, 0,    0xFF, 0xFF, 0x80, 0,    0xFF, 0xFF, 0x80, 0,    0xFF, 0xFF, 0xFF};

const auto kProfile1Image1 = buttons({0x01010000, 0x01080002, 0x09020000, 0x01020000, 0x01100000, 0x00000000,
                                      0x01040008, 0x09010000, 0, 0, 0, 0});
const auto kProfile2Image1 = buttons({0x1006A0FF, 0x0B8F0000, 0x0692003C, 0x01020000, 0x05020000, 0x00000000,
                                      0x01040008, 0x0B120100, 0, 0, 0, 0});
const auto kProfile3Image1 =
    buttons({0x01010000, 0x01080002, 0x0617003C, 0x01020000, 0x01100000, 0x02080700, 0x01040008, 0x09010000,
             0x09020000, 0x0E000000, 0x0300E900, 0x0300EA00});
const auto kProfile1Image2 = buttons({0x01010000, 0x01080000, 0x0612003C, 0x01020000, 0x01100000, 0x0300EA00,
                                      0x01040008, 0x09010000, 0x09020000, 0, 0, 0});
const auto kProfile2Image2 = buttons({0x1006A0FF, 0x0B100100, 0x0614003C, 0x01020000, 0x0B110100, 0x09000000,
                                      0x01040008, 0x0A000000, 0x0B120100, 0, 0, 0});
const auto kProfile3Image2 =
    buttons({0x01010000, 0x01080000, 0x0617003C, 0x01020000, 0x01100000, 0x02080700, 0x01040008, 0x09010000,
             0x09020000, 0x0E000000, 0x0300E900, 0x0300EA00});

// Recoil steps of the shipped gun presets: shots, X, Y, interval. Fire macro 1 of images 1 and 2
// is press left, 40 ms, repeat 0 times { move 0, 5; 50 ms }, release left, 40 ms.
constexpr std::array<std::array<std::uint8_t, 4>, 10> kFireImage1 = {{{0, 0, 5, 50},
                                                                      {0, 0, 4, 45},
                                                                      {0, 0, 4, 40},
                                                                      {0, 0, 3, 45},
                                                                      {0, 0, 5, 40},
                                                                      {0, 0, 4, 50},
                                                                      {0, 0, 6, 50},
                                                                      {0, 0, 5, 55},
                                                                      {0, 0, 6, 55},
                                                                      {0, 0, 7, 60}}};
// Image 3: tighter intervals and a slight leftward drift (X = -1) for the heavier guns.
constexpr std::array<std::array<std::uint8_t, 4>, 10> kFireImage3 = {{{30, 0, 6, 35},
                                                                      {30, 0, 5, 35},
                                                                      {40, 0, 5, 30},
                                                                      {35, 0, 3, 40},
                                                                      {30, 0xFF, 6, 35},
                                                                      {30, 0, 5, 40},
                                                                      {30, 0xFF, 7, 40},
                                                                      {25, 0xFF, 7, 45},
                                                                      {25, 0xFF, 8, 45},
                                                                      {25, 0xFE, 9, 50}}};

const Variant kVariants[3] = {
    {{0x63, 0xB9, 0x98, 0xBA},
     kColoursImage1,
     {0, 0, 0, 0, 0x0E, 0, 0, 0, 0x08, 0x01, 0, 0, 0x07, 0xD1, 0xF0, 0x20},
     {0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00},
     {kProfile1Image1, kProfile2Image1, kProfile3Image1},
     kFireImage1,
     {0x9B, 0x5F, 0x19, 0x02, 0xCE}},
    {{0x85, 0xB9, 0x98, 0xBA},
     kColoursImage2,
     {0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x01, 0, 0, 0x07, 0xD1, 0xF0, 0x20},
     {0xF1, 0x04, 0x01, 0x04, 0x0F, 0x00, 0x20},
     {kProfile1Image2, kProfile2Image2, kProfile3Image2},
     kFireImage1,
     {}},
    {{0x85, 0xB9, 0x98, 0xBA},
     kColoursImage2,
     {0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x01, 0, 0, 0x07, 0xD1, 0xF0, 0x20},
     {0xF1, 0x04, 0x01, 0x04, 0x0F, 0x00, 0x20},
     {kProfile1Image2, kProfile2Image2, kProfile3Image2},
     kFireImage3,
     {}},
};

void put(Bytes& image, std::size_t at, std::span<const std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// 370 bytes of patch code whose 512-byte area (the rest 0xFF) has the checksum the header states.
// A fixed pseudo-random sequence, nudged byte by byte until the sum matches.
Bytes patchCode()
{
    Bytes code(512, 0xFF);
    std::uint32_t state = 0x7A41u;
    for (std::size_t i = 0; i < kPatchCodeLength; ++i) {
        state = state * 1103515245u + 12345u;
        code[i] = static_cast<std::uint8_t>(state >> 16);
    }
    // The plain 16-bit sum the header's checksum stands for; the area's sum stays far below 65536,
    // so nudging one byte moves it by one.
    const unsigned target = (static_cast<unsigned>(kPatchHeader[6]) << 8 | kPatchHeader[7]) ^ 0x015A;
    auto sum = [&code] { return patchCodeChecksum(code) ^ 0x015Au; };
    for (std::size_t i = 0; sum() != target; i = (i + 1) % kPatchCodeLength) {
        if (sum() > target && code[i] > 0)
            --code[i];
        else if (sum() < target && code[i] < 0xFF)
            ++code[i];
    }
    return code;
}

// Names "Macro1" to "Macro10", UTF-16 high byte first in 16 bytes, then the ten 32-byte records.
Bytes fireMacroArea(const Variant& variant)
{
    Bytes area(512, 0x00);
    for (int s = 0; s < 10; ++s) {
        const auto name = encodeName("Macro" + std::to_string(s + 1)).value();
        std::ranges::copy(name, area.begin() + static_cast<std::ptrdiff_t>(s) * 16);
        const auto& [count, x, y, interval] = variant.fireMacros[static_cast<std::size_t>(s)];
        const std::uint8_t record[] = {0xA1, 0xFE, 0x00,     0x28, 0xFD, count, 0x04, x,    y,
                                       0xFE, 0x00, interval, 0xFC, 0x21, 0xFE,  0x00, 0x28, 0x00};
        put(area, 160 + static_cast<std::size_t>(s) * 32, record);
    }
    std::fill(area.begin() + 480, area.end(), 0xFF);
    return area;
}

void seal(Bytes& image, std::size_t at, std::size_t size)
{
    image[at + size - 1] = ComputeCheckByte(std::span<const std::uint8_t>(image).subspan(at, size));
}

Bytes buildImage(const Variant& variant)
{
    Bytes image(2048, 0xFF);
    put(image, 0, kUsbIds);
    put(image, 4, kOptions);
    put(image, 9, kSensorRegisters);
    put(image, 40, kLedInitMaskSteps);
    put(image, 44, variant.cpiValues);
    put(image, 48, kBreathing);
    put(image, 57, variant.colourTable);
    put(image, 87, kCpiColours);
    std::fill(image.begin() + 111, image.begin() + 163, 0x00);
    std::copy(kProductString.begin(), kProductString.end(), image.begin() + 111);
    put(image, 127, variant.comboKeys1To4);
    seal(image, 0, 164);

    std::fill(image.begin() + 164, image.begin() + 192, 0x00);
    put(image, 164, variant.userBytes);
    seal(image, 164, 28);
    for (std::size_t p = 0; p < 3; ++p) {
        put(image, 192 + p * 49, variant.profiles[p]);
        seal(image, 192 + p * 49, 49);
    }
    // Reserved block and the uninterpreted bytes 339 to 483 stay 0xFF.
    put(image, 484, kExtended);
    std::fill(image.begin() + 496, image.begin() + 1008, 0x00); // empty macro area
    put(image, 1008, kPatchHeader);
    put(image, 1024, patchCode());
    put(image, 1536, fireMacroArea(variant));
    return image;
}

bool checkBytesAsExpected(const Bytes& image, const Variant& variant)
{
    constexpr std::size_t kLastBytes[5] = {163, 191, 240, 289, 338};
    for (std::size_t i = 0; i < 5; ++i) {
        if (variant.checkBytes[i] != 0 && image[kLastBytes[i]] != variant.checkBytes[i])
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    for (int n = 1; n <= 3; ++n) {
        const Variant& variant = kVariants[n - 1];
        const Bytes image = buildImage(variant);
        if (!checkBytesAsExpected(image, variant)) {
            std::fprintf(stderr, "image %d: check bytes differ from the expected values\n", n);
            return 1;
        }
        const auto path = std::filesystem::path(argv[1]) / ("TarvikData_Cfg" + std::to_string(n) + ".bin");
        if (const tarvik::Status written = tarvik::writeFileAtomically(path, image); !written) {
            std::fprintf(stderr, "%s\n", written.error().message.c_str());
            return 1;
        }
    }
    return 0;
}
