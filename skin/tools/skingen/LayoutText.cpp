/*
 * Turns a layout Design into the INI-style text the program reads to place each part of its
 * window, plus a fixed options section. The Text builder collects key=value lines in call order,
 * and each part writer below adds one group of keys to the same shared Text, using the Design's
 * positions and the geometry namespaces. layoutText runs the part writers in a fixed order. Page
 * positions are written as the page picture's origin plus an offset within that picture, so labels
 * land on the spots where Pages.cpp draws their tracks and panels at the same offsets.
 */
#include "LayoutText.h"

#include "Design.h"
#include "Geometry.h"
#include "Palette.h"

#include <QPoint>

#include <string>
#include <utility>
#include <vector>

namespace tarvik::skingen {

namespace {

// Key = value lines in the order they are added, with comment lines between the groups.
class Text
{
public:
    // Starts the buffer with the bracketed section name and a notice line, so everything appended
    // later sits under that header; every line ends in CR LF.
    explicit Text(const std::string& section)
    {
        m_out = "[" + section +
                "]\r\n; Written by tarvik-skingen --layouts; change the generator, not this file.\r\n";
    }

    // The blank line written before each comment line is what separates one group of keys from the
    // next in the output.
    void comment(const std::string& text) { m_out += "\r\n; " + text + "\r\n"; }
    // Numbers go out in plain decimal through std::to_string, so a negative offset keeps its minus
    // sign.
    void value(const std::string& key, int number) { line(key, std::to_string(number)); }
    void line(const std::string& key, const std::string& text) { m_out += key + "=" + text + "\r\n"; }
    // Writes a point as two keys, e.g. spot("P1", {12, 40}) gives P1_X=12 and P1_Y=40.
    void spot(const std::string& prefix, QPoint p)
    {
        value(prefix + "_X", p.x());
        value(prefix + "_Y", p.y());
    }
    // Writes one key per channel, suffixed _R, _G and _B, each as a decimal number from the Rgb
    // fields.
    void colour(const std::string& prefix, Rgb c)
    {
        value(prefix + "_R", c.r);
        value(prefix + "_G", c.g);
        value(prefix + "_B", c.b);
    }
    // Writes the flag before the position, e.g. control("Btn_A2", true, {5, 7}) yields
    // Btn_A2_Enable=1, Btn_A2_X=5 and Btn_A2_Y=7.
    void control(const std::string& prefix, bool enabled, QPoint p)
    {
        value(prefix + "_Enable", enabled ? 1 : 0);
        spot(prefix, p);
    }
    // Returns the text by value, so the builder can still be appended to after a call.
    std::string str() const { return m_out; }

private:
    std::string m_out;
};

// Short decimal form for numbering keys, e.g. "Key" + n(3) gives Key3.
std::string n(int i) { return std::to_string(i); }

// Font sizes in points.
constexpr int kSizeBar = 10;
constexpr int kSizeKeys = 10;
constexpr int kSizeMenu = 10;
constexpr int kSizeSmall = 9;
constexpr int kSizeFirmware = 10;
constexpr int kSizeDialog = 11;

// The first confirm button and the exit icon are written as enabled whatever the design says; the
// other three take their flags from it. The font size is 11 with a top bar and 13 without one.
void confirmAndExit(Text& t, const Design& d)
{
    t.comment("Confirm and exit buttons");
    t.value("Size_A", d.topBar ? 11 : 13);
    t.colour("Color_A", palette::kText);
    t.control("Btn_A2", true, d.confirm1);
    t.control("Btn_A3", d.confirm2Enabled, d.confirm2);
    t.control("Btn_A5", d.confirm3Enabled, d.confirm3);
    t.control("Btn_A4", true, d.exitIcon);
    t.control("Btn_A6", d.framedExitEnabled, d.framedExit);
}

void mainBar(Text& t, const Design& d)
{
    t.comment("Main bar");
    t.value("Size_B", kSizeBar);
    t.colour("Color_B", palette::kTextSoft);
    // The label leaves the marker strip at the left of the button picture free.
    t.value("Btn_Space_F", 10);
    t.value("Btn_Space_B", 4);
    // Buttons are written in this listed order, with 11 and 12 between 5 and 6; each id indexes
    // barEnabled and bar directly, so both are read from index 1 up to 12.
    for (int id : {1, 2, 3, 4, 5, 11, 12, 6, 7, 8, 9, 10})
        t.control("Btn_B" + n(id), d.barEnabled[id], d.bar[id]);
}

void keyPage(Text& t, const Design& d)
{
    t.comment("Key page");
    t.value("Size_C", kSizeKeys);
    t.colour("Color_C", palette::kText);
    // P1 is the key picture's origin; each key label is that origin plus keyLabelSpot(key), the
    // same offset drawLeader in Pages.cpp uses to end its leader line beside the label.
    t.spot("P1", d.keyPicture);
    for (int key = 1; key <= 12; ++key)
        t.control("Key" + n(key), d.keyEnabled[key], d.keyPicture + keyLabelSpot(key));

    t.comment("Combo switches");
    // All switches share one x; only the row changes, so with a first y of 20 and a pitch of 24, a
    // switch in row 2 lands at y 68 within the key picture.
    for (int combo = 1; combo <= 8; ++combo)
        t.control("ComboKey" + n(combo), d.comboEnabled[combo],
                  d.keyPicture + QPoint(keypage::kComboX,
                                        keypage::kComboFirstY + d.comboRow(combo) * keypage::kComboPitch));
}

void menu(Text& t, const Design& d)
{
    t.comment("Button menu");
    t.value("Size_G", kSizeMenu);
    t.colour("Color_G", palette::kTextSoft);
    t.colour("Color_G_Back", palette::kPanel);
    t.colour("Color_G_Border", palette::kAccentDeep);
    t.colour("Color_G_SF", Rgb{255, 255, 255});
    // The colour of the selected menu item depends on whether the design has a top bar.
    t.colour("Color_G_SP", d.topBar ? Rgb{1, 83, 133} : Rgb{0, 104, 140});
    t.value("M_L_W", 176);
    t.value("SP_L_W", 184);
    t.value("O_L_W", 164);
}

void advancedPage(Text& t, const Design& d)
{
    using namespace advanced;
    const QPoint p = d.pagePicture;
    t.comment("Advanced page");
    t.value("Size_D", kSizeSmall);
    t.colour("Color_D_Selected", palette::kAccent);
    t.colour("Color_D_notSelected", palette::kTextDim);
    t.colour("Color_D_Back", palette::kWell);
    t.colour("Color_D_Border", palette::kEdge);
    t.spot("P2", p);
    // The three fire-key rows share one pitch; the hold switch sits 2 px below its row's y. For
    // example, row 2 is at kFirstFireRowY + kFireRowPitch.
    for (int k = 1; k <= 3; ++k) {
        const int y = kFirstFireRowY + (k - 1) * kFireRowPitch;
        t.spot("FK" + n(k) + "Cnt", p + QPoint(kFireCountX, y));
        t.spot("FK" + n(k) + "Delay", p + QPoint(kFireIntervalX, y));
        t.spot("FK" + n(k) + "Continue", p + QPoint(kFireHoldX, y + 2));
    }
    // The four report rate radios step right by kRatePitch from kFirstRateX, the same x values at
    // which advancedPicture draws their tracks and rate numbers.
    for (int k = 1; k <= 4; ++k)
        t.spot("Rep" + n(k), p + QPoint(kFirstRateX + (k - 1) * kRatePitch, kRateY));
    // Writes one pointer speed scale at bar row `row`, stepping down by kPointerRowPitch, and sets
    // its gap key to 0.
    const auto scale = [&](const std::string& name, int row) {
        t.spot(name, p + QPoint(kPointerBarsX, kFirstPointerRowY + row * kPointerRowPitch));
        t.value(name + "_D", 0);
    };
    // Scales and switches are written in page order: pointer speed, the precision switch,
    // double-click speed, scroll speed, then the page-scroll switch.
    scale("Spd", 0);
    t.spot("IsControl", p + kPrecisionSwitch);
    scale("DbSpd", 1);
    scale("ScrSpd", 2);
    t.spot("IsScreen", p + kPageScrollSwitch);
    t.value("DPI_Orientation", 0);
    // Each part of a CPI level column is centred on columnCentre(k) by subtracting half its own
    // width, so the swatch, check box, caption, value and step bars share one vertical axis.
    for (int k = 1; k <= 8; ++k) {
        const int cx = columnCentre(k);
        const std::string level = "DPI" + n(k);
        t.spot(level + "_Color", p + QPoint(cx - kColourFrameSize.width() / 2, kSwatchY));
        t.spot(level + "_Check", p + QPoint(cx - kCheckSize.width() / 2, kCheckY));
        t.spot(level, p + QPoint(cx - kCaptionHalfWidth, kCaptionY));
        t.spot(level + "_Value", p + QPoint(cx - kValueHalfWidth, kValueY));
        t.spot(level + "_Steps", p + QPoint(cx - kNarrowBarSize.width() / 2, kFirstStepY));
        t.value(level + "_Steps_D", kStepGap);
    }
    // The AIM column is centred the same way as the level columns; only its caption is moved 2 px
    // further right.
    t.spot("AIMDPI", p + QPoint(kAimColumnCentre - kCaptionHalfWidth + 2, kCaptionY));
    t.spot("AIMDPI_Value", p + QPoint(kAimColumnCentre - kValueHalfWidth, kValueY));
    t.spot("AIMDPI_Steps", p + QPoint(kAimColumnCentre - kNarrowBarSize.width() / 2, kFirstStepY));
    t.value("AIMDPI_Steps_D", kStepGap);
}

void breathingPage(Text& t, const Design& d)
{
    using namespace breathing;
    const QPoint p = d.pagePicture;
    t.comment("Breathing page");
    t.value("Size_E", kSizeSmall);
    t.colour("Color_E", palette::kTextDim);
    t.spot("P3", p);
    t.spot("StepTime", p + QPoint(kStepX, kStepY));
    t.value("StepTime_D", kStepGap);
    for (int mode = 1; mode <= 6; ++mode)
        t.spot("LEDMode" + n(mode), p + modeRadio(mode));
    // Ten colour swatches in one row, each kColourPitch right of the one before, starting at
    // kFirstColourX.
    for (int k = 1; k <= 10; ++k)
        t.spot("LEDColor" + n(k), p + QPoint(kFirstColourX + (k - 1) * kColourPitch, kColourY));
}

void macroPage(Text& t, const Design& d)
{
    using namespace macro;
    const QPoint p = d.pagePicture;
    t.comment("Macro page");
    t.value("Size_F", kSizeSmall);
    t.colour("Color_F", palette::kTextSoft);
    t.colour("Color_F_LBack", palette::kWell);
    t.colour("Color_F_LBorder", palette::kEdge);
    t.colour("Color_F_Font", palette::kText);
    t.colour("Color_F_Back", palette::kPanelRaised);
    t.spot("P4", p);
    t.value("MacroNameHeight", kRowHeight);
    // Writes a list as the top-left corner of its rectangle within the picture, plus its height
    // and width, from the same rectangle that macroPicture fills as a well.
    const auto list = [&](const std::string& name, QRect r) {
        t.spot(name, p + r.topLeft());
        t.value(name + "_H", r.height());
        t.value(name + "_W", r.width());
    };
    list("PCMacroName", kPcList);
    list("MseMacroName", kMouseList);
    list("MacroContent", kStepsList);
    t.spot("BtnNew", p + kNewButton);
    t.spot("BtnStart", p + kStartButton);
    // DelayTime and Insert share the group's corner, because the insert group is drawn over the
    // same place as the delay group.
    t.spot("DelayTime", p + kGroup);
    // These positions inside the delay and insert groups are written without the picture origin;
    // macroPicture likewise places kDelayRows relative to the group's corner.
    t.spot("RecDelay", kDelayRows);
    t.value("RecDelay_H", kDelayRowPitch);
    t.spot("DelayEdit", kDelayEdit);
    t.spot("Insert", p + kGroup);
    t.spot("InsertList", kInsertList);
    t.spot("InsertRecDelay", kInsertRows);
    t.value("InsertRecDelay_H", kInsertRowPitch);
    t.spot("InsertDelayEdit", kInsertDelayEdit);
    t.spot("InsertAxisEdit", kInsertAxisEdit);
    t.spot("InsertBtnStart", kInsertStart);
    t.spot("InsertBtnOK", kInsertOk);
    t.spot("InsertBtnCancel", kInsertCancel);
}

void firmwarePage(Text& t, const Design& d)
{
    using namespace firmware;
    // The firmware page is placed from updatePicture, not from the shared page picture, and its
    // two buttons share one row.
    const QPoint p = d.updatePicture;
    t.comment("Firmware update page");
    t.value("Size_I", kSizeFirmware);
    t.colour("Color_I", palette::kTextSoft);
    t.spot("P5", p);
    t.spot("lbl_BINPath", p + kPathCaption);
    t.spot("lbl_LoadBin", p + kPathText);
    t.spot("Btn_LoadBin", p + QPoint(kLoadX, kButtonsY));
    t.spot("Btn_Program", p + QPoint(kProgramX, kButtonsY));
}

void gunPage(Text& t, const Design& d)
{
    using namespace gun;
    const QPoint p = d.gunPicture;
    t.comment("Fire macro page");
    t.value("Size_J", kSizeSmall);
    t.colour("Color_J", palette::kTextSoft);
    t.colour("Color_J_Font", palette::kText);
    t.colour("Color_J_Back", palette::kWell);
    t.colour("Color_J_Border", palette::kEdge);
    t.spot("P6", p);
    // Seven guns stacked in one column, kGunPitch apart.
    for (int k = 1; k <= 7; ++k)
        t.spot("Fire" + n(k), p + QPoint(kGunX, kFirstGunY + (k - 1) * kGunPitch));
    // Gun 6 shows modes 1 and 2 over its two groups, gun 7 modes 3 to 5 over its three.
    static constexpr int kModeGroup[6] = {0, 1, 2, 1, 2, 3};
    // Index 0 is unused; mode m sits over group kModeGroup[m]. For example, mode 4 goes over group
    // 2, at groupCentre(2) minus half the mode picture's width.
    for (int mode = 1; mode <= 5; ++mode)
        t.spot("GunMode" + n(mode),
               p + QPoint(groupCentre(kModeGroup[mode]) - kGunModeSize.width() / 2, kModeY));
    t.spot("IsHasLK", p + kKeepLeft);
    // Writes one parameter row as three edits, one per group, each centred on its group; for
    // example, row("FireX", "_Offset", XOffset) gives FireX1_Offset through FireX3_Offset at
    // rowY(XOffset).
    const auto row = [&](const std::string& name, const std::string& suffix, Row r) {
        for (int g = 1; g <= 3; ++g)
            t.spot(name + n(g) + suffix, p + QPoint(groupCentre(g) - kEditHalfWidth, rowY(r)));
    };
    row("FireCnt", "", Count);
    row("FireX", "", XStep);
    row("FireX", "_Offset", XOffset);
    row("FireY", "", YStep);
    row("FireY", "_Offset", YOffset);
    row("FireTime", "", Interval);
    for (int g = 1; g <= 3; ++g)
        t.spot("FireColor" + n(g), p + QPoint(groupCentre(g) - kColourFrameSize.width() / 2, rowY(Colour)));
    t.spot("FireConfirm", p + kConfirm);
    t.spot("FireCancel", p + kCancel);
}

// The two dialog sections share the title, the edit x, the button row and the close position. They
// differ only in the edit's y, so both dialogs are laid out alike.
void dialogs(Text& t)
{
    using namespace dialog;
    t.comment("Key capture dialog");
    t.value("Size_K", kSizeDialog);
    t.colour("Color_K", palette::kTextSoft);
    t.colour("Color_K_AK", palette::kAccent);
    t.spot("AKT", kTitle);
    t.spot("AKC", {kEditX, kKeyEditY});
    t.value("AKC_W", kEditWidth);
    int x = kEditX;
    // The four modifier boxes start at the edit's x and each steps kModifierPitch to the right of
    // the previous one.
    for (const char* box : {"MK_C", "MK_S", "MK_A", "MK_W"}) {
        t.spot(box, {x, kModifierY});
        x += kModifierPitch;
    }
    t.spot("AK_Cfm", {kConfirmX, kButtonsY});
    t.spot("AK_Clear", {kClearX, kButtonsY});
    t.spot("AK_Close", kClose);

    t.comment("Name, edit-key and delay dialogs");
    t.value("Size_L", kSizeDialog);
    t.colour("Color_L", palette::kTextSoft);
    t.colour("Color_L_MN", palette::kAccent);
    t.spot("MNT", kTitle);
    t.spot("MNC", {kEditX, kNameEditY});
    t.value("MNC_W", kEditWidth);
    t.spot("MN_Cfm", {kConfirmX, kButtonsY});
    t.spot("MN_Clear", {kClearX, kButtonsY});
    t.spot("MN_Close", kClose);
}

} // namespace

// Builds the [org] options section from fixed values only; it reads no Design.
std::string optionsText()
{
    Text t("org");
    t.comment("Program options");
    t.value("Web_Enable", 1);
    t.line("Web", "https://github.com/tarvik-mouse/tarvik-mouse");
    t.value("Web_X", 10000);
    t.value("Web_Y", 600);
    t.value("Rev_Manu_ID", 0);
    t.value("Rev_Pro_ID", 0);
    t.line("Path", "");
    t.value("TR_Enable", 1);
    t.value("BE_Enable", 1);
    t.value("GD_Enable", 1);
    t.value("DPILED_Status", 1);
    // These counts match the two groups and three groups over which gunPage's kModeGroup spreads
    // the gun modes.
    t.value("Gun6_Num", 2);
    t.value("Gun7_Num", 3);
    return t.str();
}

// Names the section "org" plus the number, e.g. [org2] for language 2, then runs every part writer
// over one Text, so the groups appear in this call order.
std::string layoutText(int language)
{
    const Design d = designFor(language);
    Text t("org" + n(language));
    confirmAndExit(t, d);
    mainBar(t, d);
    keyPage(t, d);
    menu(t, d);
    advancedPage(t, d);
    breathingPage(t, d);
    macroPage(t, d);
    firmwarePage(t, d);
    gunPage(t, d);
    dialogs(t);
    return t.str();
}

} // namespace tarvik::skingen
