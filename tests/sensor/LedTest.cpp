/*
 * Tests the lighting logic, which works on a held DataBuf and the LedControls on screen. Most
 * functions return a change holding the new controls, the register writes (address and bytes) to
 * send, and, where it applies, an updated DataBuf or a profile-write flag; std::nullopt comes back
 * for some out-of-range inputs. showLed goes the other way and builds the controls from a DataBuf.
 * The mask of offered modes sits in byte 42, the composed mode byte in 165, the step time in 56
 * and the profile with its colour in 164. TLDefaultParameter joins a type's defaults with the
 * pieces split from a held image.
 */
#include "sensor/Led.h"
#include "sensor/LedDefaults.h"

#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "config/MacroName.h"
#include "skin/language/LanguageTable.h"

#include <gtest/gtest.h>

namespace tarvik::sensor {
namespace {

using config::StorageKind;
using Writes = std::vector<RegisterChunk>;

// Language table 0 supplies the names for the display context and for the switch rewrites.
const skin::LanguageTable& language1() { return skin::LanguageTable::shipped()[0]; }

// All six boxes are ticked; every other control keeps its default.
LedControls allTicked(LedType type)
{
    LedControls controls;
    controls.type = type;
    controls.ticked.fill(true);
    return controls;
}

// Factory image 1 and what the lighting controls show for it.
class LedFixture : public ::testing::Test
{
protected:
    // Each test gets a fresh copy of the first default I2C image.
    DataBuf dataBuf = config::dataBufOf(config::LoadDefaultImages(StorageKind::I2C)[0]);

    buttons::DisplayContext context() const
    {
        return {language1(), {{{2, 60}, {4, 120}, {8, 200}}}, std::nullopt, {}, StorageKind::I2C};
    }
    buttons::ButtonNames names() const { return buttons::buttonNames(dataBuf, context()); }
    // Reads the four-byte code at a button's slot and formats it as hex text such as "0781F020".
    std::string codeAt(const DataBuf& d, int profile, int button) const
    {
        return config::buttonCodeText(config::readCode(d, config::buttonOffset(profile, button)));
    }
    // Writes straight into the fixture's dataBuf, so the functions under test see the code as
    // already held.
    void set(int profile, int button, const buttons::ButtonCode& code)
    {
        config::writeCode(dataBuf, config::buttonOffset(profile, button), code);
    }
};

TEST(LedModes, ComposedByteOfTypeCountAndMode)
{
    struct Case
    {
        LedType type;
        int ledCount;
        int item;
        std::uint8_t byte;
    };
    // The low nibble is the mode code. The high nibble is 0 for RGB, 4 for Sync, and 0x8 | (count
    // − 1) for NT: 8 LEDs with Fixed (code 4) gives 0xF4. NT item 3 is code 4 because NT has no
    // mode 3.
    const Case cases[] = {
        {LedType::NT, 8, 3, 0xF4},   // 8 LEDs, "Fixed"
        {LedType::NT, 3, 4, 0xA5},   // 3 LEDs, "CPI Breath"
        {LedType::Sync, 1, 1, 0x41}, // "Sync Breath"
        {LedType::RGB, 1, 5, 0x05},  // "CPI Breath"
    };
    for (const Case& c : cases) {
        LedControls controls = allTicked(c.type);
        controls.ledCount = c.ledCount;
        const auto change = chooseModeItem({}, controls, c.item);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->writes, (Writes{{165, {c.byte}}})) << int(c.byte);
        EXPECT_EQ(change->controls.modeCode, ledModes(c.type)[static_cast<std::size_t>(c.item)].code);
    }
}

TEST(LedModes, ModeListAndButtonsFollowTypeAndMask)
{
    LedControls controls = allTicked(LedType::NT);
    controls.ticked[1] = false;
    const auto list = modeList(controls);
    ASSERT_EQ(list.size(), 5u);
    // With box 1 unticked, "Random" stays in the list but is marked false.
    EXPECT_EQ(list[1], (ModeEntry{1, 29, false})); // "Random", reads "------"
    EXPECT_EQ(list[3], (ModeEntry{4, 31, true}));  // "Fixed" is code 4
    // "NT" never shows button 4 (code 3); a box left unticked hides its button.
    const bool expected[] = {true, false, true, false, true, true};
    // NT item k is not code k: code 3 is never offered, and code 1 is hidden here by its box.
    for (int code = 0; code < kModeCodeCount; ++code)
        EXPECT_EQ(modeOffered(controls, code), expected[code]) << code;
    EXPECT_EQ(modeList(allTicked(LedType::Sync)).size(), 3u);
    EXPECT_FALSE(modeOffered(allTicked(LedType::Sync), 3));

    // A "------" entry sends nothing.
    const auto dashed = chooseModeItem({}, controls, 1);
    ASSERT_TRUE(dashed);
    EXPECT_TRUE(dashed->writes.empty());
}

TEST(LedModes, UntickingTheModeInEffectMovesToTheFirstOffered)
{
    LedControls controls = allTicked(LedType::RGB);
    controls.ticked[0] = false; // "Off" not offered
    controls.modeItem = 3;      // "Fixed"
    // Box 3 holds the mode in effect. With box 0 unticked, the first offered mode is code 1, so
    // the mask 0x36 (bits 0 and 3 clear) is written first, then 0x01 to the mode byte.
    auto change = tickMode({}, controls, 3, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->writes, (Writes{{42, {0x36}}, {165, {0x01}}}));
    EXPECT_EQ(change->dataBuf[42], 0x36);
    EXPECT_EQ(change->controls.modeItem, 1);

    // Unticking another mode keeps the choice and sends only the mask.
    change = tickMode({}, change->controls, 5, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->writes, (Writes{{42, {0x16}}}));

    // With every box unticked nothing is chosen and byte 165 is not sent.
    LedControls one = allTicked(LedType::Sync);
    one.ticked = {true, false, false, false, false, false};
    one.modeItem = 0;
    // Sync with only box 0 ticked: unticking it leaves mask 0x00 and no chosen mode, so byte 165
    // is not written.
    change = tickMode({}, one, 0, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->writes, (Writes{{42, {0x00}}}));
    EXPECT_FALSE(change->controls.modeItem);
}

TEST(LedModes, TypeChangeSendsMaskAndModeThenAsksForTheDefaults)
{
    // From "Sync" (boxes 3 to 5 unticked) to "RGB": mask of the six boxes, "CPI Breath".
    LedControls sync = allTicked(LedType::Sync);
    sync.ticked = {true, true, true, false, false, false};
    sync.modeItem = 2;
    LedChange change = changeLedType({}, sync, LedType::RGB);
    EXPECT_EQ(change.writes, (Writes{{42, {0x07}}, {165, {0x05}}}));
    // runDefaults asks the caller to write the new type's defaults next; the CLI type test shows
    // those later writes.
    EXPECT_TRUE(change.runDefaults);
    EXPECT_EQ(change.controls.type, LedType::RGB);

    // To "NT" with 8 LEDs: the hidden box 3 is unticked, "Fixed" is chosen.
    LedControls rgb = allTicked(LedType::RGB);
    rgb.modeItem = 4;
    rgb.ledCount = 8;
    change = changeLedType({}, rgb, LedType::NT);
    // 0x37 clears bit 3 because NT never offers code 3. Fixed with 8 LEDs gives 0xF4.
    EXPECT_EQ(change.writes, (Writes{{42, {0x37}}, {165, {0xF4}}}));
    EXPECT_FALSE(change.controls.ticked[3]);

    // To "Sync" from "Blend": the old entry is not in the shorter list, so only the new mode is sent.
    change = changeLedType({}, rgb, LedType::Sync);
    EXPECT_EQ(change.writes, (Writes{{42, {0x07}}, {165, {0x42}}}));
    EXPECT_EQ(ledTypeSettings(LedType::RGB).packageItem, 1);
    EXPECT_FALSE(ledTypeSettings(LedType::Sync).coloursShown);
    EXPECT_TRUE(ledTypeSettings(LedType::NT).ledCountShown);
}

TEST(LedModes, PageButtonSendsTheCodeIntoTheHeldByte)
{
    DataBuf d{};
    d[165] = 0xF5; // "NT", 8 LEDs
    // Button 5 means code 4, since buttons are code + 1. The LED-count nibble F comes from the
    // held 0xF5. The returned DataBuf is left as read.
    const auto change = chooseModeButton(d, allTicked(LedType::NT), 5);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->writes, (Writes{{165, {0xF4}}}));
    EXPECT_EQ(change->dataBuf[165], 0xF5);   // DataBuf keeps the last read
    EXPECT_EQ(change->controls.modeItem, 3); // the list follows to "Fixed"
    EXPECT_EQ(markedButton(change->controls), 5);
    // Button 7 gives no change.
    EXPECT_FALSE(chooseModeButton(d, allTicked(LedType::NT), 7));
}

TEST_F(LedFixture, RefreshShowsTypeModeAndMarks)
{
    struct Case
    {
        std::uint8_t byte;
        LedType type;
        std::optional<int> item;
        std::optional<int> button;
        bool speedBar;
    };
    const Case cases[] = {
        {0x05, LedType::RGB, 5, 6, true},
        {0x00, LedType::RGB, 0, 1, false},
        {0x06, LedType::RGB, std::nullopt, std::nullopt, true}, // code 6: no entry chosen
        {0x42, LedType::Sync, 2, 3, true},
        {0xF4, LedType::NT, 3, 5, true},
        {0x83, LedType::NT, 1, std::nullopt, true}, // code 3: no button, the list keeps its entry
        {0x4E, LedType::Sync, 1, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Each case rewrites byte 165. Setting previous.modeItem to 1 shows when an unknown code
        // keeps the old entry: code 6 clears it, while NT code 3 keeps item 1.
        dataBuf[165] = c.byte;
        LedControls previous;
        previous.modeItem = 1;
        const LedControls shown = showLed(dataBuf, previous, context());
        EXPECT_EQ(shown.type, c.type) << int(c.byte);
        EXPECT_EQ(shown.modeItem, c.item) << int(c.byte);
        EXPECT_EQ(markedButton(shown), c.button) << int(c.byte);
        EXPECT_EQ(speedBarEnabled(shown), c.speedBar) << int(c.byte);
    }
    dataBuf[165] = 0xB1;
    // 0xB1 carries NT with count nibble 3, which means 4 LEDs.
    EXPECT_EQ(showLed(dataBuf, {}, context()).ledCount, 4);
}

TEST_F(LedFixture, RefreshShowsProfileColourMaskAndSwitchColours)
{
    // 0x15 ticks boxes 0, 2 and 4. A step time of 46 is speed level 10. 0xF1 gives profile item 1
    // with the fixed colour.
    dataBuf[42] = 0x15;
    dataBuf[56] = 46;
    dataBuf[164] = 0xF1;
    dataBuf[167] = 1;
    set(2, 4, {0x07, 0x82, 0x30, 0x20}); // switch to profile 3 in colour 4
    LedControls shown = showLed(dataBuf, {}, context());
    EXPECT_EQ(shown.ticked, (std::array<bool, 6>{true, false, true, false, true, false}));
    EXPECT_EQ(speedLevel(shown.stepTime), 10);
    EXPECT_EQ(shown.profileItem, 1);
    EXPECT_EQ(shown.profileColourItem, kFixedColourItem);
    EXPECT_EQ(shown.buttonEffect, 1);
    EXPECT_EQ(shown.profileSwitch.colourItems[2], 3);

    // A colour nibble of 10 matches no choice, so the previous profileColourItem carries over
    // while the profile nibble 0 is read.
    dataBuf[164] = 0xA0; // colour nibble 10: the colour choice stays
    shown = showLed(dataBuf, shown, context());
    EXPECT_EQ(shown.profileColourItem, kFixedColourItem);
    EXPECT_EQ(shown.profileItem, 0);
}

TEST(LedBreathing, SpeedBarMapsStepTimeBothWays)
{
    // The level is the step time divided by 5 and rounded up, kept within 1 to 10: 0 gives 1, 11
    // gives 3, and 255 gives 10.
    const std::pair<int, int> levels[] = {{0, 1},  {5, 1},  {6, 2},   {10, 2},
                                          {11, 3}, {45, 9}, {46, 10}, {255, 10}};
    for (const auto& [stepTime, level] : levels)
        EXPECT_EQ(speedLevel(stepTime), level) << stepTime;
    for (int level = 1; level <= kSpeedLevelCount; ++level)
        EXPECT_EQ(speedLevel(stepTimeOfLevel(level)), level);

    // Level 3 means step time 15. It is stored in the DataBuf and written twice to byte 56. Levels
    // 0 and 11 fall outside 1 to 10 and give no change.
    const auto click = clickSpeedLevel({}, {}, 3);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->dataBuf[56], 15);
    EXPECT_EQ(click->controls.stepTime, 15);
    EXPECT_EQ(click->writes, (Writes{{56, {15}}, {56, {15}}}));
    EXPECT_FALSE(clickSpeedLevel({}, {}, 0));
    EXPECT_FALSE(clickSpeedLevel({}, {}, 11));
}

TEST(LedBreathing, TypedValuesAreClampedAndSentWithoutTouchingDataBuf)
{
    // Typed values are clamped rather than refused: 70000 becomes 0xFFFF and a step of 300 becomes
    // 255. Two-byte fields go high byte first, so 0x1234 lands at 52 as 12 34.
    const LedChange upper = typeBreathingValue({}, {}, BreathingField::Upper, 70000);
    EXPECT_EQ(upper.writes, (Writes{{50, {0xFF, 0xFF}}}));
    const LedChange lowerTime = typeBreathingValue({}, {}, BreathingField::LowerTime, 0x1234);
    EXPECT_EQ(lowerTime.writes, (Writes{{52, {0x12, 0x34}}}));
    const LedChange step = typeStepTime({}, {}, 300);
    EXPECT_EQ(step.writes, (Writes{{56, {0xFF}}}));
    EXPECT_EQ(step.controls.stepTime, 255);
    EXPECT_EQ(step.dataBuf, DataBuf{});
}

TEST(LedColours, ChannelsAndDialogColourAreStoredAndSent)
{
    // 999 is clamped to 255. Colour 10's blue sits at 86, as colour k's red sits at 54 + 3k.
    // Unlike the breathing values, a channel write does update the DataBuf.
    const auto typed = typeColourChannel({}, {}, 10, Channel::Blue, 999);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->writes, (Writes{{86, {255}}}));
    EXPECT_EQ(typed->dataBuf[86], 255);

    const auto chosen = chooseColour({}, {}, 2, {0x12, 0x34, 0x56});
    ASSERT_TRUE(chosen);
    // The dialog colour is written channel by channel to 60, 61 and 62, then as three bytes
    // starting at 60.
    EXPECT_EQ(chosen->writes, (Writes{{60, {0x12}}, {61, {0x34}}, {62, {0x56}}, {60, {0x12, 0x34, 0x56}}}));
    EXPECT_EQ(config::readRgb(chosen->dataBuf, 60), (Rgb{0x12, 0x34, 0x56}));
    EXPECT_FALSE(chooseColour({}, {}, 11, {}));
}

TEST(LedProfiles, ProfileAndColourSendTheGameModeWordThenByte164)
{
    LedControls controls;
    controls.buttonEffect = 1;
    auto game = chooseProfileAndColour({}, controls, 1, 2);
    ASSERT_TRUE(game);
    // Byte 164 is written last. 0x21 puts colour item 2 in the high nibble and profile item 1 in
    // the low nibble, and the fixed colour below gives F.
    EXPECT_EQ(game->writes, (Writes{{167, {4}}, {168, {0x0F}}, {169, {0}}, {170, {0x20}}, {164, {0x21}}}));
    auto office = chooseProfileAndColour({}, controls, 2, kFixedColourItem);
    ASSERT_TRUE(office);
    EXPECT_EQ(office->writes, (Writes{{167, {1}}, {168, {0}}, {169, {0}}, {170, {0}}, {164, {0xF2}}}));
    EXPECT_EQ(office->dataBuf, DataBuf{});

    // Choosing the button effect writes byte 167 and nothing else.
    const auto effect = chooseButtonEffect({}, {}, 1);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->writes, (Writes{{167, {1}}}));
}

TEST_F(LedFixture, ProfileColourRewritesTheSwitchesToThatProfile)
{
    set(1, 5, {0x07, 0x81, 0x00, 0x00}); // "Game Mode" switches
    set(3, 2, {0x07, 0x81, 0x00, 0x00});
    set(2, 6, {0x07, 0x80, 0x00, 0x00}); // an "Office Mode" switch stays
    // Only switches to profile 2 (0x81) are rewritten, to F0 20; the switch to 0x80 stays. Nothing
    // is sent directly; writeProfiles asks for the profile data to be written instead.
    const auto change =
        chooseProfileSwitchColour(dataBuf, {}, names(), language1(), 2, kFixedColourItem, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(codeAt(change->dataBuf, 1, 5), "0781F020");
    EXPECT_EQ(codeAt(change->dataBuf, 3, 2), "0781F020");
    EXPECT_EQ(codeAt(change->dataBuf, 2, 6), "07800000");
    EXPECT_TRUE(change->writeProfiles);
    EXPECT_TRUE(change->writes.empty());

    // While the screen is refreshed the codes still change but nothing is sent.
    const auto refreshing = chooseProfileSwitchColour(dataBuf, {}, names(), language1(), 2, 4, true);
    ASSERT_TRUE(refreshing);
    EXPECT_EQ(codeAt(refreshing->dataBuf, 1, 5), "07814020");
    EXPECT_FALSE(refreshing->writeProfiles);
}

TEST_F(LedFixture, SwitchSettingsRewriteEverySwitch)
{
    set(1, 5, {0x07, 0x81, 0x00, 0x00});
    set(2, 6, {0x07, 0x80, 0x00, 0x00});
    LedControls controls;
    controls.profileSwitch.colourItems = {3, kFixedColourItem, 0};
    buttons::ProfileSwitchSettings settings = controls.profileSwitch;
    settings.returnToZero = true;
    settings.changeColour = true;
    // Every switch takes the shared settings plus its target profile's colour: profile index 1
    // gets fixed (F0) and index 0 gets item 3 (30). Turning both flags on changes 0x81 to 0xD1 and
    // 0x80 to 0xD0.
    const auto change = changeProfileSwitchSettings(dataBuf, controls, names(), language1(), settings, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(codeAt(change->dataBuf, 1, 5), "07D1F020");
    EXPECT_EQ(codeAt(change->dataBuf, 2, 6), "07D03020");
    EXPECT_TRUE(change->writeProfiles);

    settings.offset = 0x1234; // above 0xFFF reads 0xFFF
    // The offset is clamped to 0xFFF in the controls. While refreshing, the DataBuf comes back
    // unchanged and no profile write is asked for.
    const auto refreshing =
        changeProfileSwitchSettings(dataBuf, controls, names(), language1(), settings, true);
    ASSERT_TRUE(refreshing);
    EXPECT_EQ(refreshing->dataBuf, dataBuf);
    EXPECT_EQ(refreshing->controls.profileSwitch.offset, 0xFFF);
    EXPECT_FALSE(refreshing->writeProfiles);
}

TEST(LedDefaults, DefaultsForTheTypeJoinedWithTheHeldPieces)
{
    for (const StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        const config::DeviceImage held = config::factoryFreshImage(kind);
        config::ConfigState state;
        config::BuilderInputs inputs;
        inputs.deviceKind = kind;
        inputs.packageItem = 0;
        (void)config::SplitImage(held, inputs, state);
        inputs.ledType = LedType::NT;
        const DefaultImage result = TLDefaultParameter(state, held, inputs);

        const DataBuf d = config::dataBufOf(result.image);
        // For NT the defaults are 8 LEDs with CPI Breath (0xF5) and mask 0x37, which has box 3
        // off.
        EXPECT_EQ(d[165], 0xF5);
        EXPECT_EQ(d[42], 0x37);
        EXPECT_EQ(d, result.state.dataBuf);
        for (const config::Section s :
             {config::Section::Vendor, config::Section::User, config::Section::Profile1})
            EXPECT_TRUE(config::sectionValid(d, s));
        EXPECT_EQ(config::storageMarkerOf(d), config::storageMarker(kind));

        using config::Piece;
        const auto fire = result.state.pieces[Piece::FireMacroArea];
        const auto heldFire = state.pieces[Piece::FireMacroArea];
        // The fire macro area holds 16-byte names, with slot 9 named "Macro10". From offset 160
        // come ten 32-byte records; the first 24 bytes of each are cleared and the last 8 are kept
        // from the held image.
        EXPECT_EQ(config::decodeName(fire.subspan(9 * 16).first<16>()), "Macro10");
        for (int s = 0; s < 10; ++s) {
            const std::size_t record = 160 + static_cast<std::size_t>(s) * 32;
            EXPECT_TRUE(std::ranges::all_of(fire.subspan(record, 24), [](auto b) { return b == 0; }));
            EXPECT_TRUE(std::ranges::equal(fire.subspan(record + 24, 8), heldFire.subspan(record + 24, 8)));
        }
        EXPECT_TRUE(
            std::ranges::equal(result.state.pieces[Piece::PatchCode], state.pieces[Piece::PatchCode]));
        // I2C clears the whole macro area. Flash instead names 32 macros and clears their slots.
        if (kind == StorageKind::I2C) {
            EXPECT_TRUE(
                std::ranges::all_of(result.state.pieces[Piece::MacroArea], [](auto b) { return b == 0; }));
        } else {
            EXPECT_EQ(
                config::decodeName(result.state.pieces[Piece::FlashMacroNames].subspan(31 * 16).first<16>()),
                "Macro32");
            EXPECT_TRUE(std::ranges::all_of(result.state.pieces[Piece::FlashMacroSlots],
                                            [](auto b) { return b == 0; }));
        }
    }
}

TEST(LedDefaults, SyncKeepsTheColoursAsHeld)
{
    const config::DeviceImage held = config::factoryFreshImage(StorageKind::I2C);
    config::ConfigState state;
    config::BuilderInputs inputs;
    inputs.deviceKind = StorageKind::I2C;
    (void)config::SplitImage(held, inputs, state);
    // Bytes 57 and 110 get marker values in the held state. The Sync defaults keep them, while
    // still setting 165 to 0x42 and the mask to 0x05.
    state.dataBuf[57] = 0x12;
    state.dataBuf[110] = 0x34;
    inputs.ledType = LedType::Sync;
    const DataBuf d = TLDefaultParameter(state, held, inputs).state.dataBuf;
    EXPECT_EQ(d[57], 0x12);
    EXPECT_EQ(d[110], 0x34);
    EXPECT_EQ(d[165], 0x42);
    EXPECT_EQ(d[42], 0x05);
}

} // namespace
} // namespace tarvik::sensor
