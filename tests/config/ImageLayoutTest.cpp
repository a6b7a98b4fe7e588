#include "config/ImageLayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tarvik::config {
namespace {

TEST(ImageLayout, MapsDataBufOffsetsToMemoryForBothStorageKinds)
{
    struct Case
    {
        std::uint16_t offset;
        std::optional<std::uint16_t> i2c;
        std::optional<std::uint16_t> flash;
    };
    const Case cases[] = {
        {0, 0x000, 0x0000},                // Vendor section
        {163, 163, 0x00A3},                // its check byte
        {164, 164, 0x2000},                // User section: current profile
        {166, 166, 0x2002},                // current CPI level
        {191, 191, 0x201B},                // User check byte
        {192, 192, 0x1018},                // Profile 1
        {241, 241, 0x1049},                // Profile 2
        {290, 290, 0x107A},                // Profile 3
        {339, 484, 0x6000},                // Extended section: vendor number
        {350, 495, 0x600B},                // storage marker
        {351, std::nullopt, std::nullopt}, // past the end of DataBuf
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memoryAddressOf(c.offset, StorageKind::I2C), c.i2c) << c.offset;
        EXPECT_EQ(memoryAddressOf(c.offset, StorageKind::Flash), c.flash) << c.offset;
    }
}

TEST(ImageLayout, SectionsTileDataBufWithoutGaps)
{
    std::uint16_t next = 0;
    for (const SectionLayout& layout : kSections) {
        EXPECT_EQ(layout.offset, next);
        next = static_cast<std::uint16_t>(layout.offset + layout.size);
        for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash})
            EXPECT_LE(sectionAddress(layout.section, kind) + layout.size, memorySize(kind));
    }
    EXPECT_EQ(next, kDataBufSize);
    EXPECT_EQ(identityAddress(StorageKind::I2C), 484);
    EXPECT_EQ(identityAddress(StorageKind::Flash), 0x6000);
}

TEST(ImageLayout, CheckByteIsSumOfAllButLastXor5A)
{
    // A Profile section whose 48 code bytes add up to 0x1C3 has check byte 0xC3 ^ 0x5A = 0x99.
    std::vector<std::uint8_t> profile(49, 0);
    profile[0] = 0xFF;
    profile[1] = 0xC4;
    profile[48] = 0x77; // the old check byte is not part of the sum
    EXPECT_EQ(ComputeCheckByte(profile), 0x99);

    // All zero: 0x5A, so an all-zero section never passes its check.
    EXPECT_EQ(ComputeCheckByte(std::vector<std::uint8_t>(164, 0)), 0x5A);
}

} // namespace
} // namespace tarvik::config
