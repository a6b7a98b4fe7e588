/*
 * Tests the engineer page's raw-settings helpers without a window. Option lists map combo items to
 * bit fields of one data-buffer byte, and byte registers sit at offsets 9 to 41. Further helpers
 * cover the USB vendor and product ids, the USB product string and the identity numbers. Each
 * change helper takes a buffer and returns a changed buffer together with the register writes that
 * would send it. The tests check that only the intended bytes and bits differ from the input.
 */
#include "engineer/RawSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik::engineer {
namespace {

// Fills byte i with i*37+11 cut to eight bits (byte 0 is 11, byte 1 is 48, byte 7 is 270 - 256 =
// 14), so neighbouring bytes differ and a write that spills into a neighbour shows up.
config::DataBuf patterned()
{
    config::DataBuf dataBuf{};
    for (std::size_t i = 0; i < dataBuf.size(); ++i)
        dataBuf[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return dataBuf;
}

// Every item of every list stores its value in the list's bits only, sends that one byte and is
// shown again as the same item; every value the bits can hold shows an item of the same text.
TEST(RawSettings, EveryOptionItemRoundTripsThroughItsBits)
{
    const config::DataBuf before = patterned();
    for (const OptionList& list : optionLists()) {
        const config::ChoiceField& field = list.field();
        // The field's bits in its byte: with 4 values at shift 6 this is 3 << 6 = 0xC0.
        const unsigned mask = (field.valueCount() - 1) << field.shift;
        for (int item = 0; item < list.itemCount; ++item) {
            const auto change = chooseOption(before, list, item);
            // A valid item must always give a change; a missing one stops this list, since the
            // rest would dereference it.
            ASSERT_TRUE(change) << list.control;
            EXPECT_EQ(optionItem(list, change->dataBuf), item) << list.control << " item " << item;
            // Every byte other than the field's byte must match the patterned input exactly.
            for (std::size_t i = 0; i < before.size(); ++i) {
                if (i != field.offset) {
                    ASSERT_EQ(change->dataBuf[i], before[i]) << list.control;
                }
            }
            // ~mask is an unsigned with its high bits set, so & 0xFF keeps the comparison to the
            // eight bits of the byte: the bits outside the field must stay as they were.
            EXPECT_EQ(change->dataBuf[field.offset] & ~mask & 0xFF, before[field.offset] & ~mask & 0xFF);
            // Exactly one chunk is sent, at the field's offset, holding just the new byte.
            EXPECT_EQ(change->writes, (RegisterWrites{{field.offset, {change->dataBuf[field.offset]}}}))
                << list.control;
        }
        // The other direction: every raw value the bits can hold maps to an item, and several
        // values may share one item (0x00 and 0x10 of cb_CPIIndication both show "No Indication").
        for (unsigned value = 0; value < field.valueCount(); ++value) {
            config::DataBuf dataBuf{};
            ASSERT_TRUE(config::writeChoice(dataBuf, field, value));
            EXPECT_EQ(list.itemText(optionItem(list, dataBuf)), field.valueTexts[value])
                << list.control << " value " << value;
        }
        // An item index one past the end, or negative, gives no change at all.
        EXPECT_FALSE(chooseOption(before, list, list.itemCount)) << list.control;
        EXPECT_FALSE(chooseOption(before, list, -1)) << list.control;
    }
}

TEST(RawSettings, OptionListsShowTheImagesBitsAsTheirItems)
{
    struct Case
    {
        const char* list;
        std::uint8_t offset;
        std::uint8_t byte;
        int item;
        const char* text;
    };
    // Items need not follow the bit values: for cb_CPISet, 0x0C is item 0 and 0x00 is item 3, and
    // cb_CPIPrescaleSel runs backwards the same way. Texts are compared as the lists hold them,
    // trailing space of "Fade " included.
    const Case cases[] = {
        {"cb_ICType", 4, 0x40, 1, "Type A"},
        {"cb_ICType", 4, 0xC0, 3, "Type C/B"},
        {"cb_SensorEnhance", 4, 0x08, 1, "Enable"},
        {"cb_Package", 5, 0x80, 1, "RGB LED"},
        {"cb_CPIIndication", 5, 0x00, 0, "No Indication"},
        {"cb_CPIIndication", 5, 0x10, 0, "No Indication"},
        {"cb_CPIIndication", 5, 0x20, 1, "Fade "},
        {"cb_CPISet", 5, 0x0C, 0, "800,1200,1600,2400"},
        {"cb_CPISet", 5, 0x00, 3, "400,800,1600,2400"},
        {"cb_CPILevel", 5, 0x01, 1, "4th"},
        {"cb_SensorRotation", 6, 0xC0, 3, "0 °"},
        {"cb_CPIPrescaleSel", 6, 0x30, 0, "1.00x"},
        {"cb_CPIPrescaleSel", 6, 0x10, 1, "1.12x"},
        {"cb_CPIPrescaleSel", 6, 0x00, 3, "1.33x"},
        {"cb_FireKeyFreq", 6, 0x08, 2, "4Hz"},
        {"cb_FireKeyCount", 6, 0x03, 3, "2 times"},
        {"cb_LEDCtrl0", 7, 0x80, 1, "drive high"},
        {"cb_LEDCtrl1", 7, 0x40, 1, "low active"},
        {"cb_LEDModeFuse", 7, 0x30, 3, "4/2(28s Sync LED)"},
        {"cb_ComboKeyTime", 7, 0x08, 1, "3s"},
        {"cb_USBCDR", 7, 0x04, 1, "CDR1"},
        {"cb_SensorSleep", 7, 0x02, 1, "Disable"},
        {"cb_LEDPower", 7, 0x01, 1, "open drain"},
        {"cb_EFTrelyNAK", 8, 0x08, 1, "Enable"},
        {"cb_EFTrelug", 8, 0x04, 1, "Enable"},
        {"cb_KeepProfileInfo", 8, 0x02, 1, "Enable"},
        {"cb_ProfileLEDFlash", 8, 0x01, 1, "Enable"},
    };
    for (const Case& c : cases) {
        const OptionList* list = findOptionList(c.list);
        ASSERT_NE(list, nullptr) << c.list;
        // A zero buffer with only the case's byte set, so no other field can influence the item
        // shown.
        config::DataBuf dataBuf{};
        dataBuf[c.offset] = c.byte;
        EXPECT_EQ(optionItem(*list, dataBuf), c.item) << c.list;
        EXPECT_EQ(list->itemText(c.item), c.text) << c.list;
    }
    // Choosing "No Indication" stores 1, and the other bits of byte 5 stay.
    config::DataBuf dataBuf{};
    dataBuf[5] = 0x8F;
    // 0x8F has bits 5 and 4 clear, so storing 1 in that field gives 0x8F | 0x10 = 0x9F.
    EXPECT_EQ(chooseOption(dataBuf, *findOptionList("cb_CPIIndication"), 0)->dataBuf[5], 0x9F);
}

TEST(RawSettings, OptionListsCoverTheOptionBitsOnce)
{
    std::set<std::string_view> controls;
    for (const OptionList& list : optionLists()) {
        // insert().second is false for a control already seen, so two lists naming the same
        // control fail here.
        EXPECT_TRUE(controls.insert(list.control).second) << list.control;
        // Every list must be backed by a field in the config's option table.
        EXPECT_NE(config::findOptionField(list.control), nullptr) << list.control;
    }
    // The report rate is the CPI page's list; every other option field has its list here.
    for (const config::ChoiceField& field : config::optionFields())
        EXPECT_EQ(controls.contains(field.control), field.control != "cb_RepRate") << field.control;
}

TEST(RawSettings, NamesAndItemsAreFoundAsTyped)
{
    // Lookup ignores case and accepts the name with or without "cb_"; the prefix alone and the
    // empty string find nothing.
    EXPECT_EQ(findOptionList("cb_ICType")->control, "cb_ICType");
    EXPECT_EQ(findOptionList("ictype")->control, "cb_ICType");
    EXPECT_EQ(findOptionList("CPISET")->control, "cb_CPISet");
    EXPECT_EQ(findOptionList("cb_RepRate"), nullptr);
    EXPECT_EQ(findOptionList("cb_"), nullptr);
    EXPECT_EQ(findOptionList(""), nullptr);

    const OptionList& indication = *findOptionList("cb_CPIIndication");
    // Items are matched by their text ignoring case, or by a decimal index; an index past the
    // list, an unknown text or an empty text gives nullopt.
    EXPECT_EQ(findOptionItem(indication, "fade"), 1);
    EXPECT_EQ(findOptionItem(indication, "Flash"), 2);
    EXPECT_EQ(findOptionItem(indication, "2"), 2);
    EXPECT_EQ(findOptionItem(indication, "3"), std::nullopt);
    EXPECT_EQ(findOptionItem(indication, "Blink"), std::nullopt);
    EXPECT_EQ(findOptionItem(indication, ""), std::nullopt);
    const OptionList& icType = *findOptionList("cb_ICType");
    EXPECT_EQ(findOptionItem(icType, "type a"), 0); // the first of two equal items
    EXPECT_EQ(findOptionItem(icType, "1"), 1);      // the second one by number
    EXPECT_EQ(findOptionItem(*findOptionList("cb_CPISet"), "1000,2400,3200,6000"), 2);

    // Byte registers are found the same way, without "edt_" or with a differently cased name.
    // edt_VID is not among them, since the USB ids have their own helper.
    EXPECT_EQ(findByteRegister("edt_Avg_lb_lq")->offset, 9);
    EXPECT_EQ(findByteRegister("misc_g8corbit")->offset, 39);
    EXPECT_EQ(findByteRegister("LEDInit1")->offset, 41);
    EXPECT_EQ(findByteRegister("edt_VID"), nullptr);
}

TEST(RawSettings, ByteRegistersFollowEachOtherFromNineToFortyOne)
{
    const auto registers = byteRegisters();
    // 33 registers at consecutive offsets: 9 + 32 = 41 for the last one.
    ASSERT_EQ(registers.size(), 33u);
    for (std::size_t i = 0; i < registers.size(); ++i)
        EXPECT_EQ(registers[i].offset, 9 + i) << registers[i].control;
    EXPECT_EQ(registers.front().caption, "Avg_lb_lq:");
    EXPECT_EQ(registers[30].caption, "Misc_G8CorBit:");
    EXPECT_EQ(registers.back().caption, "LED Init1:");
}

TEST(RawSettings, ByteRegisterAboveTwoFiftyFiveIsSentAsFF)
{
    const config::DataBuf before = patterned();
    // kLedInit0Offset is byte 40; 0x1234 does not fit a byte, so the value is clamped to 0xFF and
    // corrected is set.
    const ByteChange big = setByteRegister(before, kLedInit0Offset, 0x1234);
    EXPECT_TRUE(big.corrected);
    EXPECT_EQ(big.change.writes, (RegisterWrites{{40, {0xFF}}}));
    EXPECT_EQ(big.change.dataBuf[40], 0xFF);

    const ByteChange plain = setByteRegister(before, 9, 0x3C);
    EXPECT_FALSE(plain.corrected);
    EXPECT_EQ(plain.change.writes, (RegisterWrites{{9, {0x3C}}}));
    // Only byte 9 may differ from the patterned input.
    config::DataBuf expected = before;
    expected[9] = 0x3C;
    EXPECT_EQ(plain.change.dataBuf, expected);
}

TEST(RawSettings, UsbIdGoesOnlyWithFourDigitsHighByteFirst)
{
    const config::DataBuf before = patterned();
    // Exactly four hex digits are required: three, five, or a non-hex 'G' give no change.
    EXPECT_FALSE(setUsbId(before, UsbId::Vendor, "ABC"));
    EXPECT_FALSE(setUsbId(before, UsbId::Vendor, "ABCDE"));
    EXPECT_FALSE(setUsbId(before, UsbId::Product, "12G4"));
    // The vendor id goes to offsets 0-1 and the product id to 2-3, high byte first. Lower-case
    // input is accepted and shown back in upper case.
    const auto vendor = setUsbId(before, UsbId::Vendor, "ABCD");
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->writes, (RegisterWrites{{0, {0xAB, 0xCD}}}));
    EXPECT_EQ(usbIdText(vendor->dataBuf, UsbId::Vendor), "ABCD");
    const auto product = setUsbId(before, UsbId::Product, "00fe");
    ASSERT_TRUE(product);
    EXPECT_EQ(product->writes, (RegisterWrites{{2, {0x00, 0xFE}}}));
    EXPECT_EQ(usbIdText(product->dataBuf, UsbId::Product), "00FE");
}

TEST(RawSettings, UsbStringZeroFillsAndGoesInSixWrites)
{
    const config::DataBuf before = patterned();
    // The string field is bytes 111 to 126 (16 bytes), sent in chunks of three: 5 * 3 + 1 = 16
    // bytes make six writes. The unused tail is zero-filled so no old characters remain.
    const RawChange game = setUsbString(before, "GameMouse");
    EXPECT_EQ(game.writes, (RegisterWrites{{111, {'G', 'a', 'm'}},
                                           {114, {'e', 'M', 'o'}},
                                           {117, {'u', 's', 'e'}},
                                           {120, {0, 0, 0}},
                                           {123, {0, 0, 0}},
                                           {126, {0}}}));
    EXPECT_EQ(config::productString(game.dataBuf), "GameMouse");
    // The bytes just before and after the field are untouched.
    EXPECT_EQ(game.dataBuf[110], before[110]);
    EXPECT_EQ(game.dataBuf[127], before[127]);

    // Sixteen characters fill the field with no terminating zero; more are cut.
    const RawChange full = setUsbString(before, "ABCDEFGHIJKLMNOPQ");
    // Seventeen characters are cut to sixteen, so the last one-byte chunk at 126 holds 'P'.
    EXPECT_EQ(full.writes.back(), (config::RegisterChunk{126, {'P'}}));
    EXPECT_EQ(config::productString(full.dataBuf), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(full.dataBuf[127], before[127]);
}

TEST(RawSettings, IdentityNumbersAboveTwoFiftyFiveBecomeTwoFiftyFive)
{
    const config::DataBuf before = patterned();
    StagedExtended staged{};
    // 0x33 in every staged byte makes any entry the change should leave visible.
    staged.fill(0x33);
    // 300 does not fit a byte and is clamped to 255, while 7 passes unchanged. The two numbers go
    // into staged entries 0 and 1 and into their data-buffer offsets, with byte 341 unchanged.
    const IdentityChange change = setIdentityNumbers(before, staged, 300, 7);
    EXPECT_EQ(change.vendor, 255);
    EXPECT_EQ(change.product, 7);
    StagedExtended expected = staged;
    expected[0] = 255;
    expected[1] = 7;
    EXPECT_EQ(change.staged, expected);
    EXPECT_EQ(change.dataBuf[config::kVendorNumberOffset], 255);
    EXPECT_EQ(change.dataBuf[config::kProductNumberOffset], 7);
    EXPECT_EQ(change.dataBuf[341], before[341]);
}

} // namespace
} // namespace tarvik::engineer
