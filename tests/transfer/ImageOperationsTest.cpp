/*
 * Tests the image operations on the simulated mouse: backups written to a folder, comparing two
 * images, a whole-image write checked by reading back, and a whole-image read that must fail when
 * the mouse stops answering partway through.
 */
#include "transfer/ImageOperations.h"

#include "config/FactoryImages.h"

#include "../device/SimFixture.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvik::session {
namespace {

namespace fs = std::filesystem;
using config::DeviceImage;
using config::StorageKind;
using device::testing::MouseFixture;

// Two backups with the same time must get different paths, so writeBackup never replaces a file
// already there; the name starts with the storage kind and ends in .bin, and an I2C image takes
// 2048 bytes on disk.
TEST(Backup, NamedByKindAndTimeAndNeverOverwritten)
{
    const tarvik::testing::UniqueFolder unique("tarvik-backup");
    const fs::path folder = unique.path() / "backups";
    const DeviceImage image = config::factoryFreshImage(StorageKind::I2C);
    const auto when = std::chrono::system_clock::now();

    const auto first = writeBackup(image, folder, when);
    const auto second = writeBackup(image, folder, when);
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->filename().string().starts_with("tarvik-I2C-"));
    EXPECT_EQ(first->extension(), ".bin");
    EXPECT_EQ(fs::file_size(*second), 2048u);
}

TEST(CompareImages, CountsDifferencesFromTheFirst)
{
    // Equal images compare as no difference; with changes at 0x1E4 and 0x7FF the result names the
    // lowest changed address and the total, 2.
    DeviceImage a = DeviceImage::filled(StorageKind::I2C, 0);
    DeviceImage b = a;
    EXPECT_FALSE(compareImages(a, b));
    b.bytes[0x1E4] = 1;
    b.bytes[0x7FF] = 1;
    const auto difference = compareImages(a, b);
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->firstAddress, 0x1E4u);
    EXPECT_EQ(difference->count, 2u);
}

TEST(WriteImageVerified, ReportsWhatDidNotArrive)
{
    MouseFixture fixture(StorageKind::I2C);
    const DeviceImage image = config::LoadDefaultImages(StorageKind::I2C)[2];
    ASSERT_TRUE(writeImageVerified(fixture.protocol, image));

    // Data reports that cannot be sent fail the write (twice), which says where.
    MouseFixture lossy(StorageKind::I2C);
    lossy.mouse().failDataReports(true);
    const Status status = writeImageVerified(lossy.protocol, image);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().blame, Blame::Device);
    EXPECT_NE(status.error().message.find("memory write at 0"), std::string::npos) << status.error().message;
}

TEST(ReadMouseImage, AMouseThatGoesAwayHalfwayGivesNoImage)
{
    MouseFixture fixture(StorageKind::Flash);
    const auto image = readMouseImage(fixture.protocol);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->kind, StorageKind::Flash);

    MouseFixture unplugged(StorageKind::I2C);
    // The simulation stops answering after 30 reports, which falls inside the single block read of
    // an I2C mouse, so readMouseImage must return an error rather than a partly filled image.
    unplugged.simulation.vanishAfterReports(30); // inside the one 2048-byte block read
    const auto partial = readMouseImage(unplugged.protocol);
    ASSERT_FALSE(partial);
    EXPECT_NE(partial.error().message.find("stopped answering"), std::string::npos)
        << partial.error().message;
}

} // namespace
} // namespace tarvik::session
