#include "macros/MacroTransfer.h"
#include "config/FactoryImages.h"
#include "macros/FireMacros.h"

#include "../device/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::macros {
namespace {

using config::Piece;
using config::StorageKind;
using device::testing::MouseFixture;

// The configuration of a factory-fresh mouse of the kind, as read from it.
config::ConfigState factoryState(StorageKind kind)
{
    config::BuilderInputs inputs;
    inputs.deviceKind = kind;
    inputs.packageItem = 1;
    inputs.modelIds = config::startupDefaults().ids;
    config::ConfigState state;
    config::SplitImage(config::factoryFreshImage(kind), inputs, state);
    return state;
}

// What the mouse must hold after a write of `state`: its factory memory with the state joined in.
std::vector<std::uint8_t> expectedMemory(StorageKind kind, const config::ConfigState& state,
                                         bool profilesWritten = true)
{
    config::DeviceImage image = config::factoryFreshImage(kind);
    config::JoinImage(state, image);
    // "Flash": the 256-byte profile block is written whole, zero past the reserved block.
    if (kind == StorageKind::Flash && profilesWritten)
        std::fill(image.bytes.begin() + 0x10D4, image.bytes.begin() + 0x1100, 0x00);
    return image.bytes;
}

void expectSameMemory(std::span<const std::uint8_t> memory, const std::vector<std::uint8_t>& expected)
{
    ASSERT_EQ(memory.size(), expected.size());
    const auto differ = std::ranges::mismatch(memory, expected);
    EXPECT_EQ(differ.in1, memory.end()) << "first difference at " << (differ.in1 - memory.begin());
}

NameField name(std::string_view text) { return encodeName(text).value(); }

std::vector<std::uint8_t> slotOf(std::vector<std::uint8_t> steps)
{
    steps.resize(kMacroSlotSize, 0);
    return steps;
}

TEST(MacroTransfer, SaveToMouseWritesTheProfilesAndTheMacros)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        SCOPED_TRACE(std::string(config::storageKindName(kind)));
        MouseFixture fixture(kind);
        ASSERT_TRUE(fixture.found);
        config::ConfigState state = factoryState(kind);
        DeviceMacros macros(kind); // the factory "Flash" table is full
        const auto added = macros.add(name("one"), slotOf({0xA1, 0xFE, 0x00, 0x78, 0x21, 0x00}));
        ASSERT_TRUE(added) << added.error().message << " " << macros.size();
        ASSERT_TRUE(macros.add(name("two"), slotOf({0x82, 0x04, 0x02, 0x04, 0x00})));
        config::writeCode(state.dataBuf, config::buttonOffset(1, 2), macros.buttonCode(1));

        ASSERT_TRUE(SaveMacrosToMouse(fixture.protocol, macros, state));
        expectSameMemory(fixture.mouse().memory(), expectedMemory(kind, state));
        EXPECT_TRUE(config::sectionValid(state.dataBuf, config::Section::Profile1));

        // What the mouse now holds reads back as the same macros.
        config::DeviceImage image{kind, std::vector<std::uint8_t>(fixture.mouse().memory().begin(),
                                                                  fixture.mouse().memory().end())};
        EXPECT_EQ(DeviceMacros::fromImage(image).macros(), macros.macros());
    }
}

TEST(MacroTransfer, EngineerImportWritesOnlyTheMacros)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        SCOPED_TRACE(std::string(config::storageKindName(kind)));
        MouseFixture fixture(kind);
        config::ConfigState state = factoryState(kind);
        DeviceMacros exported(kind);
        ASSERT_TRUE(exported.add(name("imp"), slotOf({0xFD, 0x03, 0xA2, 0x22, 0xFC, 0x00})));
        const DeviceMacros imported = DeviceMacros::fromExportFile(kind, exported.exportBytes());
        ASSERT_TRUE(WriteDeviceMacros(fixture.protocol, imported, state));
        expectSameMemory(fixture.mouse().memory(), expectedMemory(kind, state, false));
        EXPECT_EQ(DeviceMacros::fromPieces(kind, state.pieces).name(0), "imp");
    }
}

TEST(MacroTransfer, FireConfirmWritesColoursOffsetsFireMacrosAndProfiles)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        SCOPED_TRACE(std::string(config::storageKindName(kind)));
        MouseFixture fixture(kind);
        config::ConfigState state = factoryState(kind);
        const FireBlock block = state.pieces[Piece::FireMacroArea].first<kFireBlockSize>();
        ASSERT_TRUE(setFireParameter(block, state.dataBuf, 10, FireParameter::Y, 20));
        ASSERT_TRUE(setFireParameter(block, state.dataBuf, 10, FireParameter::XOffset, 7));
        config::writeRgb(state.dataBuf, config::ledColourOffset(10), {1, 2, 3});
        ASSERT_TRUE(storeGunButtonCode(state.dataBuf, 2, 3, gunButtonCode(7, true, 2, 3, 0)));
        config::StagedExtended staged{};

        ASSERT_TRUE(WriteFireConfirm(fixture.protocol, kind, state, staged));
        // The mouse keeps the Vendor section's check byte valid as the colours change.
        config::SealSection(state.dataBuf, config::Section::Vendor);
        const auto memory = fixture.mouse().memory();
        expectSameMemory(memory, expectedMemory(kind, state));
        const std::uint32_t fireAt = config::pieceLocation(Piece::FireMacroArea, kind)->address;
        EXPECT_EQ(memory[fireAt + 160 + 9 * 32 + 8], 0x14);
        // The profile poke ends the exchange: the current profile is selected again.
        const auto reports = fixture.reports();
        EXPECT_EQ(reports.back().substr(0, 17), "send 40 05 00 A4 ");
    }
}

TEST(MacroTransfer, AWriteThatDoesNotLandIsReported)
{
    config::ConfigState state = factoryState(StorageKind::I2C);
    const DeviceMacros macros = DeviceMacros::fromPieces(StorageKind::I2C, state.pieces);
    // One refused write (the first half of the macro area, after the profiles and their read-back)
    // is mended by the second attempt.
    MouseFixture once(StorageKind::I2C);
    once.mouse().refuseCommand(3);
    ASSERT_TRUE(SaveMacrosToMouse(once.protocol, macros, state));
    // Data reports that never arrive: both attempts fail, and the save says so.
    MouseFixture fixture(StorageKind::I2C);
    fixture.mouse().failDataReports(true);
    const Status saved = SaveMacrosToMouse(fixture.protocol, macros, state);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().blame, Blame::Device);

    config::ConfigState unsplit;
    EXPECT_EQ(WriteDeviceMacros(fixture.protocol, macros, unsplit).error().blame, Blame::Program);
}

} // namespace
} // namespace tarvik::macros
