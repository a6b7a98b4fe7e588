#include "device/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarvik::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A boot-protocol mouse: three buttons, five padding bits, 8-bit relative X, Y and wheel.
const Bytes kBootMouse = {
    0x05, 0x01, // Usage Page (Generic Desktop)
    0x09, 0x02, // Usage (Mouse)
    0xA1, 0x01, // Collection (Application)
    0x09, 0x01, //   Usage (Pointer)
    0xA1, 0x00, //   Collection (Physical)
    0x05, 0x09, //     Usage Page (Button)
    0x19, 0x01, //     Usage Minimum (1)
    0x29, 0x03, //     Usage Maximum (3)
    0x15, 0x00, //     Logical Minimum (0)
    0x25, 0x01, //     Logical Maximum (1)
    0x95, 0x03, //     Report Count (3)
    0x75, 0x01, //     Report Size (1)
    0x81, 0x02, //     Input (Data, Variable, Absolute)
    0x95, 0x01, //     Report Count (1)
    0x75, 0x05, //     Report Size (5)
    0x81, 0x03, //     Input (Constant): padding
    0x05, 0x01, //     Usage Page (Generic Desktop)
    0x09, 0x30, //     Usage (X)
    0x09, 0x31, //     Usage (Y)
    0x09, 0x38, //     Usage (Wheel)
    0x15, 0x81, //     Logical Minimum (-127)
    0x25, 0x7F, //     Logical Maximum (127)
    0x75, 0x08, //     Report Size (8)
    0x95, 0x03, //     Report Count (3)
    0x81, 0x06, //     Input (Data, Variable, Relative)
    0xC0,       //   End Collection
    0xC0,       // End Collection
};

// A current mouse: report 1 carries 16 buttons, 16-bit X and Y and a wheel; report 2 is the
// feature report of the wheel's resolution multiplier, declared in the middle of report 1.
const Bytes kModernMouse = {
    0x05, 0x01,       // Usage Page (Generic Desktop)
    0x09, 0x02,       // Usage (Mouse)
    0xA1, 0x01,       // Collection (Application)
    0x85, 0x01,       //   Report ID (1)
    0x09, 0x01,       //   Usage (Pointer)
    0xA1, 0x00,       //   Collection (Physical)
    0x05, 0x09,       //     Usage Page (Button)
    0x19, 0x01,       //     Usage Minimum (1)
    0x29, 0x10,       //     Usage Maximum (16)
    0x15, 0x00,       //     Logical Minimum (0)
    0x25, 0x01,       //     Logical Maximum (1)
    0x95, 0x10,       //     Report Count (16)
    0x75, 0x01,       //     Report Size (1)
    0x81, 0x02,       //     Input (Data, Variable, Absolute): 16 bits
    0x05, 0x01,       //     Usage Page (Generic Desktop)
    0x16, 0x01, 0x80, //     Logical Minimum (-32767)
    0x26, 0xFF, 0x7F, //     Logical Maximum (32767)
    0x75, 0x10,       //     Report Size (16)
    0x95, 0x02,       //     Report Count (2)
    0x09, 0x30,       //     Usage (X)
    0x09, 0x31,       //     Usage (Y)
    0x81, 0x06,       //     Input (Data, Variable, Relative): 32 bits
    0xA1, 0x02,       //     Collection (Logical)
    0x85, 0x02,       //       Report ID (2)
    0x09, 0x48,       //       Usage (Resolution Multiplier)
    0x15, 0x00,       //       Logical Minimum (0)
    0x25, 0x01,       //       Logical Maximum (1)
    0x35, 0x01,       //       Physical Minimum (1)
    0x45, 0x04,       //       Physical Maximum (4)
    0x75, 0x02,       //       Report Size (2)
    0x95, 0x01,       //       Report Count (1)
    0xB1, 0x02,       //       Feature (Data, Variable, Absolute): 2 bits
    0x75, 0x06,       //       Report Size (6)
    0xB1, 0x03,       //       Feature (Constant): padding
    0x85, 0x01,       //       Report ID (1)
    0x35, 0x00,       //       Physical Minimum (0)
    0x45, 0x00,       //       Physical Maximum (0)
    0x09, 0x38,       //       Usage (Wheel)
    0x15, 0x81,       //       Logical Minimum (-127)
    0x25, 0x7F,       //       Logical Maximum (127)
    0x75, 0x08,       //       Report Size (8)
    0x81, 0x06,       //       Input (Data, Variable, Relative): 8 bits
    0xC0,             //     End Collection
    0xC0,             //   End Collection
    0xC0,             // End Collection
};

// A vendor-defined configuration interface: feature reports 0x40 and 0x41 and input report 0x42,
// seven data bytes each.
const Bytes kVendorInterface = {
    0x06, 0x00, 0xFF, // Usage Page (Vendor 0xFF00)
    0x09, 0x01,       // Usage (1)
    0xA1, 0x01,       // Collection (Application)
    0x15, 0x00,       //   Logical Minimum (0)
    0x26, 0xFF, 0x00, //   Logical Maximum (255)
    0x75, 0x08,       //   Report Size (8)
    0x95, 0x07,       //   Report Count (7)
    0x85, 0x40,       //   Report ID (0x40)
    0x09, 0x02,       //   Usage (2)
    0xB1, 0x02,       //   Feature (Data, Variable, Absolute)
    0x85, 0x41,       //   Report ID (0x41)
    0x09, 0x03,       //   Usage (3)
    0xB1, 0x02,       //   Feature (Data, Variable, Absolute)
    0x85, 0x42,       //   Report ID (0x42)
    0x09, 0x04,       //   Usage (4)
    0x81, 0x02,       //   Input (Data, Variable, Absolute)
    0xC0,             // End Collection
};

ReportDescriptorInfo parseOk(const Bytes& descriptor)
{
    auto info = parseReportDescriptor(descriptor);
    EXPECT_TRUE(info.ok()) << (info.ok() ? "" : info.error().message);
    return info.ok() ? info.value() : ReportDescriptorInfo{};
}

TEST(ReportDescriptorTest, BootMouseHasOneUnnumberedInputReport)
{
    const auto info = parseOk(kBootMouse);
    EXPECT_FALSE(info.usesReportIds);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 0), 32u);
    EXPECT_EQ(info.inputReportByteLength, 5); // four data bytes and the report id byte
    EXPECT_EQ(info.outputReportByteLength, 0);
    EXPECT_EQ(info.featureReportByteLength, 0);
}

TEST(ReportDescriptorTest, ModernMouseAddsToTheReportIdInForceAtEachItem)
{
    const auto info = parseOk(kModernMouse);
    EXPECT_TRUE(info.usesReportIds);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 1), 56u);
    EXPECT_EQ(info.reportBits(HidReportKind::Feature, 2), 8u);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 2), 0u);
    EXPECT_EQ(info.reportBits(HidReportKind::Feature, 1), 0u);
    EXPECT_EQ(info.inputReportByteLength, 8);
    EXPECT_EQ(info.featureReportByteLength, 2);
    EXPECT_EQ(info.outputReportByteLength, 0);
}

TEST(ReportDescriptorTest, VendorInterfaceListsEachReport)
{
    const auto info = parseOk(kVendorInterface);
    ASSERT_EQ(info.reports.size(), 3u);
    const std::uint8_t ids[] = {0x40, 0x41, 0x42};
    const HidReportKind kinds[] = {HidReportKind::Feature, HidReportKind::Feature, HidReportKind::Input};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(info.reports[i].id, ids[i]);
        EXPECT_EQ(info.reports[i].kind, kinds[i]);
        EXPECT_EQ(info.reports[i].bits, 56u);
    }
    EXPECT_EQ(info.featureReportByteLength, 8);
    EXPECT_EQ(info.inputReportByteLength, 8);
    EXPECT_EQ(info.outputReportByteLength, 0);
}

TEST(ReportDescriptorTest, LongestReportOfAKindSetsItsLengthAndPartialBytesRoundUp)
{
    const Bytes descriptor = {
        0x85, 0x01, // Report ID (1)
        0x75, 0x08, // Report Size (8)
        0x95, 0x02, // Report Count (2)
        0x91, 0x02, // Output (Data, Variable, Absolute): 16 bits
        0x85, 0x02, // Report ID (2)
        0x75, 0x03, // Report Size (3)
        0x95, 0x07, // Report Count (7)
        0x91, 0x02, // Output: 21 bits, three bytes
        0x85, 0x03, // Report ID (3)
        0x75, 0x01, // Report Size (1)
        0x95, 0x01, // Report Count (1)
        0x91, 0x02, // Output: 1 bit
    };
    const auto info = parseOk(descriptor);
    EXPECT_EQ(info.reportBits(HidReportKind::Output, 2), 21u);
    EXPECT_EQ(info.outputReportByteLength, 4);
    EXPECT_EQ(info.inputReportByteLength, 0);
}

TEST(ReportDescriptorTest, PopRestoresReportSizeCountAndId)
{
    const Bytes descriptor = {
        0x85, 0x01, // Report ID (1)
        0x75, 0x08, // Report Size (8)
        0x95, 0x02, // Report Count (2)
        0x81, 0x02, // Input: 16 bits to report 1
        0xA4,       // Push
        0x75, 0x01, //   Report Size (1)
        0x95, 0x04, //   Report Count (4)
        0x81, 0x02, //   Input: 4 bits to report 1
        0x85, 0x02, //   Report ID (2)
        0xB1, 0x02, //   Feature: 4 bits to report 2
        0xB4,       // Pop: Report ID 1, size 8, count 2 again
        0x95, 0x01, // Report Count (1)
        0x81, 0x02, // Input: 8 bits to report 1
    };
    const auto info = parseOk(descriptor);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 1), 28u);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 2), 0u);
    EXPECT_EQ(info.reportBits(HidReportKind::Feature, 2), 4u);
    EXPECT_EQ(info.inputReportByteLength, 5);
    EXPECT_EQ(info.featureReportByteLength, 2);
}

TEST(ReportDescriptorTest, ItemDataIsLittleEndianAndLongAndReservedItemsAreSkipped)
{
    const Bytes descriptor = {
        0x75, 0x08,                   // Report Size (8)
        0x97, 0x00, 0x01, 0x00, 0x00, // Report Count (256), four data bytes
        0xFE, 0x02, 0xF0, 0x81, 0x02, // long item whose two data bytes look like Input
        0x0C,                         // reserved item type, no data
        0xB1, 0x02,                   // Feature: 2048 bits
        0x96, 0x02, 0x01,             // Report Count (258), two data bytes
        0x81, 0x02,                   // Input: 2064 bits
        0xFE, 0x00, 0x10,             // long item without data, at the end
    };
    const auto info = parseOk(descriptor);
    EXPECT_EQ(info.reportBits(HidReportKind::Feature, 0), 2048u);
    EXPECT_EQ(info.reportBits(HidReportKind::Input, 0), 2064u);
    EXPECT_EQ(info.featureReportByteLength, 257);
    EXPECT_EQ(info.inputReportByteLength, 259);
}

TEST(ReportDescriptorTest, ReportOfExactlyTheLimitIsAccepted)
{
    const Bytes descriptor = {
        0x75, 0x08,       // Report Size (8)
        0x96, 0x00, 0x20, // Report Count (8192)
        0xB1, 0x02,       // Feature: 8192 bytes
    };
    EXPECT_EQ(parseOk(descriptor).featureReportByteLength, 8193);
}

struct MalformedCase
{
    const char* name;
    Bytes descriptor;
    const char* messagePart; // names the offending byte offset
};

Bytes pushes(std::size_t count) { return Bytes(count, 0xA4); }

TEST(ReportDescriptorTest, MalformedDescriptorsGiveAnErrorNamingTheOffset)
{
    const MalformedCase cases[] = {
        {"empty", {}, "empty"},
        {"short item data past the end", {0x05, 0x01, 0x75}, "byte 2"},
        {"two-byte data past the end", {0x96, 0x01}, "byte 0"},
        {"four-byte data past the end", {0x97, 0x01, 0x02, 0x03}, "byte 0"},
        {"long item header past the end", {0x05, 0x01, 0xFE, 0x02}, "byte 2"},
        {"long item data past the end", {0xFE, 0x05, 0x10, 0x00, 0x00}, "byte 0"},
        {"Report ID 0", {0x05, 0x01, 0x85, 0x00}, "byte 2"},
        {"Report ID without data", {0x84}, "byte 0"},
        {"Report ID 256", {0x86, 0x00, 0x01}, "byte 0"},
        {"Pop without Push", {0xA4, 0xB4, 0xB4}, "byte 2"},
        {"Push too deep", pushes(kMaxGlobalStackDepth + 1), "byte 32"},
        {"End Collection without Collection", {0xA1, 0x01, 0xC0, 0xC0}, "byte 3"},
        {"Collection left open", {0xA1, 0x01, 0xA1, 0x00, 0xC0}, "byte 5"},
        {"report longer than the limit", {0x75, 0x08, 0x96, 0x01, 0x20, 0x81, 0x02}, "byte 5"},
        {"report grows past the limit over two items",
         {0x75, 0x08, 0x96, 0x01, 0x10, 0x81, 0x02, 0x81, 0x02},
         "byte 7"},
        {"size times count beyond 32 bits",
         {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02},
         "byte 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = parseReportDescriptor(c.descriptor);
        ASSERT_FALSE(info.ok());
        EXPECT_EQ(info.error().blame, Blame::Device);
        EXPECT_NE(info.error().message.find(c.messagePart), std::string::npos) << info.error().message;
    }
}

// A vendor interface whose first item is a zero-bit placeholder before its Report ID: the 8-byte
// feature report must be found.
const Bytes kZeroBitsBeforeReportId = {
    0x06, 0x00, 0xFF, // Usage Page (Vendor 0xFF00)
    0x09, 0x01,       // Usage (1)
    0xA1, 0x01,       // Collection (Application)
    0x75, 0x00,       //   Report Size (0)
    0x95, 0x01,       //   Report Count (1)
    0x81, 0x03,       //   Input (Constant): no bits
    0x85, 0x03,       //   Report ID (3)
    0x75, 0x08,       //   Report Size (8)
    0x95, 0x07,       //   Report Count (7)
    0x09, 0x02,       //   Usage (2)
    0xB1, 0x02,       //   Feature (Data, Variable, Absolute)
    0xC0,             // End Collection
};

// An interface of a composite device that declares a report without an id beside numbered ones.
const Bytes kMixedUnnumberedAndNumbered = {
    0x05, 0x01, // Usage Page (Generic Desktop)
    0x09, 0x06, // Usage (Keyboard)
    0xA1, 0x01, // Collection (Application)
    0x75, 0x08, //   Report Size (8)
    0x95, 0x01, //   Report Count (1)
    0x81, 0x02, //   Input (Data, Variable, Absolute): 8 bits, no id
    0xA4,       //   Push
    0x85, 0x02, //   Report ID (2)
    0x95, 0x03, //   Report Count (3)
    0x81, 0x02, //   Input: 24 bits of report 2
    0xB4,       //   Pop: no id in force again
    0xB1, 0x02, //   Feature (Data, Variable, Absolute): 8 bits, no id
    0xC0,       // End Collection
};

TEST(ReportDescriptorTest, ReportsWithoutAnIdBesideNumberedOnesAreReport0)
{
    const auto zeroBits = parseReportDescriptor(kZeroBitsBeforeReportId);
    ASSERT_TRUE(zeroBits) << zeroBits.error().message;
    ASSERT_EQ(zeroBits->reports.size(), 1u);
    EXPECT_EQ(zeroBits->reports[0].id, 3);
    EXPECT_EQ(zeroBits->featureReportByteLength, 8);
    EXPECT_EQ(zeroBits->inputReportByteLength, 0);

    const auto mixed = parseReportDescriptor(kMixedUnnumberedAndNumbered);
    ASSERT_TRUE(mixed) << mixed.error().message;
    EXPECT_TRUE(mixed->usesReportIds);
    EXPECT_EQ(mixed->reportBits(HidReportKind::Input, 0), 8u);
    EXPECT_EQ(mixed->reportBits(HidReportKind::Input, 2), 24u);
    EXPECT_EQ(mixed->reportBits(HidReportKind::Feature, 0), 8u);
    EXPECT_EQ(mixed->inputReportByteLength, 4);
    EXPECT_EQ(mixed->featureReportByteLength, 2);
}

TEST(ReportDescriptorTest, PushUpToTheLimitIsAccepted)
{
    Bytes descriptor = pushes(kMaxGlobalStackDepth);
    descriptor.insert(descriptor.end(), kMaxGlobalStackDepth, 0xB4);
    EXPECT_TRUE(parseReportDescriptor(descriptor).ok());
}

// Every cut of a real descriptor and random bytes must parse or fail cleanly, never read past the
// input (the sanitizer build turns an overread into a failure here).
TEST(ReportDescriptorTest, TruncatedAndRandomInputNeverCrashes)
{
    for (const Bytes* descriptor : {&kBootMouse, &kModernMouse, &kVendorInterface}) {
        for (std::size_t length = 0; length < descriptor->size(); ++length) {
            // Parse a heap copy of exactly `length` bytes so that an overread is caught.
            const Bytes cut(descriptor->begin(), descriptor->begin() + static_cast<std::ptrdiff_t>(length));
            (void)parseReportDescriptor(cut);
        }
    }
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 64);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        const auto info = parseReportDescriptor(bytes);
        if (info.ok()) {
            for (const auto& report : info->reports)
                EXPECT_LE(report.bits, kMaxReportDataBytes * 8);
        }
    }
}

} // namespace
} // namespace tarvik::device
