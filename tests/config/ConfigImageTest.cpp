/*
 * Tests how a device memory image is split into the configuration buffer and pieces and then
 * joined back, using the built-in factory images as fixtures. factoryImage wraps resource n as an
 * I2C DeviceImage, and inputsFor fills the BuilderInputs that SplitImage uses to rebuild damaged
 * sections. The tests cover section check bytes, the layout of the factory images, startup
 * defaults chosen by the storage marker, repair of a single damaged section, a byte-for-byte
 * split-and-join round trip for I2C and flash, and comparison of reports.
 */
#include "config/ConfigImage.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "config/SectionDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::config {
namespace {

// The sections whose last byte is read as a check byte by the tests below.
constexpr Section kChecked[] = {Section::Vendor, Section::User, Section::Profile1, Section::Profile2,
                                Section::Profile3};

DeviceImage factoryImage(int n)
{
    const auto bytes = factoryImageResource(n);
    return {StorageKind::I2C, {bytes.begin(), bytes.end()}};
}

// Fixes the package item and takes the model IDs from startupDefaults, so the builders receive the
// same inputs in every test.
BuilderInputs inputsFor(StorageKind kind, LedType led = LedType::RGB)
{
    BuilderInputs inputs;
    inputs.deviceKind = kind;
    inputs.ledType = led;
    inputs.packageItem = 1;
    inputs.modelIds = startupDefaults().ids;
    return inputs;
}

TEST(CheckByte, AllZeroSectionsAreInvalidAndSealingStoresTheSumXor5A)
{
    const DataBuf zero{};
    for (Section section : kChecked)
        EXPECT_FALSE(sectionValid(zero, section));

    // 48 code bytes adding up to 0x1C3 give 0xC3 ^ 0x5A = 0x99.
    std::array<std::uint8_t, 49> profile{};
    profile[0] = 0xFF;
    profile[1] = 0xC4;
    // SealSection sums the first 48 bytes and writes the check byte at index 48.
    SealSection(profile);
    EXPECT_EQ(profile[48], 0x99);
}

TEST(FactoryImages, HoldTheirCheckBytesAndStorageMarkers)
{
    // The buffer comes through SplitImage, and an empty repair list shows the check bytes below
    // come from the image rather than from rebuilt sections.
    const DataBuf image1 = [] {
        ConfigState state;
        const SplitReport report = SplitImage(factoryImage(1), inputsFor(StorageKind::I2C), state);
        EXPECT_TRUE(report.repaired.empty());
        return state.dataBuf;
    }();
    // The expected check bytes, in kChecked order.
    const std::uint8_t expected[] = {0x9B, 0x5F, 0x19, 0x02, 0xCE};
    for (std::size_t i = 0; i < std::size(kChecked); ++i)
        EXPECT_EQ(sectionBytes(image1, kChecked[i]).back(), expected[i]);

    for (int n = 1; n <= kFactoryImageCount; ++n) {
        const auto bytes = factoryImageResource(n);
        ASSERT_EQ(bytes.size(), kI2cMemorySize) << n;
        EXPECT_EQ(bytes[495], kI2cStorageMarker) << n;
        // Copies each section from its I2C address to its DataBuf offset, the placement that
        // sectionValid checks.
        const DataBuf dataBuf = [&] {
            DataBuf d{};
            for (const SectionLayout& s : kSections)
                std::copy_n(bytes.begin() + s.i2cAddress, s.size, d.begin() + s.offset);
            return d;
        }();
        for (Section section : kChecked)
            EXPECT_TRUE(sectionValid(dataBuf, section)) << "image " << n;
        // The "I2C" patch header's checksum covers its 512 bytes of patch code.
        unsigned sum = 0;
        // Bytes 1024 to 1535 are summed modulo 0x10000, and the big-endian word at 1014 must equal
        // that sum XOR 0x015A.
        for (std::size_t i = 1024; i < 1536; ++i)
            sum = (sum + bytes[i]) & 0xFFFF;
        EXPECT_EQ(readBe16(bytes, 1014), sum ^ 0x015A) << n;
    }
    // Fire macro 1 of image 1: press left, 40 ms, repeat 0 { move 0, 5; 50 ms }, release, 40 ms.
    const std::uint8_t fire1[] = {0xA1, 0xFE, 0x00, 0x28, 0xFD, 0x00, 0x04, 0x00, 0x05,
                                  0xFE, 0x00, 0x32, 0xFC, 0x21, 0xFE, 0x00, 0x28, 0x00};
    // 1536 + 160 = 1696 is also where the 320 bytes start that must differ between images 1 and 3.
    EXPECT_TRUE(std::equal(std::begin(fire1), std::end(fire1), factoryImageResource(1).begin() + 1536 + 160));
    EXPECT_FALSE(std::ranges::equal(factoryImageResource(1).subspan(1696, 320),
                                    factoryImageResource(3).subspan(1696, 320)));
}

TEST(StartupDefaults, ImageOneAsksForAnI2cMouseWithGenericNumbers)
{
    const StartupDefaults& defaults = startupDefaults();
    EXPECT_EQ(defaults.expectedKind, StorageKind::I2C);
    EXPECT_EQ(defaults.ids, (UsbIds{0x36A7, 0x06C7}));
    EXPECT_EQ(defaults.vendorNumber, 255);
    EXPECT_EQ(defaults.productNumber, 255);
    EXPECT_FALSE(defaults.flashImage);
}

TEST(StartupDefaults, AnotherMarkerLoadsTheFlashDefaults)
{
    DeviceImage image = factoryImage(1);
    // Swapping the marker at 495 makes ReadStartupDefaults load the flash defaults instead.
    image.bytes[495] = kFlashStorageMarker;
    const StartupDefaults defaults = ReadStartupDefaults(image.bytes);
    EXPECT_EQ(defaults.expectedKind, StorageKind::Flash);
    ASSERT_TRUE(defaults.flashImage);
    EXPECT_EQ(defaults.flashImage->bytes.size(), kFlashMemorySize);
    // A 2048-byte resource fills block 0 only; the Extended section at 0x6000 is still zero.
    EXPECT_EQ(defaults.vendorNumber, 0);
    EXPECT_EQ(defaults.productNumber, 0);
    EXPECT_EQ(defaults.stagedExtended, (std::array<std::uint8_t, 12>{}));
}

TEST(SplitImage, ADamagedSectionIsRebuiltWhollyWhileItsNeighbourStays)
{
    DeviceImage image = factoryImage(1);
    // Profile 2 starts at 241, so flipping bit 0 of its sixth byte breaks only that section's
    // check byte.
    image.bytes[241 + 5] ^= 0x01; // Profile 2 off by one
    ConfigState state;
    const SplitReport report = SplitImage(image, inputsFor(StorageKind::I2C), state);
    EXPECT_EQ(report.repaired, std::vector<Section>{Section::Profile2});

    const auto profile2 = sectionBytes(state.dataBuf, Section::Profile2);
    // Button 3 of profile 2 now holds the builder's default code, not the code from the image.
    EXPECT_EQ(buttonCodeText(readCode(state.dataBuf, buttonOffset(2, 3))), "06120010"); // built-in default
    EXPECT_TRUE(sectionValid(state.dataBuf, Section::Profile2));
    EXPECT_NE(profile2[5], image.bytes[246]);
    // The neighbours must match the image byte for byte: Profile 1 spans 192 to 240 and Profile 3
    // spans 290 to 338.
    EXPECT_TRUE(std::ranges::equal(sectionBytes(state.dataBuf, Section::Profile1),
                                   std::span(image.bytes).subspan(192, 49)));
    EXPECT_TRUE(std::ranges::equal(sectionBytes(state.dataBuf, Section::Profile3),
                                   std::span(image.bytes).subspan(290, 49)));
}

TEST(SplitImage, JoinGivesBackEveryByteForBothKinds)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        const DeviceImage original = factoryFreshImage(kind);
        ConfigState state;
        EXPECT_TRUE(SplitImage(original, inputsFor(kind), state).repaired.empty());
        // The target is pre-filled with 0x5A so that bytes JoinImage never writes can be told
        // apart. Such a byte is skipped only where the original is not 0x5A.
        DeviceImage joined = DeviceImage::filled(kind, 0x5A);
        JoinImage(state, joined);
        for (std::size_t i = 0; i < original.bytes.size(); ++i) {
            if (joined.bytes[i] == 0x5A && original.bytes[i] != 0x5A)
                continue; // a byte no section or piece covers
            ASSERT_EQ(joined.bytes[i], original.bytes[i]) << storageKindName(kind) << " at " << i;
        }
        // Offset 160 of the fire macro piece holds 0xA1, the first byte of fire macro 1 in
        // resource 1.
        EXPECT_EQ(state.pieces[Piece::FireMacroArea][160], 0xA1);
    }
}

TEST(SplitImage, FlashDefaultsShorterThanTheMemoryAreRebuiltByTheBuilders)
{
    const DeviceImage flash = LoadDefaultImages(StorageKind::Flash)[0];
    EXPECT_TRUE(
        std::all_of(flash.bytes.begin() + 2048, flash.bytes.end(), [](std::uint8_t b) { return b == 0; }));
    ConfigState state;
    // The zeroed sections fail their check bytes, so the three profiles and User are rebuilt and
    // reported in that order. Vendor is not in the list.
    const SplitReport report = SplitImage(flash, inputsFor(StorageKind::Flash), state);
    const std::vector<Section> rebuilt{Section::Profile1, Section::Profile2, Section::Profile3,
                                       Section::User};
    EXPECT_EQ(report.repaired, rebuilt);
    for (Section section : kChecked)
        EXPECT_TRUE(sectionValid(state.dataBuf, section));
    EXPECT_EQ(state.dataBuf[165], 0x05); // "RGB", "CPI Breath"
}

TEST(FlashImage, HoldsTheFactoryConfigurationAtFlashAddresses)
{
    const DeviceImage flash = factoryFreshImage(StorageKind::Flash);
    ASSERT_EQ(flash.bytes.size(), kFlashMemorySize);
    // The marker sits at 0x600B. The 147 bytes from 0x1018 match resource 1 from offset 192, which
    // is three 49-byte profiles.
    EXPECT_EQ(flash.bytes[0x600B], kFlashStorageMarker);
    EXPECT_EQ(flash.bytes[0x1000], 0x80); // patch code present
    EXPECT_TRUE(std::ranges::equal(std::span(flash.bytes).subspan(0x1018, 147),
                                   factoryImageResource(1).subspan(192, 147)));
    EXPECT_EQ(flash.bytes[0x3001], 'M'); // macro names "Macro1".. in UTF-16 high byte first
}

TEST(CompareReports, ChangedMissingAndAddedFieldsInOrder)
{
    const std::vector<ReportGroup> before = {
        {"Vendor section", {{"CPI level 3", "1600"}, {"USB report rate", "1000 Hz"}, {"Only before", "x"}}},
        {"Profile 1 (Office Mode)", {{"Button 2", "01080002 Backward"}}},
    };
    const std::vector<ReportGroup> after = {
        {"Profile 1 (Office Mode)", {{"Button 2", "01080002 Backward"}, {"Button 3", "new"}}},
        {"Vendor section", {{"USB report rate", "1000 Hz"}, {"CPI level 3", "3200"}}},
    };
    // Only differences are listed, in the order of the before report: its groups, then their
    // fields, with fields added in after under their group. The side a field is missing from is an
    // empty string.
    EXPECT_EQ(compareReports(before, after), (std::vector<ReportChange>{
                                                 {"Vendor section", "CPI level 3", "1600", "3200"},
                                                 {"Vendor section", "Only before", "x", ""},
                                                 {"Profile 1 (Office Mode)", "Button 3", "", "new"},
                                             }));
    EXPECT_TRUE(compareReports(before, before).empty());
    // The same name in another group is another field.
    EXPECT_EQ(compareReports({{"A", {{"n", "1"}}}}, {{"B", {{"n", "1"}}}}),
              (std::vector<ReportChange>{{"A", "n", "1", ""}, {"B", "n", "", "1"}}));
}

} // namespace
} // namespace tarvik::config
