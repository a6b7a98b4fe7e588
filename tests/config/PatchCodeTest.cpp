/*
 * Tests patch-code handling for both storage kinds: computing the header fields and checksum,
 * loading a patch file into ConfigState pieces, turning the state into a PatchProgram of
 * address-and-bytes writes, and sending that program to a simulated mouse and reading it back.
 * Each test starts from a fresh factory image split into pieces by stateOf, so no test sees
 * another's changes. In each case here the checksum is the low 16 bits of the code bytes' sum XOR
 * 0x015A, and the same value sits in bytes 6 and 7 of the computed header fields. The last test
 * reads the current profile and CPI level from status bytes.
 */
#include "config/PatchCode.h"

#include "../device/SimFixture.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "transfer/MouseStatus.h"
#include "transfer/PatchTransfer.h"

#include <gtest/gtest.h>

namespace tarvik::config {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits the factory-fresh image of one kind into DataBuf and pieces, with only deviceKind set in
// the builder inputs.
ConfigState stateOf(StorageKind kind)
{
    ConfigState state;
    BuilderInputs inputs;
    inputs.deviceKind = kind;
    SplitImage(factoryFreshImage(kind), inputs, state);
    return state;
}

// Copies a piece's bytes, so later changes to the state leave the copy as it was.
Bytes bytesOf(std::span<const std::uint8_t> span) { return {span.begin(), span.end()}; }

TEST(PatchCodeTest, HeaderFieldsAndChecksumOfBothKinds)
{
    struct Case
    {
        StorageKind kind;
        std::uint8_t fill;
        Bytes fields; // the eight computed header bytes
    };
    // Worked example for I2C filled with 0xFF: the 512 code bytes sum to 0x1FE00, whose low 16
    // bits 0xFE00 XOR 0x015A give 0xFF5A, the last two fields. A zero fill gives 0x015A for both
    // kinds.
    const Case cases[] = {
        {StorageKind::I2C, 0x00, {0x04, 0x00, 0x02, 0x00, 0x00, 0x1A, 0x01, 0x5A}},
        {StorageKind::I2C, 0xFF, {0x04, 0x00, 0x02, 0x00, 0x00, 0x1A, 0xFF, 0x5A}},
        // 1024 bytes of 0xFF sum to 0x3FC00: 0xFC00 XOR 0x015A.
        {StorageKind::Flash, 0xFF, {0xC0, 0x00, 0x04, 0x00, 0x00, 0x1A, 0xFD, 0x5A}},
        {StorageKind::Flash, 0x00, {0xC0, 0x00, 0x04, 0x00, 0x00, 0x1A, 0x01, 0x5A}},
    };
    for (const Case& c : cases) {
        ConfigState state = stateOf(c.kind);
        std::ranges::fill(state.pieces[Piece::PatchCode], c.fill);
        const Bytes before = bytesOf(state.pieces[patchHeaderPiece(c.kind)]);
        if (c.kind == StorageKind::I2C)
            CheckEEPatchCodeSection(state.pieces);
        else
            CheckPatchCodeSection(state.pieces);
        const Bytes header = bytesOf(state.pieces[patchHeaderPiece(c.kind)]);
        // The eight computed bytes start at header byte 0 on an I2C mouse and at byte 8 on a Flash
        // mouse.
        const std::size_t first = c.kind == StorageKind::I2C ? 0 : 8;
        EXPECT_EQ(Bytes(header.begin() + first, header.begin() + first + 8), c.fields);
        // Every other header byte is kept.
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (i < first || i >= first + 8) {
                EXPECT_EQ(header[i], before[i]) << "byte " << i;
            }
        }
        // headerChecksum reads computed fields 6 and 7 as one big-endian value.
        EXPECT_EQ(headerChecksum(state.pieces, c.kind), c.fields[6] << 8 | c.fields[7]);
    }
}

TEST(PatchCodeTest, AnI2cFileGivesHeaderAndCodeAndKeepsItsHeaderBytes8To15)
{
    ConfigState state = stateOf(StorageKind::I2C);
    // File bytes 0 to 15 are header bytes and 16 to 527 the 512 code bytes. Only header bytes 8 to
    // 15 reach the program, because bytes 0 to 7 are computed.
    Bytes file(600, 0x00);
    for (std::size_t i = 0; i < 16; ++i)
        file[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (std::size_t i = 16; i < 528; ++i)
        file[i] = static_cast<std::uint8_t>(i);
    file[530] = 0x77; // past the ranges: not read
    ASSERT_TRUE(LoadPatchFile(file, "p.bin", StorageKind::I2C, state.pieces));

    const PatchProgram program = ProgramPatch(state, StorageKind::I2C);
    ASSERT_EQ(program.writes.size(), 2u);
    // The 16-byte header goes to 1008, just below the code at 1024, and it is the first write.
    EXPECT_EQ(program.writes[0].address, 1008);
    EXPECT_EQ(program.writes[1].address, 1024);
    EXPECT_EQ(program.writes[1].bytes, Bytes(file.begin() + 16, file.begin() + 528));
    const Bytes& header = program.writes[0].bytes;
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(Bytes(header.begin() + 8, header.end()), Bytes(file.begin() + 8, file.begin() + 16));
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 6), (Bytes{0x04, 0x00, 0x02, 0x00, 0x00, 0x1A}));
    // The checksum covers the code actually written, so header bytes 6 and 7 agree with what the
    // mouse will hold.
    EXPECT_EQ(program.checksum, patchCodeChecksum(program.writes[1].bytes));
    EXPECT_EQ(program.checksum, header[6] << 8 | header[7]);
}

TEST(PatchCodeTest, AFlashMouseGetsTheCodeOnlyWithoutPatchPresent)
{
    // Only the last 0x400 bytes, from 0x8000 on, are taken as code. The 0x11 filler before them
    // shows up nowhere in the program.
    Bytes file(0x8400, 0x11);
    std::fill(file.begin() + 0x8000, file.end(), 0x22);
    for (const bool present : {false, true}) {
        ConfigState state = stateOf(StorageKind::Flash);
        // Header byte 0 set to 0x80 reads as patch present, and 0x00 as absent.
        state.pieces[Piece::FlashPatchHeader][0] = present ? 0x80 : 0x00;
        EXPECT_EQ(patchPresent(state.pieces), present);
        const Bytes headerBefore = bytesOf(state.pieces[Piece::FlashPatchHeader]);
        ASSERT_TRUE(LoadPatchFile(file, "f.bin", StorageKind::Flash, state.pieces));
        const PatchProgram program = ProgramPatch(state, StorageKind::Flash);

        // With a patch present the code write at 0xC000 is left out, and only the 256-byte block
        // at 0x1000 is sent.
        ASSERT_EQ(program.writes.size(), present ? 1u : 2u);
        if (!present) {
            EXPECT_EQ(program.writes[0].address, 0xC000);
            EXPECT_EQ(program.writes[0].bytes, Bytes(1024, 0x22));
        }
        const PatchWrite& block = program.writes.back();
        EXPECT_EQ(block.address, 0x1000);
        ASSERT_EQ(block.bytes.size(), 256u);
        // Header bytes 0 to 7 and 16 to 23 as read, 8 to 15 computed (1024 x 0x22 = 0x8800).
        EXPECT_EQ(Bytes(block.bytes.begin(), block.bytes.begin() + 8),
                  Bytes(headerBefore.begin(), headerBefore.begin() + 8));
        EXPECT_EQ(Bytes(block.bytes.begin() + 8, block.bytes.begin() + 16),
                  (Bytes{0xC0, 0x00, 0x04, 0x00, 0x00, 0x1A, 0x89, 0x5A}));
        EXPECT_EQ(Bytes(block.bytes.begin() + 16, block.bytes.begin() + 24),
                  Bytes(headerBefore.begin() + 16, headerBefore.end()));
        // Then the three Profile sections, the reserved block and 44 zero bytes.
        const auto profile1 = sectionBytes(state.dataBuf, Section::Profile1);
        // The three Profile sections are 49 bytes each in the layout table, so they fill block
        // bytes 24 to 170 and the reserved block starts at 24 + 147.
        EXPECT_TRUE(std::equal(profile1.begin(), profile1.end(), block.bytes.begin() + 24));
        const auto reserved = state.pieces[Piece::ReservedBlock];
        EXPECT_TRUE(std::equal(reserved.begin(), reserved.end(), block.bytes.begin() + 24 + 147));
        EXPECT_EQ(Bytes(block.bytes.end() - 44, block.bytes.end()), Bytes(44, 0x00));
        EXPECT_EQ(program.checksum, 0x895A);
    }
}

TEST(PatchCodeTest, AShortFileIsRefusedAndChangesNothing)
{
    for (const StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        ConfigState state = stateOf(kind);
        const ConfigState before = state;
        // A file one byte below the minimum (527 bytes for I2C, 0x83FF for Flash) is the largest
        // size refused.
        const Bytes file(patchFileMinimumSize(kind) - 1, 0x00);
        const Status loaded = LoadPatchFile(file, "/tmp/short.bin", kind, state.pieces);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().blame, Blame::File);
        // The message names the path in quotes and the file's actual size.
        EXPECT_NE(
            loaded.error().message.find("\"/tmp/short.bin\" is " + std::to_string(file.size()) + " bytes"),
            std::string::npos)
            << loaded.error().message;
        // Every piece must equal the copy taken before loading, so a refused file leaves no
        // partial change.
        for (std::size_t p = 0; p < kPieceCount; ++p)
            EXPECT_TRUE(std::ranges::equal(state.pieces[static_cast<Piece>(p)],
                                           before.pieces[static_cast<Piece>(p)]));
    }
    EXPECT_EQ(patchFileMinimumSize(StorageKind::I2C), 528u);
    EXPECT_EQ(patchFileMinimumSize(StorageKind::Flash), 0x8400u);
}

TEST(PatchCodeTest, ProgrammedPatchReadsBackFromTheMouse)
{
    for (const StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        // The fixture runs discovery on a simulated mouse of this kind.
        device::testing::MouseFixture fixture(kind);
        ASSERT_TRUE(fixture.found);
        ConfigState state = stateOf(kind);
        std::ranges::fill(state.pieces[Piece::PatchCode], 0xFF);
        // Where the Flash header piece has bytes, clearing byte 0 marks no patch present, so the
        // program also writes the code. With an empty piece nothing changes.
        state.pieces[Piece::FlashPatchHeader].size() > 0 ? void(state.pieces[Piece::FlashPatchHeader][0] = 0)
                                                         : void();
        const PatchProgram program = ProgramPatch(state, kind);
        ASSERT_TRUE(SendPatchProgram(fixture.protocol, program));
        const auto back = ReadMousePatch(fixture.protocol, kind);
        ASSERT_TRUE(back);
        // Both the header read back and the sum of the code read back must give the checksum
        // computed before sending.
        EXPECT_EQ(headerChecksum(*back, kind), program.checksum);
        EXPECT_EQ(patchCodeChecksum((*back)[Piece::PatchCode]), program.checksum);
    }
}

TEST(MouseStatusTest, ProfileAndCpiLevelFromTheMouse)
{
    // The cases fit the low four bits choosing the profile: 0 to 2 give profiles 1 to 3, the high
    // bits are ignored, and 3 or more gives no profile.
    EXPECT_EQ(profileOfStatus(0xF1), 2);
    EXPECT_EQ(profileOfStatus(0x00), 1);
    EXPECT_EQ(profileOfStatus(0x22), 3);
    EXPECT_EQ(profileOfStatus(0x03), std::nullopt);
    EXPECT_EQ(profileOfStatus(0xFF), std::nullopt);
    // CPI levels 0 to 7 map to 1 to 8; 8 is out of range.
    EXPECT_EQ(cpiLevelOfStatus(0), 1);
    EXPECT_EQ(cpiLevelOfStatus(7), 8);
    EXPECT_EQ(cpiLevelOfStatus(8), std::nullopt);

    for (const StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        device::testing::MouseFixture fixture(kind);
        // After one press of the Profile key, the status byte must name profile 2.
        fixture.simulation.pressMouseKey(device::SimulatedHidService::MouseKey::Profile);
        EXPECT_EQ(profileOfStatus(ReadUserByte(fixture.protocol, kind, kProfileAndColourOffset)), 2);
        const auto address = kind == StorageKind::I2C ? "00 A4" : "20 00";
        // 00 A4 and 20 00 are where DataBuf offset 164, the User section's first byte, lies in I2C
        // and Flash memory per the layout table. The read must be a single one-byte block read.
        EXPECT_EQ(fixture.reports().front(), std::string("send 40 09 ") + address + " 00 01 00 00")
            << "one block read of one byte";
        fixture.simulation.unplug();
        // With the mouse gone the read yields 0xFF, which profileOfStatus maps to no profile.
        EXPECT_EQ(ReadUserByte(fixture.protocol, kind, kProfileAndColourOffset), 0xFF);
    }
}

} // namespace
} // namespace tarvik::config
