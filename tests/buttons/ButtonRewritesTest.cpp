/*
 * Exercises the bulk rewrites of a button data buffer. Each rewrite takes the buffer, the
 * ButtonNames shown for it and a language table, and hands back a new buffer together with Writes
 * flags for the sections that changed. Buttons are picked by their shown names, and names() reads
 * the current buffer on each call, so it sees every set(). Bad input fails the call. A click, or
 * an aim-step rewrite that finds no button to act on, returns an empty optional and no new buffer.
 */
#include "buttons/ButtonRewrites.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

namespace tarvik::buttons {
namespace {

using config::DataBuf;
using config::StorageKind;

const skin::LanguageTable& language1() { return skin::LanguageTable::shipped()[0]; }

// Factory image 1 and what the program shows for it.
class FactoryImage : public ::testing::Test
{
protected:
    DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(StorageKind::I2C)[0]);

    DisplayContext context() const
    {
        // These are the count and interval for the three fire keys; codes such as Fire Key1 are
        // named through them.
        return {language1(), {{{3, 60}, {5, 60}, {8, 60}}}, std::nullopt, macros, StorageKind::I2C};
    }
    ButtonNames names() const { return buttonNames(dataBuf, context()); }

    std::string codeAt(const DataBuf& d, int profile, int button) const
    {
        return config::buttonCodeText(config::readCode(d, config::buttonOffset(profile, button)));
    }
    std::string slot(const DataBuf& d, int k) const
    {
        return config::buttonCodeText(config::readCode(d, config::comboKeyOffset(k)));
    }
    void set(int profile, int button, const ButtonCode& code)
    {
        config::writeCode(dataBuf, config::buttonOffset(profile, button), code);
    }

    std::vector<DeviceMacro> macros;
};

TEST_F(FactoryImage, NamesOfTheFactoryButtons)
{
    const ButtonNames shown = names();
    EXPECT_EQ(shown.button(1, 1), "Left Key");
    EXPECT_EQ(shown.button(1, 2), "Backward");
    EXPECT_EQ(shown.button(2, 3), "Fire Key1");
    EXPECT_EQ(shown.button(2, 8), "M416 Fire");
    EXPECT_EQ(shown.button(3, 3), "Fire Key3");
    EXPECT_EQ(shown.comboSlot(2), "LED Mode");
    EXPECT_EQ(shown.comboSlot(4), "Game Mode");
}

TEST_F(FactoryImage, DerivesSwitchesAndComboLists)
{
    // The factory image yields the LED-mode chord on, the middle-press mode switch, and the gun
    // box off.
    const ComboChoices derived = deriveComboChoices(dataBuf, names(), language1(), {});
    EXPECT_EQ(derived, (ComboChoices{true, kPressMiddle, false})); // switches 1 and 2 on

    CodeParameters parameters;
    parameters.comboBits = {0x00, 0x00, 0x40, 0x00, 0x00, 0x10};
    // Zero entries take the bit the image carries for that function: 0x08 for the middle key and
    // 0x02 for backward. The 0x40 and 0x10 passed in come back unchanged, and entries with no bit
    // in the image stay zero.
    const CodeParameters lists = deriveComboParameters(dataBuf, names(), language1(), parameters);
    const std::array<std::uint8_t, kComboFunctionCount> expected = {0x08, 0x02, 0x40, 0x00, 0x00, 0x10};
    EXPECT_EQ(lists.comboBits, expected);

    // A gun button carrying a combo bit on a game-mode slot sets the gun box and the carry-over.
    set(2, 8, {0x0B, 0x12, 0x01, 0x08});
    // The gun button's last byte, 0x08, is a combo bit, and both the gun box and the carry-over
    // are read from it.
    EXPECT_TRUE(deriveComboChoices(dataBuf, names(), language1(), {}).gunFireMode);
    EXPECT_EQ(deriveComboParameters(dataBuf, names(), language1(), parameters).gunCarryOver, 0x08);
    set(2, 8, {0x0B, 0x12, 0x01, 0x00});
    // The result comes from the buffer alone, so the gunFireMode true passed in is dropped once
    // the bit is gone.
    EXPECT_FALSE(deriveComboChoices(dataBuf, names(), language1(), {false, 0, true}).gunFireMode);
}

TEST_F(FactoryImage, MiddleKeySwitchRoundTrip)
{
    set(1, 6, {0x01, 0x04, 0x00, 0x00}); // a second middle key in profile 1
    auto off = applyModeSwitch(dataBuf, names(), language1(), {true, kNoModeSwitch, false}, 0x20);
    ASSERT_TRUE(off);
    dataBuf = off->dataBuf;

    // Switch 2 on profile 1 toggles the middle-press mode switch. Both middle keys get bit 0x08,
    // and slot 4 gets a profile-switch code whose last byte is the 0x20 passed in.
    const auto on = clickComboSwitch(2, 1, dataBuf, names(), language1(), off->choices, 0x20);
    ASSERT_TRUE(on && *on);
    const ComboRewrite& enabled = **on;
    EXPECT_EQ(enabled.choices.modeSwitch, kPressMiddle);
    EXPECT_EQ(codeAt(enabled.dataBuf, 1, 6), "01040008");
    EXPECT_EQ(codeAt(enabled.dataBuf, 1, 7), "01040008");
    EXPECT_EQ(slot(enabled.dataBuf, 4), "07D1F020");
    // Unlike a plain combo-slot assignment, the first Writes flag is set here as well.
    EXPECT_EQ(enabled.writes, (Writes{true, true, false}));

    const auto again = clickComboSwitch(2, 1, enabled.dataBuf, names(), language1(), enabled.choices, 0x20);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->choices.modeSwitch, kNoModeSwitch);
    EXPECT_EQ(codeAt((*again)->dataBuf, 1, 6), "01040000");
    EXPECT_EQ(codeAt((*again)->dataBuf, 1, 7), "01040000");
    EXPECT_EQ(slot((*again)->dataBuf, 4), "00000000");
    // The LED-mode chord stays as it was.
    EXPECT_EQ(slot((*again)->dataBuf, 2), "0E000000");
    EXPECT_EQ(codeAt((*again)->dataBuf, 1, 2), "01080002");
}

TEST_F(FactoryImage, ChordSwitchesExcludeEachOther)
{
    const ComboChoices factory{true, kPressMiddle, false};
    // Back + right mode switch while the LED-mode chord is on.
    const auto mode = clickComboSwitch(6, 1, dataBuf, names(), language1(), factory, 0x20);
    ASSERT_TRUE(mode && *mode);
    EXPECT_EQ((*mode)->choices, (ComboChoices{false, kBackAndRight, false}));
    EXPECT_EQ(slot((*mode)->dataBuf, 2), "07D1F020");
    EXPECT_EQ(slot((*mode)->dataBuf, 4), "00000000");
    EXPECT_EQ(codeAt((*mode)->dataBuf, 1, 2), "01080002");
    EXPECT_EQ(codeAt((*mode)->dataBuf, 1, 7), "01040000");

    // The LED-mode chord back on ends the back + right mode switch.
    const auto led = clickComboSwitch(1, 1, (*mode)->dataBuf, names(), language1(), (*mode)->choices, 0x20);
    ASSERT_TRUE(led && *led);
    EXPECT_EQ((*led)->choices, (ComboChoices{true, kNoModeSwitch, false}));
    EXPECT_EQ(slot((*led)->dataBuf, 2), "0E000000");
    EXPECT_EQ(codeAt((*led)->dataBuf, 3, 2), "01080002");

    // Forward + right: forward gets the bit; the LED-mode chord ends, so backward loses its bit.
    const auto forward = clickComboSwitch(7, 3, dataBuf, names(), language1(), factory, 0x33);
    ASSERT_TRUE(forward && *forward);
    EXPECT_EQ(codeAt((*forward)->dataBuf, 3, 5), "01100002");
    EXPECT_EQ(codeAt((*forward)->dataBuf, 3, 2), "01080000");
    EXPECT_EQ(slot((*forward)->dataBuf, 2), "07D1F033");
}

TEST_F(FactoryImage, SwitchWithoutItsTriggerDoesNothing)
{
    const ComboChoices factory{true, kPressMiddle, false};
    // Each pair is a switch and a profile that lacks that switch's trigger button, so the click
    // succeeds but rewrites nothing.
    const std::pair<int, int> cases[] = {{3, 1}, {3, 2}, {8, 1}, {8, 3}, {7, 2}};
    for (const auto& [switchNumber, profile] : cases) {
        const auto click =
            clickComboSwitch(switchNumber, profile, dataBuf, names(), language1(), factory, 0x20);
        ASSERT_TRUE(click) << switchNumber;
        EXPECT_FALSE(*click) << switchNumber << " on profile " << profile;
    }
    // Switch 9, profile 4 and mode switch 7 fail outright.
    EXPECT_FALSE(clickComboSwitch(9, 1, dataBuf, names(), language1(), factory, 0x20));
    EXPECT_FALSE(clickComboSwitch(2, 4, dataBuf, names(), language1(), factory, 0x20));
    EXPECT_FALSE(applyModeSwitch(dataBuf, names(), language1(), {false, 7, false}, 0x20));
}

TEST_F(FactoryImage, GunButtonsFollowTheGunBox)
{
    // A code listed in the fire-macro file is named from that list, which makes it count as a gun
    // button.
    const ButtonCode fileCodes[] = {{0x0B, 0x00, 0x01, 0x00}};
    set(3, 12, {0x0B, 0x00, 0x01, 0x00}); // listed in "Fire Macro.bin" as "Fire Macro1"
    DisplayContext withFile = context();
    withFile.fireMacroFile = std::span<const ButtonCode>(fileCodes);
    const ButtonNames shown = buttonNames(dataBuf, withFile);
    ASSERT_EQ(shown.button(3, 12), "Fire Macro1");

    // Switch 8 turns the gun box on, and gun buttons take the active mode switch's bit: 0x08 for
    // middle press.
    const auto toggled =
        clickComboSwitch(8, 2, dataBuf, shown, language1(), {true, kPressMiddle, false}, 0x20);
    ASSERT_TRUE(toggled && *toggled);
    EXPECT_TRUE((*toggled)->choices.gunFireMode);
    EXPECT_EQ(codeAt((*toggled)->dataBuf, 2, 8), "0B120108");
    EXPECT_EQ(codeAt((*toggled)->dataBuf, 3, 12), "0B000100"); // switch 8 serves profile 2 only

    // With the gun box on, the back-and-right chord gives each gun button the backward bit 0x02,
    // including profile 3's.
    const auto chord = applyModeSwitch(dataBuf, shown, language1(), {false, kBackAndRight, true}, 0x20);
    ASSERT_TRUE(chord);
    EXPECT_EQ(codeAt(chord->dataBuf, 2, 8), "0B120102");
    EXPECT_EQ(codeAt(chord->dataBuf, 3, 12), "0B000102");

    const auto boxOff = applyGunFireMode(chord->dataBuf, shown, language1(), {false, kBackAndRight, false});
    ASSERT_TRUE(boxOff);
    EXPECT_EQ(codeAt(boxOff->dataBuf, 2, 8), "0B120100");
    EXPECT_EQ(codeAt(boxOff->dataBuf, 3, 12), "0B000100");
}

TEST_F(FactoryImage, ComboBitListsRewriteTheirFunctions)
{
    // Each list entry lands in the last byte of its function's buttons: 0x10 on the middle key,
    // 0x80 on forward, and 0x02 and 0x04 on the two 09 codes. The last argument, 0x40, goes to the
    // gun button, and the left key takes nothing.
    const auto applied =
        applyComboBits(dataBuf, names(), language1(), {0x10, 0x00, 0x80, 0x01, 0x02, 0x04}, 0x40);
    ASSERT_TRUE(applied);
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 7), "01040010");
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 2), "01080000");
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 5), "01100080");
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 8), "09010002");
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 3), "09020004");
    EXPECT_EQ(codeAt(applied->dataBuf, 2, 8), "0B120140");
    EXPECT_EQ(codeAt(applied->dataBuf, 1, 1), "01010000");
    EXPECT_EQ(applied->writes, (Writes{false, true, false}));
    EXPECT_FALSE(applyComboBits(dataBuf, names(), language1(), {0x03, 0, 0, 0, 0, 0}, 0));
}

TEST_F(FactoryImage, ProfileSwitchRewrite)
{
    set(1, 9, {0x07, 0x81, 0x00, 0x00});
    set(3, 1, {0x07, 0x80, 0x00, 0x00});
    set(2, 12, {0x07, 0x00, 0x00, 0x00});
    const ProfileSwitchSettings settings{{3, 10, 0}, true, false, true, 0x20};

    // The switches to profile 2 (0781) and profile 1 (0780) gain the flags, the target's colour
    // and the offset. 07000000 is not rewritten.
    const auto all = rewriteProfileSwitches(dataBuf, names(), language1(), settings);
    ASSERT_TRUE(all);
    EXPECT_EQ(codeAt(all->dataBuf, 1, 9), "07D1F020");
    EXPECT_EQ(codeAt(all->dataBuf, 3, 1), "07D03020");
    EXPECT_EQ(codeAt(all->dataBuf, 2, 12), "07000000");
    EXPECT_EQ(slot(all->dataBuf, 4), "07D1F020"); // combo slots are left alone
    EXPECT_EQ(all->writes, (Writes{false, true, false}));

    // A colour change of profile 2 rewrites only the switches to profile 2.
    const auto colour =
        rewriteProfileSwitches(dataBuf, names(), language1(), {{3, 10, 0}, false, false, false, 0x20}, 2);
    ASSERT_TRUE(colour);
    // Only the switch to profile 2 changes. With all flags false, byte 1 stays 0x81, but the
    // colour and offset are still written.
    EXPECT_EQ(codeAt(colour->dataBuf, 1, 9), "0781F020");
    EXPECT_EQ(codeAt(colour->dataBuf, 3, 1), "07800000");

    EXPECT_FALSE(
        rewriteProfileSwitches(dataBuf, names(), language1(), {{3, 10, 0}, false, false, false, 0x1000}));
    EXPECT_FALSE(rewriteProfileSwitches(dataBuf, names(), language1(), settings, 4));
}

TEST_F(FactoryImage, FireKeyRewrite)
{
    // Fire Key1 takes count 3, interval 100 and the flag. Fire Key3 takes count 2, so byte 1 is
    // 0x10 plus 1, giving 0x11.
    const auto rewritten =
        rewriteFireKeys(dataBuf, names(), language1(), {{{3, 100, true}, {5, 60, false}, {2, 4094, false}}});
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(codeAt(rewritten->dataBuf, 2, 3), "06920064"); // "Fire Key1"
    EXPECT_EQ(codeAt(rewritten->dataBuf, 3, 3), "06110FFE"); // "Fire Key3"
    // The stored rapid-fire settings change as well, and the third Writes flag is set.
    EXPECT_EQ(config::rapidFire(rewritten->dataBuf, 1), (config::RapidFire{3, 100}));
    EXPECT_EQ(config::rapidFire(rewritten->dataBuf, 3), (config::RapidFire{2, 4094}));
    EXPECT_EQ(rewritten->writes, (Writes{false, true, true}));
    EXPECT_FALSE(rewriteFireKeys(dataBuf, names(), language1(), {{{0, 100}, {5, 60}, {8, 60}}}));
}

TEST_F(FactoryImage, AimStep)
{
    set(3, 10, {0x05, 0x00, 0x00, 0x00});
    // Step 5 is written as 0x04 into every AIM button, here the ones in profiles 2 and 3.
    const auto rewritten = rewriteAimStep(dataBuf, names(), language1(), 5);
    ASSERT_TRUE(rewritten && *rewritten);
    EXPECT_EQ(codeAt((*rewritten)->dataBuf, 2, 5), "05040000");
    EXPECT_EQ(codeAt((*rewritten)->dataBuf, 3, 10), "05040000");
    EXPECT_FALSE(rewriteAimStep(dataBuf, names(), language1(), 13));

    // aimStepShown reads the stored byte back plus one. A profile without an AIM button shows 1,
    // and a byte of 0xFF shows nothing.
    EXPECT_EQ(aimStepShown((*rewritten)->dataBuf, names(), language1(), 3), 5);
    EXPECT_EQ(aimStepShown(dataBuf, names(), language1(), 2), 3); // factory 05020000
    EXPECT_EQ(aimStepShown(dataBuf, names(), language1(), 1), 1); // no AIM button
    set(3, 10, {0x05, 0xFF, 0x00, 0x00});
    EXPECT_EQ(aimStepShown(dataBuf, names(), language1(), 3), std::nullopt);

    set(2, 5, {0x01, 0x02, 0x00, 0x00});
    set(3, 10, {0x00, 0x00, 0x00, 0x00});
    // With no AIM button left, the rewrite succeeds but returns no change.
    const auto none = rewriteAimStep(dataBuf, names(), language1(), 5);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST_F(FactoryImage, MissingLanguageTextsMatchNoButton)
{
    // With an empty table no shown name matches any function, so nothing is rewritten.
    const skin::LanguageTable empty;
    const ButtonNames blank = buttonNames(dataBuf, {empty, {}, std::nullopt, {}, StorageKind::I2C});
    const auto aim = rewriteAimStep(dataBuf, blank, empty, 4);
    ASSERT_TRUE(aim);
    EXPECT_FALSE(*aim);
    const auto switches = rewriteProfileSwitches(dataBuf, blank, empty, {});
    ASSERT_TRUE(switches);
    EXPECT_EQ(switches->dataBuf, dataBuf);
}

TEST_F(FactoryImage, MacroButtonsFollowTheirMacrosByCode)
{
    set(1, 6, {0x10, 0x02, 0x28, 0x00});
    set(2, 1, {0x10, 0x02, 0x00, 0x00});
    set(3, 9, {0x10, 0x02, 0x46, 0x00});
    set(3, 10, {0x06, 0x02, 0x00, 0x00}); // another class with a macro's address bytes
    // "Alpha" at 0200 (40 bytes) deleted: the others move down.
    const MacroMove moves[] = {{0x0200, std::nullopt}, {0x0228, 0x0200}, {0x0246, 0x021E}};
    // Macro codes keep the address in bytes 1 and 2, high byte first. A moved address is
    // rewritten, and a button on the deleted macro becomes 01010000. The class-06 code with the
    // same bytes is left alone.
    const Rewrite rebound = followMacroMoves(dataBuf, moves);
    EXPECT_EQ(codeAt(rebound.dataBuf, 1, 6), "10020000");
    EXPECT_EQ(codeAt(rebound.dataBuf, 3, 9), "10021E00");
    EXPECT_EQ(codeAt(rebound.dataBuf, 2, 1), "01010000");
    EXPECT_EQ(codeAt(rebound.dataBuf, 3, 10), "06020000");
    EXPECT_EQ(codeAt(rebound.dataBuf, 1, 1), "01010000");
    EXPECT_EQ(rebound.writes, (Writes{false, true, false}));
}

} // namespace
} // namespace tarvik::buttons
