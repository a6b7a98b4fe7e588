/*
 * Tests the layout layer. LayoutSection::parse reads an INI-like text, keeps only the named
 * section's keys, matched in any letter case, together with their line numbers, and reports format
 * errors with the resource name and line. LayoutConfig requires every key of layoutKeys() and
 * turns the integer values into switches, label positions, step-bar and row coordinates and packed
 * colours. parseOptions reads program options and clamps the gun counts. The helpers build a
 * complete layout with every key at 0 and replace only the lines a test names, so each test sets
 * just the keys it checks.
 */
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/LayoutResources.h"
#include "skin/layout/LayoutText.h"
#include "skin/layout/ProgramOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace tarvik::skin {
namespace {

using ::testing::HasSubstr;

// A layout text with section "[<section>]" holding every layout key: "<key>=0" unless `lines` gives
// the whole line for that key. CR LF line ends, as shipped.
std::string layoutText(std::string_view section, const std::map<std::string_view, std::string>& lines = {})
{
    std::string text = "; test layout\r\n[" + std::string(section) + "]\r\n";
    for (const auto key : layoutKeys()) {
        const auto line = lines.find(key);
        // A given line replaces the whole line, so a test can change the key's letter case, add
        // blanks, or turn the line into a comment that drops the key.
        text += line != lines.end() ? line->second : std::string(key) + "=0";
        text += "\r\n";
    }
    return text;
}

LayoutConfig parsedLayout(const std::map<std::string_view, std::string>& lines)
{
    // The resource and its section are always "org1".
    auto config = LayoutConfig::parse("org1", layoutText("org1", lines));
    EXPECT_TRUE(config.ok()) << config.error().message;
    return std::move(config).value();
}

// The number (1-based) of the line of `text` that holds `needle`.
int lineOf(std::string_view text, std::string_view needle)
{
    // When the needle is absent, find gives npos and substr keeps the whole text.
    const std::string_view before = text.substr(0, text.find(needle));
    // Counting LFs before the needle gives its 1-based line; CR LF lines count correctly because
    // each ends in LF.
    return static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
}

TEST(LayoutText, ReadsTheFormatRules)
{
    // Comments of both kinds, blank lines, LF and CR LF, blanks around the key, "=" and the value,
    // keys in any letter case, other sections before and after.
    const std::string text = "[org2]\nM_L_W=7\n"
                             "  ; comment = not an entry\r\n"
                             "\t// no entry either\n"
                             "\r\n"
                             " [ORG1] \r\n"
                             "M_L_W = 190\r\n"
                             "\tBtn_A6_Enable=1 \n"
                             "web = http://example.com/a b \r\n"
                             "Path=\r\n"
                             "[org3]\r\n"
                             "Size_A=11\r\n";
    const auto section = LayoutSection::parse("org1", text);
    ASSERT_TRUE(section.ok()) << section.error().message;
    // " [ORG1] " matches "org1" despite the blanks and letter case. The M_L_W=7 in [org2] is
    // ignored, so the value comes from the org1 section.
    EXPECT_EQ(*section->integer("m_l_w"), 190);
    EXPECT_EQ(*section->integer("BTN_A6_ENABLE"), 1);
    // Blanks are trimmed at both ends of the value, while the blank inside it is kept.
    EXPECT_EQ(*section->text("Web"), "http://example.com/a b");
    EXPECT_EQ(*section->text("PATH"), "");
    // Keys of the later [org3] section are not read.
    EXPECT_EQ(section->find("Size_A"), nullptr);
    EXPECT_EQ(section->find("M_L_W")->line, 7);
}

TEST(LayoutText, IntegerValues)
{
    // Accepted forms are an optional sign followed by decimal digits, up to 2147483647.
    const std::pair<std::string_view, int> good[] = {
        {"0", 0}, {"190", 190}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647}};
    for (const auto& [value, expected] : good) {
        const auto section = LayoutSection::parse("org", "[org]\nK=" + std::string(value));
        ASSERT_TRUE(section.ok());
        const auto read = section->integer("K");
        ASSERT_TRUE(read.ok()) << value << ": " << read.error().message;
        EXPECT_EQ(*read, expected) << value;
    }
    // Rejected forms include an empty value, a letter O, hex, a doubled or spaced sign, inner
    // blanks, a trailing ";" and 2147483648, one past the int range.
    for (const std::string_view value :
         {"", "19O", "1.5", "0x10", "+-1", "- 1", "12 3", "2147483648", "1;"}) {
        const auto section = LayoutSection::parse("org", "[org]\n\nK=" + std::string(value));
        ASSERT_TRUE(section.ok());
        const auto read = section->integer("k");
        ASSERT_FALSE(read.ok()) << "\"" << value << "\"";
        EXPECT_EQ(read.error().blame, Blame::File);
        EXPECT_THAT(read.error().message, HasSubstr("\"org\", line 3")) << read.error().message;
        EXPECT_THAT(read.error().message, HasSubstr("\"K\"")) << read.error().message;
    }
}

TEST(LayoutText, MalformedTextNamesResourceAndLine)
{
    // These cases show that the whole text is checked: a line without "=" in another section fails
    // too, and a key repeated in another letter case is a duplicate that names both lines. An
    // empty text has no section.
    const struct
    {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"[org1]\r\nM_L_W=1\r\nM_L_W 190\r\n", "\"org1\", line 3"},  // no "="
        {"[org2]\nnothing here\n[org1]\nA=1\n", "\"org1\", line 2"}, // no "=" in another section
        {"[org1]\n = 5\n", "\"org1\", line 2: there is no key"},     // empty key
        {"[org1]\nSize_A=1\nsize_a=2\n", "line 3: the key \"size_a\" was already given on line 2"},
        {"[org2]\nSize_A=1\n", "has no section \"[org1]\""},
        {"", "has no section \"[org1]\""},
    };
    for (const auto& c : cases) {
        const auto section = LayoutSection::parse("org1", c.text);
        ASSERT_FALSE(section.ok()) << c.text;
        EXPECT_EQ(section.error().blame, Blame::File);
        EXPECT_THAT(section.error().message, HasSubstr(c.expected)) << section.error().message;
    }
}

TEST(LayoutConfig, MissingKeyIsNamed)
{
    // Every key is needed: dropping any one of them makes the layout fail, naming that key.
    for (const auto key : layoutKeys()) {
        // Turning one key's line into a comment removes that key alone.
        const auto config = LayoutConfig::parse("org2", layoutText("org2", {{key, "; dropped"}}));
        ASSERT_FALSE(config.ok()) << key;
        EXPECT_EQ(config.error().blame, Blame::File);
        // The missing-key message names the resource and key but no line.
        EXPECT_EQ(config.error().message,
                  "Layout resource \"org2\": the key \"" + std::string(key) + "\" is missing.");
    }
}

TEST(LayoutConfig, NonIntegerValueNamesResourceKeyAndLine)
{
    // The expected line is found with lineOf because the key's position depends on the order of
    // layoutKeys().
    const std::string text = layoutText("org3", {{"Color_G_SP_B", "Color_G_SP_B = 13x"}});
    const auto config = LayoutConfig::parse("org3", text);
    ASSERT_FALSE(config.ok());
    // The value is quoted after trimming, as "13x".
    EXPECT_EQ(config.error().message,
              "Layout resource \"org3\", line " + std::to_string(lineOf(text, "Color_G_SP_B")) +
                  ": the value \"13x\" of \"Color_G_SP_B\" is not a decimal integer.");
}

TEST(LayoutConfig, ValuesInAnyCaseAndSwitches)
{
    const auto config = parsedLayout({{"M_L_W", "M_L_W = 190"},
                                      {"Btn_A6_Enable", "Btn_A6_Enable=1 "},
                                      {"Btn_A2_Enable", "btn_a2_enable=2"},
                                      {"ComboKey8_Enable", "COMBOKEY8_ENABLE=1"}});
    EXPECT_EQ(config.value("M_L_W"), 190);
    EXPECT_EQ(config.value("m_l_w"), 190);
    EXPECT_TRUE(config.enabled("Btn_A6"));
    EXPECT_TRUE(config.enabled("combokey8"));
    // An enable key shows its control only for the value 1; the value 2 does not.
    EXPECT_FALSE(config.enabled("Btn_A2")); // only 1 shows a control
    EXPECT_FALSE(config.enabled("Btn_A3"));
}

TEST(LayoutConfig, KeyLabelsFollowTheOddOrder)
{
    // Layout key k places label Key<label>.
    const int labelOfLayoutKey[] = {1, 4, 7, 2, 5, 8, 3, 6, 9, 10, 11, 12};
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(keyLabelOfLayoutKey(k), labelOfLayoutKey[k - 1]) << k;
        EXPECT_EQ(layoutKeyOfKeyLabel(labelOfLayoutKey[k - 1]), k) << k;
    }

    std::map<std::string_view, std::string> lines;
    // Every enable key is set to 1, then layout key 2 is switched off and given the position (31,
    // 32).
    for (const auto key : layoutKeys()) {
        if (key.ends_with("_Enable"))
            lines[key] = std::string(key) + "=1";
    }
    lines["Key2_Enable"] = "Key2_Enable=0";
    lines["Key2_X"] = "Key2_X=31";
    lines["Key2_Y"] = "Key2_Y=32";
    const auto config = parsedLayout(lines);
    // Label 4 belongs to layout key 2, so it is hidden and takes its position from Key2_X and
    // Key2_Y. Label 2 belongs to layout key 4, which stays enabled.
    EXPECT_FALSE(config.keyLabelShown(4));
    EXPECT_TRUE(config.keyLabelShown(2));
    EXPECT_EQ(config.keyLabelPosition(4), (Point{31, 32}));
}

TEST(LayoutConfig, StepBars)
{
    const Size bar{20, 18};
    auto config = parsedLayout({{"DPI_Orientation", "DPI_Orientation=0"},
                                {"DPI1_Steps_X", "DPI1_Steps_X=100"},
                                {"DPI1_Steps_Y", "DPI1_Steps_Y=300"},
                                {"DPI1_Steps_D", "DPI1_Steps_D=2"},
                                {"DPI8_Steps_X", "DPI8_Steps_X=50"},
                                {"DPI8_Steps_Y", "DPI8_Steps_Y=60"},
                                {"DPI8_Steps_D", "DPI8_Steps_D=5"},
                                {"AIMDPI_Steps_X", "AIMDPI_Steps_X=7"},
                                {"AIMDPI_Steps_Y", "AIMDPI_Steps_Y=400"},
                                {"AIMDPI_Steps_D", "AIMDPI_Steps_D=1"}});
    // Stacked upwards: bar 3 sits 2 * (2 + bar height) above bar 1.
    EXPECT_EQ(config.dpiStepBar(1, 1, bar), (Point{100, 300}));
    // With orientation 0, bar n of a DPI level sits at Y - (n-1)*(D + bar height): for bar 3, 300
    // - 2*20 = 260.
    EXPECT_EQ(config.dpiStepBar(1, 3, bar), (Point{100, 300 - 2 * (2 + 18)}));
    // For bar 12 of level 8, 60 - 11*23 = -193; negative coordinates come out as they are.
    EXPECT_EQ(config.dpiStepBar(8, 12, bar), (Point{50, 60 - 11 * (5 + 18)}));
    // The aim bars follow the same rule with the AIMDPI keys: 400 - 19 = 381.
    EXPECT_EQ(config.aimStepBar(2, bar), (Point{7, 400 - (1 + 18)}));

    config = parsedLayout({{"DPI_Orientation", "DPI_Orientation=1"},
                           {"DPI1_Steps_X", "DPI1_Steps_X=100"},
                           {"DPI1_Steps_Y", "DPI1_Steps_Y=300"},
                           {"DPI1_Steps_D", "DPI1_Steps_D=2"},
                           {"AIMDPI_Steps_X", "AIMDPI_Steps_X=7"},
                           {"AIMDPI_Steps_Y", "AIMDPI_Steps_Y=400"},
                           {"AIMDPI_Steps_D", "AIMDPI_Steps_D=1"}});
    // With orientation 1, the bars run to the right, spaced by D plus the bar width: 100 + 2*22 =
    // 144.
    EXPECT_EQ(config.dpiStepBar(1, 3, bar), (Point{100 + 2 * (2 + 20), 300}));
    // For aim bar 12, 7 + 11*21 = 238.
    EXPECT_EQ(config.aimStepBar(12, bar), (Point{7 + 11 * (1 + 20), 400}));
}

TEST(LayoutConfig, RowsColoursAndMainBarLabels)
{
    const auto config = parsedLayout({{"StepTime_X", "StepTime_X=10"},
                                      {"StepTime_Y", "StepTime_Y=20"},
                                      {"StepTime_D", "StepTime_D=3"},
                                      {"DbSpd_X", "DbSpd_X=200"},
                                      {"DbSpd_Y", "DbSpd_Y=90"},
                                      {"DbSpd_D", "DbSpd_D=50"}, // present but not used
                                      {"Color_G_Back_R", "Color_G_Back_R=1"},
                                      {"Color_G_Back_G", "Color_G_Back_G=83"},
                                      {"Color_G_Back_B", "Color_G_Back_B=133"},
                                      {"Color_G_B", "Color_G_B=255"},
                                      {"Btn_Space_F", "Btn_Space_F=6"},
                                      {"Btn_Space_B", "Btn_Space_B=4"},
                                      {"Btn_B12_X", "Btn_B12_X=500"},
                                      {"Btn_B12_Y", "Btn_B12_Y=8"}});
    EXPECT_EQ(config.stepTimeImage(1, {26, 18}), (Point{10, 20}));
    // Step-time images are spaced by D plus the image width: 10 + 9*29 = 271.
    EXPECT_EQ(config.stepTimeImage(10, {26, 18}), (Point{10 + 9 * (3 + 26), 20}));
    // Speed-bar image n sits at X + (n-1)*width, so image 11 is at 200 + 260 = 460. DbSpd_D plays
    // no part.
    EXPECT_EQ(config.speedBarImage(SpeedScale::DbSpd, 11, 26), (Point{200 + 10 * 26, 90}));
    // The number for image 2 lands at x = 200 + 26 + 4 = 230 and y = 90 + 20 = 110.
    EXPECT_EQ(config.speedBarNumber(SpeedScale::DbSpd, 2, 26), (Point{200 + 26 + 4, 90 + 20}));
    // The Spd scale keys keep the helper's default of 0, so image 3 sits at (2*26, 0).
    EXPECT_EQ(config.speedBarImage(SpeedScale::Spd, 3, 26), (Point{2 * 26, 0}));
    // A colour packs R + 256*G + 65536*B from its three keys: 1 + 21248 + 8716288 = 8737537.
    EXPECT_EQ(config.colour("Color_G_Back"), 1 + 256 * 83 + 65536 * 133);
    EXPECT_EQ(config.colour("Color_G"), 65536 * 255);
    // Label 12 starts Btn_Space_F to the right of its button (500 + 6 = 506) and loses both spaces
    // from the width (92 - 6 - 4 = 82); y and height are kept.
    EXPECT_EQ(config.mainBarLabel(12, {92, 27}), (Rect{506, 8, 92 - 6 - 4, 27}));
}

TEST(ProgramOptions, ReadsAndClampsTheOptions)
{
    // The shared option lines; a value such as Web_X=10000 is taken as given, while the web
    // address is trimmed.
    const std::string base = "[org]\r\nWeb_Enable=1\r\nWeb = https://example.com/mouse \r\nWeb_X=10000\r\n"
                             "Web_Y=600\r\nRev_Manu_ID=4660\r\nRev_Pro_ID=-1\r\nPath=C:\\\r\nTR_Enable=0\r\n"
                             "BE_Enable=3\r\nGD_Enable=1\r\nDPILED_Status=0\r\n";
    const auto options = parseOptions("org", base + "Gun6_Num=2\r\nGun7_Num=3\r\n");
    ASSERT_TRUE(options.ok()) << options.error().message;
    EXPECT_TRUE(options->webEnable);
    EXPECT_EQ(options->web, "https://example.com/mouse");
    EXPECT_EQ(options->webX, 10000);
    EXPECT_EQ(options->webY, 600);
    EXPECT_EQ(options->revManuId, 4660);
    EXPECT_EQ(options->revProId, -1);
    EXPECT_EQ(options->path, "C:\\");
    EXPECT_FALSE(options->trEnable);
    EXPECT_EQ(options->beEnable, 3);
    EXPECT_TRUE(options->gdEnable);
    EXPECT_EQ(options->dpiLedStatus, 0);

    const struct
    {
        int gun6;
        int gun7;
        int expectedGun6;
        int expectedGun7;
    } clamps[] = {{2, 3, 2, 3}, {1, 1, 1, 1}, {0, 0, 1, 1}, {-4, -1, 1, 1}, {3, 9, 2, 3}, {9, 2, 2, 2}};
    for (const auto& c : clamps) {
        const auto clamped = parseOptions("org", base + "Gun6_Num=" + std::to_string(c.gun6) +
                                                     "\r\nGun7_Num=" + std::to_string(c.gun7) + "\r\n");
        ASSERT_TRUE(clamped.ok());
        EXPECT_EQ(clamped->gun6Num, c.expectedGun6) << c.gun6;
        EXPECT_EQ(clamped->gun7Num, c.expectedGun7) << c.gun7;
    }
}

TEST(ProgramOptions, MissingOrNonIntegerOption)
{
    // The first required key absent here is reported as Web_X.
    const auto missing = parseOptions("org", "[org]\nWeb=x\nPath=\nWeb_Enable=1\n");
    ASSERT_FALSE(missing.ok());
    EXPECT_THAT(missing.error().message, HasSubstr("\"org\": the key \"Web_X\" is missing"));

    const auto notInteger = parseOptions("org", "[org]\nWeb=x\nPath=\nWeb_X=1\nWeb_Y=2\nRev_Manu_ID=0\n"
                                                "Rev_Pro_ID=0\nBE_Enable=yes\n");
    ASSERT_FALSE(notInteger.ok());
    EXPECT_EQ(notInteger.error().blame, Blame::File);
    EXPECT_THAT(notInteger.error().message, HasSubstr("\"org\", line 8: the value \"yes\" of \"BE_Enable\""));
}

// The switches every shipped layout must have: key, then its value in "org1", "org2", "org3".
struct ShippedSwitch
{
    std::string_view key;
    int values[3];
};
// values holds one entry per org resource, indexed by the language number minus 1.
constexpr ShippedSwitch kShippedSwitches[] = {
    {"Btn_A2_Enable", {1, 1, 1}},    {"Btn_A4_Enable", {1, 1, 1}},    {"Btn_A3_Enable", {0, 1, 1}},
    {"Btn_A5_Enable", {0, 1, 1}},    {"Btn_A6_Enable", {1, 0, 0}},    {"Btn_B1_Enable", {1, 1, 1}},
    {"Btn_B2_Enable", {1, 1, 1}},    {"Btn_B4_Enable", {1, 1, 1}},    {"Btn_B5_Enable", {1, 1, 1}},
    {"Btn_B6_Enable", {1, 1, 1}},    {"Btn_B7_Enable", {1, 1, 1}},    {"Btn_B11_Enable", {1, 1, 1}},
    {"Btn_B3_Enable", {0, 0, 0}},    {"Btn_B12_Enable", {0, 0, 0}},   {"Btn_B8_Enable", {0, 1, 1}},
    {"Btn_B9_Enable", {0, 1, 1}},    {"Btn_B10_Enable", {0, 1, 1}},   {"Key1_Enable", {1, 1, 1}},
    {"Key2_Enable", {1, 1, 1}},      {"Key3_Enable", {1, 1, 1}},      {"Key4_Enable", {1, 1, 1}},
    {"Key5_Enable", {1, 1, 1}},      {"Key6_Enable", {1, 1, 1}},      {"Key7_Enable", {1, 1, 1}},
    {"Key8_Enable", {0, 0, 0}},      {"Key10_Enable", {0, 0, 0}},     {"Key11_Enable", {0, 0, 0}},
    {"Key12_Enable", {0, 0, 0}},     {"Key9_Enable", {0, 1, 1}},      {"ComboKey1_Enable", {0, 0, 1}},
    {"ComboKey2_Enable", {1, 1, 1}}, {"ComboKey3_Enable", {0, 0, 0}}, {"ComboKey4_Enable", {0, 0, 0}},
    {"ComboKey5_Enable", {0, 0, 0}}, {"ComboKey6_Enable", {0, 0, 0}}, {"ComboKey7_Enable", {0, 0, 0}},
    {"ComboKey8_Enable", {0, 1, 1}},
};

TEST(ShippedLayouts, LoadWithTheirSwitches)
{
    for (int language = 1; language <= 3; ++language) {
        const auto config = LayoutConfig::load(language);
        ASSERT_TRUE(config.ok()) << config.error().message;
        for (const auto& row : kShippedSwitches)
            EXPECT_EQ(config->value(row.key), row.values[language - 1])
                << "org" << language << " " << row.key;
    }
    // Language numbers outside 1..3 blame the program.
    for (const int language : {0, 4}) {
        const auto config = LayoutConfig::load(language);
        ASSERT_FALSE(config.ok());
        EXPECT_EQ(config.error().blame, Blame::Program);
    }
}

TEST(ShippedLayouts, EveryShippedResourceIsWellFormed)
{
    // Each compiled-in text is read whole, not only the keys the program asks for.
    for (const auto& resource : layoutResources()) {
        // Each resource's bytes are viewed as char text without any decoding and parsed whole, so
        // a malformed line anywhere in it fails the test.
        const std::string_view text(reinterpret_cast<const char*>(resource.bytes.data()),
                                    resource.bytes.size());
        const auto section = LayoutSection::parse(resource.name, text);
        EXPECT_TRUE(section.ok()) << section.error().message;
    }
    // LoadOptions reads the compiled-in options and must succeed.
    const auto options = LoadOptions();
    EXPECT_TRUE(options.ok()) << options.error().message;
}

} // namespace
} // namespace tarvik::skin
