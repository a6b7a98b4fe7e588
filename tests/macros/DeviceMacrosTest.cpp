#include "macros/DeviceMacros.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarvik::macros {
namespace {

using config::StorageKind;
using Bytes = std::vector<std::uint8_t>;

NameField name(std::string_view text) { return encodeName(text).value(); }

// A library slot whose macro takes `recordLength` bytes in the "I2C" area: repeat stops, then 0x00.
Bytes fillerMacro(std::size_t recordLength)
{
    Bytes code(kMacroSlotSize, 0);
    std::fill_n(code.begin(), recordLength - kNameSize - 1, kRepeatStopOpcode);
    return code;
}

Bytes slotOf(Bytes steps)
{
    steps.resize(kMacroSlotSize, 0);
    return steps;
}

std::vector<std::uint16_t> starts(const DeviceMacros& macros)
{
    std::vector<std::uint16_t> out;
    for (const DeviceMacro& macro : macros.macros())
        out.push_back(macro.start);
    return out;
}

TEST(DeviceMacros, I2cStartAddressesFollowTheLengths)
{
    DeviceMacros macros(StorageKind::I2C);
    ASSERT_TRUE(macros.add(name("a"), fillerMacro(40)));
    ASSERT_TRUE(macros.add(name("b"), fillerMacro(30)));
    ASSERT_TRUE(macros.add(name("c"), fillerMacro(20)));
    EXPECT_EQ(starts(macros), (std::vector<std::uint16_t>{512, 552, 582}));
    EXPECT_EQ(macros.buttonCode(0), (config::ButtonCode{0x10, 0x02, 0x00, 0x00}));

    // The area as packed parses back to the same table.
    EXPECT_EQ(DeviceMacros::parseI2cArea(macros.i2cArea()).macros(), macros.macros());

    EXPECT_EQ(macros.remove(0), 0u);
    EXPECT_EQ(starts(macros), (std::vector<std::uint16_t>{512, 542}));
    EXPECT_EQ(macros.buttonCode(1), (config::ButtonCode{0x10, 0x02, 0x1E, 0x00}));
    // The area's bytes after the last record are zero.
    EXPECT_TRUE(
        std::all_of(macros.i2cArea().begin() + 50, macros.i2cArea().end(), [](auto b) { return b == 0; }));
}

TEST(DeviceMacros, AKeyStepAtAreaOffset255MovesToTheSecondHalf)
{
    DeviceMacros macros(StorageKind::I2C);
    ASSERT_TRUE(macros.add(name("first"), fillerMacro(200)));
    Bytes steps(39, kRepeatStopOpcode); // offsets 216 to 254
    for (const std::uint8_t b : {0x82, 0x04, 0x02, 0x04, 0x00})
        steps.push_back(b);
    ASSERT_TRUE(macros.add(name("second"), slotOf(steps)));
    const auto& area = macros.i2cArea();
    EXPECT_EQ(area[255], kRepeatStopOpcode);
    EXPECT_EQ(area[256], 0x82);
    EXPECT_EQ(area[257], 0x04);
    EXPECT_EQ(macros.recordLength(1), 16u + 44u + 1u);
    EXPECT_EQ(DeviceMacros::parseI2cArea(area).macros(), macros.macros());

    // A move (0x04) or a one-byte step there stays in place.
    DeviceMacros moves(StorageKind::I2C);
    ASSERT_TRUE(moves.add(name("first"), fillerMacro(200)));
    steps.resize(39);
    for (const std::uint8_t b :
         {kMoveOpcode, std::uint8_t{1}, std::uint8_t{2}, kRepeatStopOpcode, kEndOpcode})
        steps.push_back(b);
    ASSERT_TRUE(moves.add(name("second"), slotOf(steps)));
    EXPECT_EQ(moves.i2cArea()[255], kMoveOpcode);
    EXPECT_EQ(moves.recordLength(1), 16u + 44u);
}

TEST(DeviceMacros, AnI2cAreaHoldsAtMost512BytesAndFifteenMacros)
{
    DeviceMacros macros(StorageKind::I2C);
    ASSERT_TRUE(macros.add(name("a"), fillerMacro(250)));
    ASSERT_TRUE(macros.add(name("b"), fillerMacro(245)));
    const Bytes before = macros.i2cArea();
    const auto refused = macros.add(name("c"), fillerMacro(18)); // 513
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kAreaFullMessage);
    EXPECT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros.i2cArea(), before);
    ASSERT_TRUE(macros.add(name("c"), fillerMacro(17))); // exactly 512

    DeviceMacros many(StorageKind::I2C);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(many.add(name(std::to_string(i)), fillerMacro(17)));
    const auto sixteenth = many.add(name("x"), fillerMacro(17));
    ASSERT_FALSE(sixteenth);
    EXPECT_EQ(sixteenth.error().message, "");
}

TEST(DeviceMacros, AreasWrittenHereReadBackUnchanged)
{
    // A macro ending in a key release of usage 0x04, then a macro named "!" (00 21): the byte scan
    // of the stored bytes alone would run over both.
    DeviceMacros macros(StorageKind::I2C);
    ASSERT_TRUE(macros.add(name("k"), slotOf({0x82, 0x04, 0x02, 0x04, 0x00})));
    ASSERT_TRUE(macros.add(name("!"), slotOf({0x21, 0x00})));
    ASSERT_TRUE(macros.add(name("e"), slotOf({0x00})));
    // Library bytes that are no macro: the record ends where the parser will find its end again.
    ASSERT_TRUE(macros.add(name("odd"), slotOf({0xAF, 0xFC, 0x00, 0xFE, 0xFE, 0x00})));
    EXPECT_EQ(macros.recordLength(3), 16u + 3u);
    const DeviceMacros reread = DeviceMacros::parseI2cArea(macros.i2cArea());
    ASSERT_EQ(reread.size(), 4u);
    EXPECT_EQ(reread.macros(), macros.macros());
    EXPECT_EQ(reread.recordLength(2), 17u);
    EXPECT_EQ(reread.i2cArea(), macros.i2cArea());
}

// A name whose first character has a 0xFF byte would end the "I2C" area: it is refused, and a 0xFF
// byte in a later character reads back.
TEST(DeviceMacros, NamesThatWouldEndTheAreaAreRefused)
{
    DeviceMacros macros(StorageKind::I2C);
    const auto refused = macros.add(name("\xE4\xBB\xBF"), slotOf({0x00})); // "仿": 4E FF
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().blame, Blame::User);
    EXPECT_EQ(macros.size(), 0u);
    ASSERT_TRUE(macros.add(name("a\xE4\xBB\xBF"), slotOf({0x00})));
    const DeviceMacros reread = DeviceMacros::parseI2cArea(macros.i2cArea());
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread.name(0), "a\xE4\xBB\xBF");
}

TEST(DeviceMacros, BadI2cAreasReadAsFarAsTheyGo)
{
    EXPECT_EQ(DeviceMacros::parseI2cArea(Bytes(512, 0xFF)).size(), 0u);
    EXPECT_EQ(DeviceMacros::parseI2cArea(Bytes(512, 0x00)).size(), 0u);
    EXPECT_EQ(DeviceMacros::parseI2cArea(Bytes{}).size(), 0u);

    // A macro without an end byte before the end of the area is dropped; the one before stays.
    DeviceMacros macros(StorageKind::I2C);
    ASSERT_TRUE(macros.add(name("ok"), fillerMacro(100)));
    Bytes area = macros.i2cArea();
    area[100] = 0x00;
    area[101] = 'x';
    std::fill(area.begin() + 116, area.end(), kRepeatStopOpcode);
    const DeviceMacros cut = DeviceMacros::parseI2cArea(area);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.name(0), "ok");

    // An area that the boundary rule would overfill is kept as read: nothing stored is lost.
    Bytes full(512, kRepeatStopOpcode);
    for (std::size_t at : {std::size_t{0}, std::size_t{200}}) {
        std::fill_n(full.begin() + static_cast<std::ptrdiff_t>(at), 16, 0);
        full[at + 1] = 'm';
    }
    full[199] = 0x00;
    full[255] = kDelayOpcode;
    full[511] = 0x00;
    const DeviceMacros kept = DeviceMacros::parseI2cArea(full);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.i2cArea(), full);
    EXPECT_EQ(kept.recordLength(1), 312u);

    // Random areas: whatever is read packs into an area that reads back the same.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        Bytes noise(512);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random() % (round % 2 ? 256 : 8)); // many zeros every other round
        const DeviceMacros parsed = DeviceMacros::parseI2cArea(noise);
        EXPECT_LE(parsed.size(), kI2cMacroCount);
        EXPECT_EQ(DeviceMacros::parseI2cArea(parsed.i2cArea()).macros(), parsed.macros()) << round;
    }
}

TEST(DeviceMacros, FlashSlotsMoveDownAndTheLastIsCleared)
{
    DeviceMacros macros(StorageKind::Flash);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(
            macros.add(name("f" + std::to_string(i)), slotOf({static_cast<std::uint8_t>(0xA1), 0x00})));
    EXPECT_EQ(macros.add(name("x"), slotOf({0x00})).error().message, "");
    EXPECT_EQ(macros.buttonCode(0), (config::ButtonCode{0x10, 0x40, 0x00, 0x00}));
    EXPECT_EQ(macros.macros()[31].start, 0x5F00);

    EXPECT_EQ(macros.remove(31), 30u);
    const Bytes slots = macros.flashSlots();
    const Bytes names = macros.flashNames();
    EXPECT_TRUE(std::all_of(slots.begin() + 31 * 256, slots.end(), [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(names.begin() + 31 * 16, names.end(), [](auto b) { return b == 0; }));

    EXPECT_EQ(macros.remove(0), 0u);
    EXPECT_EQ(macros.name(0), "f1");
    EXPECT_EQ(macros.macros()[0].start, 0x4000);
    EXPECT_EQ(macros.steps(0).size(), 2u);

    const DeviceMacros reread = DeviceMacros::fromExportFile(StorageKind::Flash, macros.exportBytes());
    EXPECT_EQ(reread.macros(), macros.macros());
    EXPECT_EQ(macros.exportBytes().size(), 8704u);
    // Erased names (0xFF 0xFF) end the list.
    Bytes erased = macros.exportBytes();
    std::fill_n(erased.begin() + 5 * 16, 16, 0xFF);
    EXPECT_EQ(DeviceMacros::fromExportFile(StorageKind::Flash, erased).size(), 5u);
}

} // namespace
} // namespace tarvik::macros
