// The shipped layouts against the shipped pictures: every shown control lies inside the window (a
// dialog's or group's controls inside it), no two controls of one page overlap, the texts are
// readable, and the switches are the ones the program is shipped with.
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/LayoutResources.h"
#include "skin/layout/ProgramOptions.h"
#include "skin/pictures/SkinPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::skin {
namespace {

// The main window at the origin; every page's controls must fit in it, and each background picture
// must match its size.
constexpr Rect kWindow{0, 0, 1030, 662};

// The room the layouts leave for controls that have no picture of their own (texts and edits).
constexpr Size kLevelCaption{30, 16};  // "DPI1", "AIM"
constexpr Size kLevelValue{34, 16};    // "6400"
constexpr Size kShotsEdit{52, 20};     // fire key count, two digits
constexpr Size kIntervalEdit{60, 20};  // fire key interval, four digits
constexpr Size kSpeedNumber{18, 14};   // "11" under a pointer bar
constexpr Size kComboCaption{420, 16}; // the combo switch's image and its caption
constexpr Size kPathCaption{240, 18};
constexpr Size kPathText{420, 18};
constexpr Size kGunEdit{64, 22};
constexpr Size kDialogTitle{300, 20};
// Only the height is fixed; dialog edit widths come from the layout values AKC_W and MNC_W.
constexpr int kDialogEditHeight = 26;
constexpr Size kModifierBox{70, 20}; // "Shift" with its box
constexpr Size kInsertList{191, 22};
constexpr Size kGroupEdit{44, 22};
constexpr Size kDelayEdit{52, 22};
constexpr int kDelayCaptionWidth = 120; // a delay choice: its mark and "Default Delay"
constexpr int kAxisEditPitch = 44;      // the Y value edit sits this far below the X value edit

// Sizes are cached by name in a static map, so each picture is looked up once across all tests and
// languages. The callback records the size and returns null, so no pixel memory is taken. A failed
// lookup is reported once, and its zero size is cached and returned to later callers.
Size pictureSize(std::string_view name)
{
    static std::map<std::string, Size> sizes;
    const std::string key(name);
    if (auto it = sizes.find(key); it != sizes.end())
        return it->second;
    Size size{};
    const Status loaded = loadPictureInto(name, [&size](int width, int height) -> std::uint8_t* {
        size = {width, height};
        return nullptr; // the size is all that is wanted
    });
    // With null returned for memory, loaded is normally an error; only a missing size counts as a
    // failure here, and the status message is printed only when the load itself failed.
    EXPECT_TRUE(size.width > 0) << name << ": " << (loaded.ok() ? "" : loaded.error().message);
    sizes[key] = size;
    return size;
}

// A named rectangle in the coordinates of the window, group or dialog it is checked against; the
// name appears in failure messages.
struct Control
{
    std::string name;
    Rect rect;
};

Rect at(Point p, Size s) { return {p.x, p.y, s.width, s.height}; }

// Edges count as inside: a control at x 1000 with width 30 just fits the 1030-wide window.
bool inside(const Rect& r, const Rect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// Strict comparisons, so rectangles that only touch do not overlap: x 0 width 10 and x 10 width 10
// pass.
bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

void expectInside(const std::vector<Control>& controls, const Rect& area, const std::string& where)
{
    for (const Control& c : controls)
        EXPECT_TRUE(inside(c.rect, area))
            << where << ": " << c.name << " " << describe(c.rect) << " leaves " << describe(area);
}

// Checks each unordered pair once and reports every overlapping pair, not just the first.
void expectApart(const std::vector<Control>& controls, const std::string& where)
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(controls[i].rect, controls[j].rect))
                << where << ": " << controls[i].name << " " << describe(controls[i].rect) << " overlaps "
                << controls[j].name << " " << describe(controls[j].rect);
}

// a is taken by value, so each sum builds a new vector and leaves both operands as they were.
std::vector<Control> operator+(std::vector<Control> a, const std::vector<Control>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string n(int i) { return std::to_string(i); }

// The main bar and the confirm and exit buttons: one copy on each of the five bar pages.
std::vector<Control> barControls(const LayoutConfig& c)
{
    std::vector<Control> out;
    for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        const std::string key = "Btn_B" + n(b);
        if (c.enabled(key))
            out.push_back({key, at(c.position(key), pictureSize("SetS_01"))});
    }
    for (const char* key : {"Btn_A2", "Btn_A3", "Btn_A5", "Btn_A6"})
        if (c.enabled(key))
            out.push_back({key, at(c.position(key), pictureSize("BtnS_01"))});
    if (c.enabled("Btn_A4"))
        out.push_back({"Btn_A4", at(c.position("Btn_A4"), pictureSize("ExitS_01"))});
    return out;
}

std::vector<Control> keyPage(const LayoutConfig& c)
{
    std::vector<Control> out;
    // Labels hidden by keyLabelShown are left out, as disabled combo keys are below.
    for (int label = 1; label <= 12; ++label)
        if (c.keyLabelShown(label))
            out.push_back({"Key" + n(label), at(c.keyLabelPosition(label), pictureSize("KeyS_01"))});
    for (int k = 1; k <= 8; ++k) {
        const std::string key = "ComboKey" + n(k);
        if (c.enabled(key))
            out.push_back({key, at(c.position(key), kComboCaption)});
    }
    return out;
}

// Each of the eight levels adds a colour, a check box, a caption, a value and 12 step bars. That
// makes 8 x 16 = 128 controls, before the AIM row, the repeat and fire-key controls, and 3 x 11
// speed bars, each with its number.
std::vector<Control> advancedPage(const LayoutConfig& c)
{
    const Size bar = pictureSize("Bar2_E");
    std::vector<Control> out;
    for (int level = 1; level <= 8; ++level) {
        const std::string key = "DPI" + n(level);
        out.push_back({key + "_Color", at(c.position(key + "_Color"), pictureSize("Col_F"))});
        out.push_back({key + "_Check", at(c.position(key + "_Check"), pictureSize("CbS_E"))});
        out.push_back({key, at(c.position(key), kLevelCaption)});
        out.push_back({key + "_Value", at(c.position(key + "_Value"), kLevelValue)});
        for (int b = 1; b <= 12; ++b)
            out.push_back({key + " bar " + n(b), at(c.dpiStepBar(level, b, bar), bar)});
    }
    out.push_back({"AIMDPI", at(c.position("AIMDPI"), kLevelCaption)});
    out.push_back({"AIMDPI_Value", at(c.position("AIMDPI_Value"), kLevelValue)});
    for (int b = 1; b <= 12; ++b)
        out.push_back({"AIM bar " + n(b), at(c.aimStepBar(b, bar), bar)});
    for (int k = 1; k <= 4; ++k)
        out.push_back({"Rep" + n(k), at(c.position("Rep" + n(k)), pictureSize("RdS_E"))});
    for (int k = 1; k <= 3; ++k) {
        const std::string key = "FK" + n(k);
        out.push_back({key + "Cnt", at(c.position(key + "Cnt"), kShotsEdit)});
        out.push_back({key + "Delay", at(c.position(key + "Delay"), kIntervalEdit)});
        out.push_back({key + "Continue", at(c.position(key + "Continue"), pictureSize("CbS_E"))});
    }
    // speedBarImage and speedBarNumber place by the bar picture's width, so both are given it.
    const int barWidth = pictureSize("Bar1_E").width;
    const std::pair<SpeedScale, const char*> scales[] = {
        {SpeedScale::Spd, "Spd"}, {SpeedScale::DbSpd, "DbSpd"}, {SpeedScale::ScrSpd, "ScrSpd"}};
    for (const auto& [scale, name] : scales)
        for (int step = 1; step <= 11; ++step) {
            out.push_back({std::string(name) + " bar " + n(step),
                           at(c.speedBarImage(scale, step, barWidth), pictureSize("Bar1_E"))});
            out.push_back({std::string(name) + " number " + n(step),
                           at(c.speedBarNumber(scale, step, barWidth), kSpeedNumber)});
        }
    // The switches' click labels start 8 pixels left of their images.
    for (const char* key : {"IsControl", "IsScreen"}) {
        const Point p = c.position(key);
        const Size box = pictureSize("CbS_E");
        out.push_back({key, {p.x - 8, p.y, box.width + 8, box.height}});
    }
    return out;
}

std::vector<Control> breathingPage(const LayoutConfig& c)
{
    std::vector<Control> out;
    for (int k = 1; k <= 6; ++k)
        out.push_back({"LEDMode" + n(k), at(c.position("LEDMode" + n(k)), pictureSize("RdS_E"))});
    // The step-time images are placed and sized by the Bar1_E picture.
    const Size bar = pictureSize("Bar1_E");
    for (int k = 1; k <= 10; ++k)
        out.push_back({"StepTime " + n(k), at(c.stepTimeImage(k, bar), bar)});
    for (int k = 1; k <= 10; ++k)
        out.push_back({"LEDColor" + n(k), at(c.position("LEDColor" + n(k)), pictureSize("Col_F"))});
    return out;
}

// The macro page with its delay group or, in its place, its insert group.
std::vector<Control> macroPage(const LayoutConfig& c, const char* group)
{
    std::vector<Control> out;
    for (const char* list : {"PCMacroName", "MseMacroName", "MacroContent"}) {
        const std::string key(list);
        out.push_back({key, at(c.position(key), {c.value(key + "_W"), c.value(key + "_H")})});
    }
    out.push_back({"BtnNew", at(c.position("BtnNew"), pictureSize("MacroS_01"))});
    out.push_back({"BtnStart", at(c.position("BtnStart"), pictureSize("MacroS_01"))});
    out.push_back({group, at(c.position(group), pictureSize("InsertDelayBase"))});
    return out;
}

// Three rows spaced key_H apart, each kDelayCaptionWidth wide and at most 22 high. A pitch of 30
// gives rows at y, y + 30 and y + 60, each 22 high; a pitch of 18 gives 18-high rows that touch
// but do not overlap.
std::vector<Control> delayRows(const LayoutConfig& c, const std::string& key)
{
    std::vector<Control> out;
    const Point first = c.position(key);
    const int pitch = c.value(key + "_H");
    for (int row = 0; row < 3; ++row)
        out.push_back({key + " row " + n(row),
                       {first.x, first.y + row * pitch, kDelayCaptionWidth, std::min(pitch, 22)}});
    return out;
}

std::vector<Control> firmwarePage(const LayoutConfig& c)
{
    return {{"lbl_LoadBin", at(c.position("lbl_LoadBin"), kPathText)},
            {"lbl_BINPath", at(c.position("lbl_BINPath"), kPathCaption)},
            {"Btn_LoadBin", at(c.position("Btn_LoadBin"), pictureSize("KeyS_01"))},
            {"Btn_Program", at(c.position("Btn_Program"), pictureSize("KeyS_01"))}};
}

// The gun page; gun 6 shows gun modes 1 and 2 over its groups, gun 7 modes 3 to 5.
std::vector<Control> gunPage(const LayoutConfig& c, std::vector<int> modes)
{
    std::vector<Control> out;
    for (int k = 1; k <= 7; ++k)
        out.push_back({"Fire" + n(k), at(c.position("Fire" + n(k)), pictureSize("Gun" + n(k) + "_01"))});
    for (int mode : modes)
        out.push_back(
            {"GunMode" + n(mode), at(c.position("GunMode" + n(mode)), pictureSize("GunMode" + n(mode)))});
    out.push_back({"IsHasLK", at(c.position("IsHasLK"), pictureSize("CbS_E"))});
    // Three groups, each with six edits and a colour box.
    for (int g = 1; g <= 3; ++g) {
        for (const std::string& edit : {"FireCnt" + n(g), "FireX" + n(g), "FireX" + n(g) + "_Offset",
                                        "FireY" + n(g), "FireY" + n(g) + "_Offset", "FireTime" + n(g)})
            out.push_back({edit, at(c.position(edit), kGunEdit)});
        out.push_back({"FireColor" + n(g), at(c.position("FireColor" + n(g)), pictureSize("Col_F"))});
    }
    out.push_back({"FireConfirm", at(c.position("FireConfirm"), pictureSize("BtnS_01"))});
    out.push_back({"FireCancel", at(c.position("FireCancel"), pictureSize("BtnS_01"))});
    return out;
}

// The parameter is the language number 1 to 3; SetUp loads that language's layout, and a failed
// load stops the test before it runs.
class ShippedLayout : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        auto loaded = LayoutConfig::load(GetParam());
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        config = std::move(loaded).value();
    }
    // Prefixes failure messages with the language, as in "org2 key page".
    std::string where(const std::string& page) const { return "org" + n(GetParam()) + " " + page; }

    LayoutConfig config;
};

// Reads the raw layout text line by line. Each line must end in CR LF. Blank lines, ';' comments
// and '[' section lines are skipped. The key is everything before '=', and the keys must match
// layoutKeys() in count and order.
TEST_P(ShippedLayout, KeysComeInTheOrderOfTheKeyList)
{
    const auto text = layoutResourceText("org" + n(GetParam()));
    ASSERT_TRUE(text.ok());
    std::vector<std::string_view> keys;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // With no '\n' left, end is npos: substr takes the rest as the last line and rest becomes
        // empty, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The check comes before remove_suffix, which would be undefined on an empty line.
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "every line ends in CR LF";
        line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '[')
            continue;
        // A line with no '=' yields the whole line as its key, so it still counts against
        // layoutKeys().
        keys.push_back(line.substr(0, line.find('=')));
    }
    ASSERT_EQ(keys.size(), layoutKeys().size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], layoutKeys()[i]) << "line of key " << i;
}

TEST_P(ShippedLayout, EveryPageFitsTheWindowWithoutOverlaps)
{
    const LayoutConfig& c = config;
    const std::vector<Control> bar = barControls(c);
    // Each page is the main bar plus that page's controls, so the bar is checked against every
    // control except those of the gun pages.
    const std::vector<std::pair<std::string, std::vector<Control>>> pages = {
        {"key page", bar + keyPage(c)},
        {"advanced page", bar + advancedPage(c)},
        {"breathing page", bar + breathingPage(c)},
        {"macro page with the delay group", bar + macroPage(c, "DelayTime")},
        {"macro page with the insert group", bar + macroPage(c, "Insert")},
        {"firmware page", bar + firmwarePage(c)},
        {"gun page showing gun 6", gunPage(c, {1, 2})},
        {"gun page showing gun 7", gunPage(c, {3, 4, 5})},
    };
    // Each page is checked both for fitting the window and for overlaps.
    for (const auto& [page, controls] : pages) {
        expectInside(controls, kWindow, where(page));
        expectApart(controls, where(page));
    }
}

TEST_P(ShippedLayout, PagePicturesFitTheWindowBesideTheMainBar)
{
    const LayoutConfig& c = config;
    // Back pictures are per language, named by prefix: language 2 reads L2_Back1 and so on; P5's
    // picture is shared by all languages.
    const std::string language = "L" + n(GetParam()) + "_";
    const std::vector<Control> pictures = {
        {"P1", at(c.position("P1"), pictureSize(language + "Back1"))},
        {"P2", at(c.position("P2"), pictureSize(language + "Back2"))},
        {"P3", at(c.position("P3"), pictureSize(language + "Back3"))},
        {"P4", at(c.position("P4"), pictureSize(language + "Back4"))},
        {"P5", at(c.position("P5"), pictureSize("Update"))},
    };
    const std::vector<Control> bar = barControls(c);
    // Each page picture is checked against the bar alone, because the pictures belong to different
    // pages and may cover one another.
    for (const Control& picture : pictures)
        expectApart(bar + std::vector<Control>{picture}, where(picture.name));
    expectInside(pictures, kWindow, where("page pictures"));
    // The gun page picture only has to fit the window, since that page has no main bar.
    expectInside({{"P6", at(c.position("P6"), pictureSize(language + "Back5"))}}, kWindow, where("gun page"));
    EXPECT_EQ(pictureSize(language + "BackGround").width, kWindow.width);
    EXPECT_EQ(pictureSize(language + "BackGround").height, kWindow.height);
}

// Group and dialog controls are placed relative to their frame, so each frame is taken at the
// origin with its picture's size.
TEST_P(ShippedLayout, GroupAndDialogControlsFitTheirFrames)
{
    const LayoutConfig& c = config;
    const Size group = pictureSize("InsertDelayBase");
    const Rect groupArea{0, 0, group.width, group.height};

    // The delay group's three delay-choice rows together with its edit.
    const std::vector<Control> delayGroup =
        delayRows(c, "RecDelay") +
        std::vector<Control>{{"DelayEdit", at(c.position("DelayEdit"), kDelayEdit)}};
    expectInside(delayGroup, groupArea, where("delay group"));
    expectApart(delayGroup, where("delay group"));

    // The insert group shows the list, the buttons and, by its entry, the delay field, the
    // recording choices with the record button, or the two move fields.
    const Point axis = c.position("InsertAxisEdit");
    const std::vector<Control> common = {
        {"InsertList", at(c.position("InsertList"), kInsertList)},
        {"InsertBtnOK", at(c.position("InsertBtnOK"), pictureSize("MacroBtnS_01"))},
        {"InsertBtnCancel", at(c.position("InsertBtnCancel"), pictureSize("MacroBtnS_01"))}};
    const std::vector<Control> delayEdit = {
        {"InsertDelayEdit", at(c.position("InsertDelayEdit"), kGroupEdit)}};
    // Each entry is one of the insert group's states; only controls shown together are checked for
    // overlap.
    const std::vector<std::pair<std::string, std::vector<Control>>> modes = {
        {"insert group, delay", common + delayEdit},
        {"insert group, keys", common + delayEdit + delayRows(c, "InsertRecDelay") +
                                   std::vector<Control>{{"InsertBtnStart", at(c.position("InsertBtnStart"),
                                                                              pictureSize("MacroS_01"))}}},
        {"insert group, move",
         common + std::vector<Control>{{"X value", at(axis, kGroupEdit)},
                                       {"Y value", at({axis.x, axis.y + kAxisEditPitch}, kGroupEdit)}}},
    };
    for (const auto& [mode, controls] : modes) {
        expectInside(controls, groupArea, where(mode));
        expectApart(controls, where(mode));
    }

    const Size dialog = pictureSize("Msg");
    const Rect dialogArea{0, 0, dialog.width, dialog.height};
    const std::vector<Control> keyDialog = {
        {"AKT", at(c.position("AKT"), kDialogTitle)},
        {"AKC", at(c.position("AKC"), {c.value("AKC_W"), kDialogEditHeight})},
        {"MK_C", at(c.position("MK_C"), kModifierBox)},
        {"MK_S", at(c.position("MK_S"), kModifierBox)},
        {"MK_A", at(c.position("MK_A"), kModifierBox)},
        {"MK_W", at(c.position("MK_W"), kModifierBox)},
        {"AK_Cfm", at(c.position("AK_Cfm"), pictureSize("BtnS_01"))},
        {"AK_Clear", at(c.position("AK_Clear"), pictureSize("BtnS_01"))},
        {"AK_Close", at(c.position("AK_Close"), pictureSize("ExitS_01"))}};
    const std::vector<Control> nameDialog = {
        {"MNT", at(c.position("MNT"), kDialogTitle)},
        {"MNC", at(c.position("MNC"), {c.value("MNC_W"), kDialogEditHeight})},
        {"MN_Cfm", at(c.position("MN_Cfm"), pictureSize("BtnS_01"))},
        {"MN_Clear", at(c.position("MN_Clear"), pictureSize("BtnS_01"))},
        {"MN_Close", at(c.position("MN_Close"), pictureSize("ExitS_01"))}};
    // The key capture dialog and the name dialog share the Msg frame's size.
    for (const auto& [name, controls] :
         {std::pair{"key capture dialog", keyDialog}, std::pair{"name dialog", nameDialog}}) {
        expectInside(controls, dialogArea, where(name));
        expectApart(controls, where(name));
    }
}

// WCAG contrast ratio of two colours given as R + 256 * G + 65536 * B.
double contrast(int a, int b)
{
    const auto luminance = [](int colour) {
        const auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // Red is the low byte, then green, then blue, matching the packing above.
        return 0.2126 * channel(colour & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
               0.0722 * channel((colour >> 16) & 0xFF);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_P(ShippedLayout, TextsAreReadable)
{
    const LayoutConfig& c = config;
    for (const char* size : {"Size_A", "Size_B", "Size_C", "Size_D", "Size_E", "Size_F", "Size_G", "Size_I",
                             "Size_J", "Size_K", "Size_L"}) {
        // Every font size value must lie between 9 and 13 inclusive.
        EXPECT_GE(c.value(size), 9) << where(size);
        EXPECT_LE(c.value(size), 13) << where(size);
    }
    // Page texts lie on the panels of the pictures, whose lightest surface is this.
    const int panel = 28 + 256 * 34 + 65536 * 43;
    for (const char* text :
         {"Color_A", "Color_B", "Color_C", "Color_D_Selected", "Color_D_notSelected", "Color_E", "Color_F",
          "Color_I", "Color_J", "Color_K", "Color_K_AK", "Color_L", "Color_L_MN"})
        EXPECT_GE(contrast(c.colour(text), panel), 4.5) << where(text);
    // Texts with a background of their own.
    const std::pair<const char*, const char*> pairs[] = {
        {"Color_G", "Color_G_Back"},      {"Color_G_SF", "Color_G_SP"},
        {"Color_F_Font", "Color_F_Back"}, {"Color_F_Font", "Color_F_LBack"},
        {"Color_J_Font", "Color_J_Back"}, {"Color_D_notSelected", "Color_D_Back"}};
    for (const auto& [text, back] : pairs)
        EXPECT_GE(contrast(c.colour(text), c.colour(back)), 4.5) << where(text) << " on " << back;
}

TEST_P(ShippedLayout, ButtonMenusOpenInsideTheWindow)
{
    // The first menu level opens at the centre of the clicked key label, to the left when it would
    // not fit to the right; the two deeper levels open beside it on the right when all three fit,
    // else on its left.
    const LayoutConfig& c = config;
    const int first = c.value("M_L_W");
    const int second = c.value("SP_L_W");
    const int third = c.value("O_L_W");
    const Size label = pictureSize("KeyS_01");
    for (int key = 1; key <= 12; ++key) {
        if (!c.keyLabelShown(key))
            continue;
        const Point p = c.keyLabelPosition(key);
        // For example, with a first level 150 wide and a label 80 wide at x 850: 850 + 80 + 150 =
        // 1080 reaches 1030, so left = 850 + 40 - 150 = 740.
        int left = p.x + label.width / 2;
        if (p.x + label.width + first >= kWindow.width)
            left -= first;
        const bool right = left + first + second + third < kWindow.width;
        // Opened right, outer is the right edge of the third level, counting a 2-pixel gap before
        // each deeper level. Opened left, it is the left edge of the two deeper levels placed
        // before left.
        const int outer = right ? left + first + 2 + second + 2 + third : left - second - third;
        EXPECT_GE(left, 0) << where("Key" + n(key));
        EXPECT_GE(outer, 0) << where("Key" + n(key));
        EXPECT_LE(outer, kWindow.width) << where("Key" + n(key));
    }
}

// Runs each ShippedLayout test once per language, named org1, org2 and org3.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLayout, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& param) { return "org" + n(param.param); });

TEST(ShippedLayouts, SwitchesAreTheShippedOnes)
{
    // The expected value of one layout key in each of the three languages; -1 leaves that language
    // unchecked.
    struct Row
    {
        const char* key;
        int org1, org2, org3;
    };
    const Row rows[] = {
        {"Btn_A2_Enable", 1, 1, 1},    {"Btn_A4_Enable", 1, 1, 1},     {"Btn_A3_Enable", 0, 1, 1},
        {"Btn_A5_Enable", 0, 1, 1},    {"Btn_A6_Enable", 1, 0, 0},     {"Btn_B1_Enable", 1, 1, 1},
        {"Btn_B2_Enable", 1, 1, 1},    {"Btn_B4_Enable", 1, 1, 1},     {"Btn_B5_Enable", 1, 1, 1},
        {"Btn_B6_Enable", 1, 1, 1},    {"Btn_B7_Enable", 1, 1, 1},     {"Btn_B11_Enable", 1, 1, 1},
        {"Btn_B3_Enable", 0, 0, 0},    {"Btn_B12_Enable", 0, 0, 0},    {"Btn_B8_Enable", 0, 1, 1},
        {"Btn_B9_Enable", 0, 1, 1},    {"Btn_B10_Enable", 0, 1, 1},    {"Key1_Enable", 1, 1, 1},
        {"Key2_Enable", 1, 1, 1},      {"Key3_Enable", 1, 1, 1},       {"Key4_Enable", 1, 1, 1},
        {"Key5_Enable", 1, 1, 1},      {"Key6_Enable", 1, 1, 1},       {"Key7_Enable", 1, 1, 1},
        {"Key8_Enable", 0, 0, 0},      {"Key10_Enable", 0, 0, 0},      {"Key11_Enable", 0, 0, 0},
        {"Key12_Enable", 0, 0, 0},     {"Key9_Enable", 0, 1, 1},       {"ComboKey1_Enable", 0, 0, 1},
        {"ComboKey2_Enable", 1, 1, 1}, {"ComboKey3_Enable", 0, 0, 0},  {"ComboKey4_Enable", 0, 0, 0},
        {"ComboKey5_Enable", 0, 0, 0}, {"ComboKey6_Enable", 0, 0, 0},  {"ComboKey7_Enable", 0, 0, 0},
        {"ComboKey8_Enable", 0, 1, 1}, {"Size_A", 13, 11, 11},         {"Color_G_SP_R", -1, 1, 1},
        {"Color_G_SP_G", -1, 83, 83},  {"Color_G_SP_B", -1, 133, 133},
    };
    for (int language = 1; language <= 3; ++language) {
        const auto config = LayoutConfig::load(language);
        ASSERT_TRUE(config.ok()) << config.error().message;
        for (const Row& row : rows) {
            // Picks the column for the language being checked.
            const int expected = language == 1 ? row.org1 : language == 2 ? row.org2 : row.org3;
            if (expected >= 0) {
                EXPECT_EQ(config->value(row.key), expected) << "org" << language << " " << row.key;
            }
        }
    }
}

TEST(ShippedLayouts, OptionsAreTheShippedOnes)
{
    // Each field read by LoadOptions must hold the value the program ships with.
    const auto options = LoadOptions();
    ASSERT_TRUE(options.ok()) << options.error().message;
    EXPECT_TRUE(options->webEnable);
    EXPECT_EQ(options->web, "https://github.com/tarvik-mouse/tarvik-mouse");
    EXPECT_EQ(options->webX, 10000);
    EXPECT_EQ(options->webY, 600);
    EXPECT_EQ(options->revManuId, 0);
    EXPECT_EQ(options->revProId, 0);
    EXPECT_EQ(options->path, "");
    EXPECT_TRUE(options->trEnable);
    EXPECT_EQ(options->beEnable, 1);
    EXPECT_TRUE(options->gdEnable);
    EXPECT_EQ(options->dpiLedStatus, 1);
    EXPECT_EQ(options->gun6Num, 2);
    EXPECT_EQ(options->gun7Num, 3);
}

} // namespace
} // namespace tarvik::skin
