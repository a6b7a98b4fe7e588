/*
 * Tests the fire-macro library on plain buffers rather than on a device. The buffers are the fire
 * block and DataBuf copied out of a factory I2C image. Parameters (count, X, Y, interval, offsets)
 * are found inside a fire macro's steps, read and written in place, and typed values are clamped
 * or refused. Gun button codes are built from gun numbers and settings and stored only on profile
 * 2. The gun-key file holds up to ten 4-byte codes in a fixed 40 bytes; a damaged copy is moved
 * aside at start-up. FactoryFire hands out views of its own array, so writes through view() show
 * up in slots and reads taken from it.
 */
#include "macros/FireMacros.h"
#include "common/Files.h"
#include "config/FactoryImages.h"
#include "macros/MacroLibrary.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tarvik::macros {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fire block of factory image 1 and its `DataBuf`.
struct FactoryFire
{
    // The fire block is copied from byte 1536 of the image; DataBuf is its first kDataBufSize
    // bytes.
    FactoryFire()
    {
        const config::DeviceImage image = config::factoryFreshImage(config::StorageKind::I2C);
        std::copy_n(image.bytes.begin() + 1536, kFireBlockSize, block.begin());
        std::copy_n(image.bytes.begin(), config::kDataBufSize, dataBuf.begin());
    }
    // Both views refer to `block` itself, so a slot taken before a write still sees that write.
    FireBlock view() { return block; }
    ConstFireBlock constView() const { return block; }
    std::array<std::uint8_t, kFireBlockSize> block{};
    config::DataBuf dataBuf{};
};

TEST(FireMacros, Gun7ShowsFireMacros8To10AndWritesBackIntoThem)
{
    FactoryFire fire;
    const GunPreset& gun = gunPreset(7);
    ASSERT_EQ(gun.macroCount, 3);
    std::vector<int> ys, intervals;
    for (int g = 0; g < gun.macroCount; ++g) {
        const int s = gun.firstMacro + g;
        ys.push_back(*fireParameter(fire.constView(), fire.dataBuf, s, FireParameter::Y));
        intervals.push_back(*fireParameter(fire.constView(), fire.dataBuf, s, FireParameter::Interval));
        EXPECT_EQ(fireParameter(fire.constView(), fire.dataBuf, s, FireParameter::Count), 0);
    }
    EXPECT_EQ(ys, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(intervals, (std::vector<int>{55, 55, 60}));

    // Edt_FireY3 of gun 7 is fire macro 10.
    const int s = gun.firstMacro + 2;
    // "20" goes through the same parsing as a typed box before it is written; 20 is stored as 0x14
    // at slot byte 8.
    ASSERT_TRUE(setFireParameter(fire.view(), fire.dataBuf, s, FireParameter::Y,
                                 *fireParameterValue(FireParameter::Y, "20")));
    const auto slot = fireMacroSlot(fire.constView(), 10);
    EXPECT_EQ(slot[8], 0x14);
    ASSERT_TRUE(setFireParameter(fire.view(), fire.dataBuf, s, FireParameter::X, -3));
    ASSERT_TRUE(setFireParameter(fire.view(), fire.dataBuf, s, FireParameter::Interval, 300));
    ASSERT_TRUE(setFireParameter(fire.view(), fire.dataBuf, s, FireParameter::Count, 255));
    // Read step by step: A1 (left key), delay FE 00 28 = 40, repeat start FD FF = count 255, move
    // 04 FD 14 = X -3 and Y 20, delay FE 01 2C = interval 300, FC repeat stop, 21 (left key),
    // delay 40, and the 00 end.
    EXPECT_EQ(Bytes(slot.begin(), slot.begin() + 18),
              (Bytes{0xA1, 0xFE, 0x00, 0x28, 0xFD, 0xFF, 0x04, 0xFD, 0x14, 0xFE, 0x01, 0x2C, 0xFC, 0x21, 0xFE,
                     0x00, 0x28, 0x00}));
    ASSERT_TRUE(setFireParameter(fire.view(), fire.dataBuf, s, FireParameter::YOffset, 9));
    // The Y offset is kept in DataBuf, at gunYOffsetOffset(10), not in the slot.
    EXPECT_EQ(fire.dataBuf[config::gunYOffsetOffset(10)], 9);
    EXPECT_EQ(fireParameter(fire.constView(), fire.dataBuf, s, FireParameter::YOffset), 9);
}

TEST(FireMacros, AMacroWithoutAParameterStepIgnoresItsChanges)
{
    FactoryFire fire;
    const auto slot = fireMacroSlot(fire.view(), 1);
    std::ranges::fill(slot, 0);
    const Bytes steps = {0xA1, 0x33, 0xFE, 0x00, 0x10, 0x21, 0x00}; // 0x33 is no opcode
    std::ranges::copy(steps, slot.begin());
    for (FireParameter parameter :
         {FireParameter::Count, FireParameter::X, FireParameter::Y, FireParameter::Interval}) {
        // The scan stops at the unknown 0x33 before any parameter step, so each get is empty and
        // each set returns false.
        EXPECT_FALSE(fireParameter(fire.constView(), fire.dataBuf, 1, parameter));
        EXPECT_FALSE(setFireParameter(fire.view(), fire.dataBuf, 1, parameter, 5));
    }
    // The failed sets must leave every step byte as written.
    EXPECT_TRUE(std::equal(steps.begin(), steps.end(), slot.begin()));
    // A slot of bytes without any end reads as no steps.
    std::ranges::fill(slot, 0xFD);
    EXPECT_TRUE(fireMacroSteps(fire.constView(), 1).empty());
    EXPECT_FALSE(fireParameter(fire.constView(), fire.dataBuf, 1, FireParameter::Count));
}

TEST(FireMacros, ParameterBoxesCorrectWhatIsTyped)
{
    struct Case
    {
        FireParameter parameter;
        const char* text;
        std::optional<int> value; // nothing: refused
    };
    // Count clamps to 0..255, X and Y to -127..127, the interval to 0..65535 even past the range
    // of int, and offsets to at most 255. Empty text and a lone "-" read as 0. A negative offset,
    // trailing letters or a doubled minus are refused.
    const std::vector<Case> cases = {
        {FireParameter::Count, "300", 255},
        {FireParameter::Count, "-3", 0},
        {FireParameter::Count, "", 0},
        {FireParameter::X, "-200", -127},
        {FireParameter::Y, "128", 127},
        {FireParameter::Y, "-", 0},
        {FireParameter::Interval, "70000", 65535},
        {FireParameter::Interval, "99999999999999999999", 65535},
        {FireParameter::XOffset, "-3", std::nullopt},
        {FireParameter::YOffset, "256", 255},
        {FireParameter::X, "1a", std::nullopt},
        {FireParameter::X, "--1", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = fireParameterValue(c.parameter, c.text);
        // Whether a value comes back must match whether the case expects one before the value
        // itself is compared.
        ASSERT_EQ(value.ok(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(*value, *c.value) << c.text;
        }
    }
}

TEST(FireMacros, GunButtonCodes)
{
    // Only the first six hex digits are compared; keep-left turns gun 6's 05 into 15.
    EXPECT_EQ(config::buttonCodeText(gunButtonCode(6, true, 2, 3, 0x00)).substr(0, 6), "0B1502");
    // The last argument, 0x01, comes out unchanged as the fourth byte; the third byte is 03 for
    // gun 7 and 01 for guns 1 and 5.
    EXPECT_EQ(gunButtonCode(7, false, 2, 3, 0x01), (config::ButtonCode{0x0B, 0x07, 0x03, 0x01}));
    EXPECT_EQ(gunButtonCode(1, true, 2, 3, 0x00), (config::ButtonCode{0x0B, 0x10, 0x01, 0x00}));
    EXPECT_EQ(gunButtonCode(5, false, 2, 3, 0x00), (config::ButtonCode{0x0B, 0x04, 0x01, 0x00}));

    config::DataBuf dataBuf{};
    // Profile 1 is refused and the buffer stays all zeros.
    EXPECT_FALSE(storeGunButtonCode(dataBuf, 1, 4, gunButtonCode(1, true, 2, 3, 0)));
    EXPECT_EQ(dataBuf, config::DataBuf{});
    EXPECT_TRUE(storeGunButtonCode(dataBuf, 2, 4, gunButtonCode(1, true, 2, 3, 0)));
    EXPECT_EQ(config::readCode(dataBuf, config::buttonOffset(2, 4)),
              (config::ButtonCode{0x0B, 0x10, 0x01, 0x00}));
}

// "Macro2" is another fire macro's name and is refused with kMacroExistsMessage; "AKM" is accepted
// and decodes back from the name field.
TEST(FireMacros, RenamingRefusesAnotherFireMacrosName)
{
    FactoryFire fire;
    EXPECT_EQ(renameFireMacro(fire.view(), 1, "Macro2").error().message, kMacroExistsMessage);
    ASSERT_TRUE(renameFireMacro(fire.view(), 1, "AKM"));
    EXPECT_EQ(decodeName(fireNameField(fire.constView(), 1)), "AKM");
}

TEST(GunKeys, CodesFromTheSettingsAndBack)
{
    // Traced: with the offset type, 0x80 plus colour 15 gives 8F and the third byte is 00.
    // Otherwise the start slot fills the low bits, the second flag adds 0x10 (slot 2 becomes 12),
    // and the fourth field becomes the third byte (10 becomes 0A).
    const std::vector<std::pair<GunKeySettings, config::ButtonCode>> cases = {
        {{false, true, 2, 3, 0}, {0x0B, 0x12, 0x03, 0x00}},
        {{false, false, 9, 10, 0}, {0x0B, 0x09, 0x0A, 0x00}},
        {{true, true, 0, 1, 15}, {0x0B, 0x8F, 0x00, 0x00}},
    };
    for (const auto& [settings, code] : cases) {
        EXPECT_EQ(gunKeyCode(settings).value(), code);
        const GunKeySettings back = gunKeySettings(code);
        EXPECT_EQ(back.offsetType, settings.offsetType);
        // Only the field the type uses is compared on the way back: colour with the offset type,
        // start slot without it.
        EXPECT_EQ(settings.offsetType ? back.colour : back.startSlot,
                  settings.offsetType ? settings.colour : settings.startSlot);
    }
    // Numbers from a file that no setting offers select the nearest setting.
    EXPECT_EQ(gunKeySettings({0x0B, 0x1D, 0x00, 0x00}), (GunKeySettings{false, true, 9, 1, 0}));
    // 8C carries colour 12, which reads back as 9.
    EXPECT_EQ(gunKeySettings({0x0B, 0x8C, 0x00, 0x00}).colour, 9);
    // A start slot of 10, a fourth field of 11 and a colour of 12 each give no code.
    for (const GunKeySettings& bad :
         {GunKeySettings{false, true, 10, 1, 0}, GunKeySettings{false, true, 0, 11, 0},
          GunKeySettings{true, true, 0, 1, 12}})
        EXPECT_FALSE(gunKeyCode(bad));
}

TEST(GunKeys, DeletingEntry2Of3KeepsTheFileAt40Bytes)
{
    const tarvik::testing::UniqueFolder unique("tarvik-gunkeys");
    const auto file = unique.path() / "gunkeys" / "Fire Macro.bin";
    // A missing file is no error: an empty list with exists false.
    auto loaded = loadGunKeys(file);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->exists);
    GunKeyList list = loaded->list;
    for (std::uint8_t n = 1; n <= 3; ++n)
        ASSERT_EQ(list.add({0x0B, n, 0x01, 0x00}).value(), n);
    EXPECT_EQ(list.remove(2), 1);
    ASSERT_TRUE(saveGunKeys(list, file));

    const Bytes bytes = readWholeFile(file, 100).value();
    // The file is always 40 bytes, ten 4-byte entries. Entries 1 and 3 close up at the front and
    // the rest is zero.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x0B, 1, 1, 0, 0x0B, 3, 1, 0}));
    EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.end(), [](auto b) { return b == 0; }));
    const auto reread = loadGunKeys(file);
    ASSERT_TRUE(reread && reread->exists);
    EXPECT_EQ(reread->list.size(), 2);
    // Entries are named "Fire Macro" followed by their number.
    EXPECT_EQ(GunKeyList::entryName(2), "Fire Macro2");

    // A short file reads as far as it goes; a full list refuses more.
    GunKeyList short_ = GunKeyList::fromBytes(Bytes{0x0B, 0x10, 0x01});
    EXPECT_EQ(short_.code(1), (config::ButtonCode{0x0B, 0x10, 0x01, 0x00}));
    // Nine more entries make ten; the eleventh add fails.
    for (int i = 2; i <= 10; ++i)
        ASSERT_TRUE(short_.add({0x0B, 0, 1, 0}));
    EXPECT_FALSE(short_.add({0x0B, 0, 1, 0}));
}

TEST(GunKeys, StartUpKeepsADamagedFileAside)
{
    const tarvik::testing::UniqueFolder unique("tarvik-gunkeys-startup");
    const auto folder = unique.path() / "gunkeys";
    const auto file = folder / "Fire Macro.bin";
    // Missing: an empty list, nothing moved.
    auto missing = loadGunKeysAtStartup(file);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->file.exists);
    EXPECT_FALSE(missing->keptAside);

    GunKeyList list;
    ASSERT_TRUE(list.add({0x0B, 0x12, 0x01, 0x00}));
    ASSERT_TRUE(saveGunKeys(list, file));
    auto whole = loadGunKeysAtStartup(file);
    ASSERT_TRUE(whole && whole->file.exists);
    EXPECT_FALSE(whole->keptAside);
    EXPECT_TRUE(std::filesystem::exists(file));

    // Short and long files are damaged: read as far as they go and moved aside, a second one
    // beside the first.
    for (const Bytes& damaged : {Bytes{0x0B, 0x13, 0x02}, Bytes(41, 0x0B)}) {
        ASSERT_TRUE(writeFileAtomically(file, damaged));
        auto loaded = loadGunKeysAtStartup(file);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->file.exists);
        // The short file's first entry has 0x13 as its second byte; the 41 bytes of 0x0B give
        // 0x0B, which is 0x13 - 0x08.
        EXPECT_EQ(loaded->file.list.code(1)[1], 0x13 - (damaged.size() > 3 ? 0x08 : 0));
        ASSERT_TRUE(loaded->keptAside);
        EXPECT_FALSE(std::filesystem::exists(file));
        // The moved-aside file keeps the damaged bytes unchanged.
        EXPECT_EQ(readWholeFile(*loaded->keptAside, 100).value(), damaged);
    }
    // The second damaged file gets the suffix "2" instead of overwriting the first.
    EXPECT_TRUE(std::filesystem::exists(folder / "Fire Macro.bin.damaged"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Fire Macro.bin.damaged2"));
}

} // namespace
} // namespace tarvik::macros
