/*
 * Checks the byte layout of each command report, the arithmetic that splits a transfer into
 * fixed-size chunks, and how a device query answer is judged to name a storage kind.
 */
#include "device/Reports.h"

#include "common/Hex.h"

#include <gtest/gtest.h>

namespace tarvik::device {
namespace {

// Command reports start with 40 and then the command byte. Addresses and lengths follow high byte
// first, so 164 becomes 00 A4 and 2048 becomes 08 00. The data request report starts with 41
// instead.
TEST(Reports, CommandReportsCarryTheirParametersBigEndian)
{
    const std::uint8_t one[] = {0x0F};
    const std::uint8_t quad[] = {0x07, 0xD1, 0xF0, 0x20};
    struct Case
    {
        Report report;
        const char* expected;
    };
    const Case cases[] = {
        {registerWriteReport(164, one), "40 05 00 A4 0F 00 00 01"},
        {quadRegisterWriteReport(139, quad), "40 05 01 8B 07 D1 F0 20"},
        {registerReadReport(164, 28), "40 06 00 A4 00 1C 00 00"},
        {blockReadReport(0x6000, 12), "40 09 60 00 00 0C 00 00"},
        {blockWriteReport(192, 147), "40 07 00 C0 00 93 00 00"},
        {blockReadReport(0, 2048), "40 09 00 00 08 00 00 00"},
        {xDataWriteReport(0x7241, 1), "40 01 72 41 01 00 00 00"},
        {xDataReadReport(0x1234), "40 02 12 34 00 01 00 00"},
        {deviceQueryReport(), "40 0D 00 00 00 00 00 00"},
        {deviceResetReport(), "40 0E 00 00 00 00 00 00"},
        {dataRequestReport(), "41 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hexBytes(c.report), c.expected);
}

// The count is the length divided by the chunk size, rounded up, and the last chunk holds what
// remains: 2048 - 292 * 7 = 4.
TEST(Reports, ChunkArithmetic)
{
    EXPECT_EQ(chunkCount(2048, 7), 293u); // 292 full reports and one with 4 bytes
    EXPECT_EQ(chunkAt(2048, 7, 292).size, 4u);
    EXPECT_EQ(chunkCount(164, 3), 55u); // 54 writes of 3 bytes and one of 2
    EXPECT_EQ(chunkAt(164, 3, 54).offset, 162u);
    EXPECT_EQ(chunkAt(164, 3, 54).size, 2u);
    // An exact multiple adds no empty chunk, while one byte more adds a chunk of one.
    EXPECT_EQ(chunkCount(14, 7), 2u);
    EXPECT_EQ(chunkCount(15, 7), 3u);
    EXPECT_EQ(chunkAt(15, 7, 2).size, 1u);
    EXPECT_EQ(chunkCount(1, 7), 1u);
}

TEST(Reports, DeviceQueryAnswerValidity)
{
    struct Case
    {
        std::uint8_t d0, d1, d2;
        std::optional<config::StorageKind> expected;
    };
    // An answer counts only when d0 is below 0x40 and d1 equals 0x3A. Then a d2 of 0xC0 gives I2C
    // and 0x80 gives Flash.
    const Case cases[] = {
        {0x12, 0x3A, 0xC0, config::StorageKind::I2C},
        {0x3F, 0x3A, 0x80, config::StorageKind::Flash},
        {0x40, 0x3A, 0xC0, std::nullopt}, // d0 must be below 0x40
        {0x12, 0x3B, 0xC0, std::nullopt}, // d1 other than 0x3A, whatever d2 says
        {0x12, 0x3B, 0x80, std::nullopt},
        {0x12, 0x3A, 0x00, std::nullopt}, // neither storage kind
        {0xFF, 0xFF, 0xFF, std::nullopt}, // a failed fetch
    };
    for (const Case& c : cases)
        EXPECT_EQ(storageKindFromQuery(c.d0, c.d1, c.d2), c.expected) << int(c.d0) << ' ' << int(c.d1);
}

} // namespace
} // namespace tarvik::device
