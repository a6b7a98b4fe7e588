/*
 * Tests profile files. A name gains .bin only when its extension isn't already .bin. An image is
 * accepted only with the right length and storage marker for its kind. Writing then reading gives
 * back the same image, and a failed write leaves the old file as it was. The fixture makes a
 * unique folder for each test and removes it afterwards.
 */
#include "config/ProfileFile.h"
#include "config/FactoryImages.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvik::config {
namespace {

namespace fs = std::filesystem;

class ProfileFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tarvik::testing::makeUniqueFolder("tarvik-profile");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads the whole file as raw bytes, for comparing with an image.
    std::vector<std::uint8_t> contentOf(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

TEST(ProfileFileName, AddsBinOnlyWhenMissing)
{
    EXPECT_EQ(profileFileName("dir/abc"), fs::path("dir/abc.bin"));
    EXPECT_EQ(profileFileName("abc.bin"), fs::path("abc.bin"));
    // Only an exact .bin extension counts, so abc.txt becomes abc.txt.bin.
    EXPECT_EQ(profileFileName("abc.txt"), fs::path("abc.txt.bin"));
}

TEST(ProfileImage, TestsLengthAndMarker)
{
    const DeviceImage i2c = factoryFreshImage(StorageKind::I2C);
    const DeviceImage flash = factoryFreshImage(StorageKind::Flash);
    EXPECT_TRUE(profileImage(i2c.bytes, StorageKind::I2C));
    EXPECT_TRUE(profileImage(flash.bytes, StorageKind::Flash));

    const auto wrongLength = profileImage(i2c.bytes, StorageKind::Flash);
    ASSERT_FALSE(wrongLength);
    // An I2C image checked as Flash fails on length, and the message names the 65536 bytes
    // expected.
    EXPECT_NE(wrongLength.error().message.find("65536"), std::string::npos);
    EXPECT_FALSE(profileImage(std::span(i2c.bytes).first(2047), StorageKind::I2C));

    std::vector<std::uint8_t> marked = i2c.bytes;
    // Byte 495 holds the I2C storage marker, DataBuf offset 350 in the layout table. A Flash
    // marker there is refused.
    marked[495] = kFlashStorageMarker;
    const auto wrongMarker = profileImage(marked, StorageKind::I2C);
    ASSERT_FALSE(wrongMarker);
    // The window shows its own text; the command line names the cause.
    EXPECT_EQ(wrongMarker.error().shownInWindow(), kWrongProfileMessage);
    EXPECT_NE(wrongMarker.error().message.find("marker of an \"Flash\" mouse"), std::string::npos)
        << wrongMarker.error().message;
    marked = flash.bytes;
    // 0x600B is the same marker byte in Flash memory.
    marked[0x600B] = kI2cStorageMarker;
    EXPECT_FALSE(profileImage(marked, StorageKind::Flash));
}

TEST_F(ProfileFileTest, RoundTripsBothKinds)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        const DeviceImage image = factoryFreshImage(kind);
        const fs::path path = folder / std::string(storageKindName(kind));
        ASSERT_TRUE(writeProfileFile(path, image));
        // The file holds exactly the whole memory image of its kind.
        EXPECT_EQ(fs::file_size(path), memorySize(kind));
        const auto read = readProfileFile(path, kind);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, image);
    }
    EXPECT_FALSE(readProfileFile(folder / "missing.bin", StorageKind::I2C));
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit for a process";
#else
    const fs::path path = folder / "kept.bin";
    const DeviceImage image = factoryFreshImage(StorageKind::I2C);
    ASSERT_TRUE(writeProfileFile(path, image));
    // A file size limit below the image's size fails the write as a full disk would, before the
    // rename.
    DeviceImage other = image;
    other.bytes[0] ^= 0xFF;
    // The size limit lives only inside the lambda, so the reads and the folder listing below run
    // without it.
    const Status written = [&] {
        const testing::FileSizeLimit limit(1024);
        return writeProfileFile(path, other);
    }();
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("kept.bin"), std::string::npos) << written.error().message;
    EXPECT_EQ(contentOf(path), image.bytes);
    // Exactly one entry remains: the old file, with its name and contents unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1); // no temporary file left
#endif
}

} // namespace
} // namespace tarvik::config
