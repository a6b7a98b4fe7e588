#include "transfer/ConfigTransfer.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"

#include "../device/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::config {
namespace {

using device::testing::MouseFixture;

BuilderInputs inputsFor(StorageKind kind)
{
    BuilderInputs inputs;
    inputs.deviceKind = kind;
    inputs.packageItem = 1;
    inputs.modelIds = startupDefaults().ids;
    return inputs;
}

std::size_t countStarting(const std::vector<std::string>& reports, std::string_view prefix)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(reports, [&](const std::string& line) { return line.starts_with(prefix); }));
}

TEST(WholeImage, ReadsInBlocksOfTheKind)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        MouseFixture fixture(kind);
        ASSERT_TRUE(fixture.found);
        const auto image = ReadWholeImage(fixture.protocol, kind);
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ(*image, factoryFreshImage(kind));
        // One block read command per 2048 bytes.
        EXPECT_EQ(countStarting(fixture.reports(), "send 40 09"), kind == StorageKind::I2C ? 1u : 32u);
    }
}

TEST(WholeImage, WriteLandsEveryByte)
{
    MouseFixture fixture(StorageKind::Flash);
    DeviceImage image = LoadDefaultImages(StorageKind::Flash)[1];
    ASSERT_TRUE(WriteWholeImage(fixture.protocol, image));
    EXPECT_TRUE(std::ranges::equal(fixture.mouse().memory(), image.bytes));
}

TEST(WriteProfiles, FlashBlockCarriesHeaderProfilesReservedAndZeros)
{
    MouseFixture fixture(StorageKind::Flash);
    std::fill_n(fixture.mouse().memory().begin() + 0x10D4, 0x2C, 0xAA);
    ConfigState state;
    ASSERT_TRUE(SplitImage(factoryFreshImage(StorageKind::Flash), inputsFor(StorageKind::Flash), state)
                    .repaired.empty());
    writeCode(state.dataBuf, buttonOffset(2, 1), {0x01, 0x02, 0x00, 0x00}); // check byte now stale
    StagedExtended staged{};
    fixture.trace.lines.clear();
    ASSERT_TRUE(WriteProfiles(fixture.protocol, StorageKind::Flash, state, staged, false));

    const auto memory = fixture.mouse().memory();
    EXPECT_TRUE(
        std::all_of(memory.begin() + 0x10D4, memory.begin() + 0x1100, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(memory[0x1000], 0x80);
    EXPECT_EQ(memory[0x1049], 0x01);
    EXPECT_EQ(memory[0x1049 + 1], 0x02);
    EXPECT_EQ(memory[0x1049 + 48], ComputeCheckByte(memory.subspan(0x1049, 49)));
    EXPECT_EQ(memory[0x10AB], 0xFF); // reserved block as held
    // The User section is read back, then the profile is poked: 0x0F, then the current profile.
    const auto reports = fixture.reports();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[reports.size() - 2], "send 40 05 00 A4 0F 00 00 01");
    EXPECT_EQ(reports.back(), "send 40 05 00 A4 00 00 00 01");
}

TEST(WriteProfiles, I2cWithExtendedGoesThroughTheStagedBuffer)
{
    MouseFixture fixture(StorageKind::I2C);
    ConfigState state;
    ASSERT_TRUE(
        SplitImage(factoryFreshImage(StorageKind::I2C), inputsFor(StorageKind::I2C), state).repaired.empty());
    state.dataBuf[339] = 7; // vendor number
    StagedExtended staged{};
    ASSERT_TRUE(WriteProfiles(fixture.protocol, StorageKind::I2C, state, staged, true));
    EXPECT_EQ(staged[0], 7);
    EXPECT_EQ(fixture.mouse().memory()[484], 7);
    EXPECT_EQ(fixture.mouse().memory()[495], kI2cStorageMarker);
}

TEST(SectionWrites, SealAndSendTheWholeSection)
{
    MouseFixture fixture(StorageKind::I2C);
    ConfigState state;
    ASSERT_TRUE(
        SplitImage(factoryFreshImage(StorageKind::I2C), inputsFor(StorageKind::I2C), state).repaired.empty());
    DataBuf& dataBuf = state.dataBuf;
    dataBuf[170 + 3] = 42; // gun X offset 3
    ASSERT_TRUE(WriteUserSection(fixture.protocol, dataBuf));
    EXPECT_EQ(fixture.mouse().memory()[173], 42);
    EXPECT_EQ(fixture.mouse().memory()[191], dataBuf[191]);
    EXPECT_TRUE(sectionValid(dataBuf, Section::User));

    dataBuf[57] = 0x11;
    ASSERT_TRUE(WriteVendorSection(fixture.protocol, dataBuf));
    EXPECT_EQ(fixture.mouse().memory()[57], 0x11);
    EXPECT_EQ(fixture.mouse().memory()[163], ComputeCheckByte(fixture.mouse().memory().first(164)));

    fixture.mouse().memory()[166] = 5;
    ASSERT_TRUE(RefreshProfileParameter(fixture.protocol, dataBuf));
    EXPECT_EQ(dataBuf[166], 5);
}

// A poke sets a temporary value and then the real one: a refused write is sent again, and the real
// value goes out even when the temporary one stays refused, so that no temporary value is left in
// the mouse; only a real value refused at every attempt leaves it, and that is an error. `refused`
// lists the command reports the mouse refuses, counted from the first poke write.
TEST(Pokes, ARefusedWriteIsSentAgainAndTheRealValueIsWrittenLast)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned> refused;
        bool ok;
        bool realLast; // the mouse holds the real value afterwards
    };
    const Case cases[] = {
        {"temporary value refused once", {1}, true, true},
        {"real value refused twice", {2, 3}, true, true},
        {"temporary value refused at every attempt", {1, 2, 3}, false, true},
        {"real value refused at every attempt", {2, 3, 4}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool profile : {true, false}) {
            MouseFixture fixture(StorageKind::I2C);
            ConfigState state;
            ASSERT_TRUE(SplitImage(factoryFreshImage(StorageKind::I2C), inputsFor(StorageKind::I2C), state)
                            .repaired.empty());
            const std::uint8_t address = profile ? 164 : 166;
            const std::uint8_t real = fixture.mouse().memory()[address];
            const std::uint8_t temporary = profile ? 0x0F : static_cast<std::uint8_t>(real + 1);
            // The User section read before the profile poke: two register reads.
            const unsigned before = profile ? 2 : 0;
            std::vector<device::SimFault> faults;
            for (unsigned at : c.refused)
                faults.push_back({device::FaultKind::Refuse, before + at});
            fixture.simulation.injectFaults(faults);
            const Status status =
                profile ? ApplyProfiles(fixture.protocol, state.dataBuf)
                        : SendRegisterWrites(fixture.protocol,
                                             std::vector<RegisterChunk>{{166, {temporary}}, {166, {real}}});
            EXPECT_EQ(status.ok(), c.ok) << (profile ? "profile poke" : "CPI poke");
            EXPECT_EQ(fixture.mouse().memory()[address], c.realLast ? real : temporary)
                << (profile ? "profile poke" : "CPI poke");
        }
    }
}

} // namespace
} // namespace tarvik::config
