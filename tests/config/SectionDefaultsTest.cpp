/*
 * Tests the section builders that fill a DataBuf: the Vendor builder's choice of bytes by LED type
 * and storage kind, the all-sections default, the Profile builder's package check, the repair of
 * an invalid User section, and parsing of LED type text. Each test starts from patterned(), so any
 * byte a builder leaves alone still shows its pattern value.
 */
#include "config/SectionDefaults.h"
#include "config/ConfigImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::config {
namespace {

// Fixed model ids 0x1234 and 0x5678 let the tests check the id bytes the Vendor builder writes.
BuilderInputs inputs(std::optional<StorageKind> kind, LedType led, int package = 0)
{
    BuilderInputs in;
    in.deviceKind = kind;
    in.ledType = led;
    in.packageItem = package;
    in.modelIds = {0x1234, 0x5678};
    return in;
}

DataBuf patterned()
{
    DataBuf dataBuf;
    // Byte i gets 0xA0 + i % 7, so for example byte 4 is 0xA4 and byte 5 is 0xA5.
    for (std::size_t i = 0; i < dataBuf.size(); ++i)
        dataBuf[i] = static_cast<std::uint8_t>(0xA0 + i % 7);
    return dataBuf;
}

TEST(VendorBuilder, ChoosesByLedTypeAndStorageKind)
{
    struct Case
    {
        LedType led;
        std::optional<StorageKind> kind;
        std::uint8_t b4, b5, b7, b42, stepTime, upperTimeLow;
    };
    const Case cases[] = {
        {LedType::RGB, StorageKind::I2C, 0xBF, 0xFF, 0x7F, 0x3F, 8, 100},
        {LedType::Sync, StorageKind::Flash, 0xFF, 0x3F, 0xBF, 0x05, 8, 96},
        {LedType::NT, std::nullopt, 0xA4, 0x3F, 0xCF, 0x37, 8, 100},
    };
    for (const Case& c : cases) {
        DataBuf dataBuf = patterned();
        BuildVendorSection(dataBuf, inputs(c.kind, c.led));
        const std::string which(ledTypeText(c.led));
        // Byte 0 gets 0x12 from the first model id, and byte 3 gets 0x78 from the second.
        EXPECT_EQ(dataBuf[0], 0x12) << which;
        EXPECT_EQ(dataBuf[3], 0x78) << which;
        // In the NT case 0xA4 is patterned()'s own byte 4.
        EXPECT_EQ(dataBuf[4], c.b4) << which; // no storage kind: unchanged
        EXPECT_EQ(dataBuf[5], c.b5) << which;
        EXPECT_EQ(dataBuf[7], c.b7) << which;
        EXPECT_EQ(dataBuf[42], c.b42) << which;
        EXPECT_EQ(dataBuf[56], c.stepTime) << which;
        EXPECT_EQ(dataBuf[55], c.upperTimeLow) << which;
        // Bytes 111 to 126 hold the 16-character product name in every case.
        EXPECT_EQ(std::string(dataBuf.begin() + 111, dataBuf.begin() + 127), "HID Gaming mouse");
        EXPECT_EQ(dataBuf[135], 0x08) << which; // combo key 3
    }
}

TEST(VendorBuilder, SyncLeavesLedInitAndTheColourTablesAsTheyWere)
{
    const DataBuf before = patterned();
    DataBuf dataBuf = before;
    BuildVendorSection(dataBuf, inputs(StorageKind::I2C, LedType::Sync));
    EXPECT_EQ(dataBuf[40], before[40]);
    EXPECT_EQ(dataBuf[41], before[41]);
    // Sync also keeps bytes 57 to 110, which hold the colour tables.
    EXPECT_TRUE(std::equal(dataBuf.begin() + 57, dataBuf.begin() + 111, before.begin() + 57));

    // Rebuilding as RGB over the Sync result writes the colour tables but still leaves byte 40.
    BuildVendorSection(dataBuf, inputs(StorageKind::I2C, LedType::RGB));
    EXPECT_EQ(dataBuf[40], before[40]);
    EXPECT_EQ(dataBuf[60], 255); // colour 2 = (255, 128, 0)
    EXPECT_EQ(dataBuf[61], 128);
}

TEST(Builders, DefaultWithNtGivesItsLedBytes)
{
    DataBuf dataBuf = patterned();
    BuildAllSections(dataBuf, inputs(StorageKind::Flash, LedType::NT));
    EXPECT_EQ(dataBuf[165], 0xF5);
    EXPECT_EQ(dataBuf[42], 0x37);
    EXPECT_EQ(dataBuf[166], 1);
    EXPECT_EQ(dataBuf[167], 1);
    // The rest of the User section, from byte 168 up to its check byte at 191, is zero.
    EXPECT_TRUE(
        std::all_of(dataBuf.begin() + 168, dataBuf.begin() + 191, [](std::uint8_t b) { return b == 0; }));
    for (Section s :
         {Section::Vendor, Section::User, Section::Profile1, Section::Profile2, Section::Profile3})
        EXPECT_TRUE(sectionValid(dataBuf, s));
    const std::uint8_t extended[] = {0xFF, 0xFF, 1, 0, 0x3C, 3, 0, 0x78, 7, 0, 0xC8, 0xF0};
    // The Extended section from offset 339 gets these twelve default bytes.
    EXPECT_TRUE(std::equal(std::begin(extended), std::end(extended), dataBuf.begin() + 339));
}

TEST(ProfileBuilder, OnlyAKnownPackageItemRebuilds)
{
    for (int package : {0, 1, -1, 2}) {
        DataBuf dataBuf = patterned();
        const DataBuf before = dataBuf;
        BuildProfileSection(dataBuf, Section::Profile3, inputs(StorageKind::I2C, LedType::RGB, package));
        // Three bytes of Profile 3, counted from its offset 290, show whether it was rebuilt.
        const bool rebuilt = dataBuf[290] == 0x01 && dataBuf[298] == 0x06 && dataBuf[301] == 0x10;
        EXPECT_EQ(rebuilt, package == 0 || package == 1) << package;
        // Nothing before Profile 3 changes, whatever the package item.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 290, dataBuf.begin())) << package;
    }
}

TEST(CheckSection, RepairsOnlyAnInvalidSection)
{
    DataBuf dataBuf = patterned();
    SealSection(dataBuf, Section::User);
    const DataBuf sealed = dataBuf;
    // A sealed, valid section makes the check return false, and the section is left byte for byte.
    EXPECT_FALSE(CheckUserSection(dataBuf, inputs(StorageKind::I2C, LedType::Sync)));
    EXPECT_EQ(dataBuf, sealed);

    // Flipping one bit of the check byte at 191 makes the section invalid, so the check rebuilds
    // it with Sync defaults and seals it again.
    dataBuf[191] ^= 0x01;
    EXPECT_TRUE(CheckUserSection(dataBuf, inputs(StorageKind::I2C, LedType::Sync)));
    EXPECT_EQ(dataBuf[165], 0x42);
    EXPECT_TRUE(sectionValid(dataBuf, Section::User));
}

TEST(LedType, UnknownTextsCountAsRgb)
{
    EXPECT_EQ(ledTypeFromText("Sync"), LedType::Sync);
    EXPECT_EQ(ledTypeFromText("NT"), LedType::NT);
    EXPECT_EQ(ledTypeFromText(""), LedType::RGB);
    // Matching is case-sensitive: empty or any other text gives RGB.
    EXPECT_EQ(ledTypeFromText("sync"), LedType::RGB);
}

} // namespace
} // namespace tarvik::config
