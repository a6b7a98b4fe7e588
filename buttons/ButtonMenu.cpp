/*
 * Describes the button menu's panels: which entries each panel shows, in row order, and which
 * category tag opens it. From a page and its options, the code works out how many rows of the
 * main, special and profile panels are shown. `entryReachable` combines the two: it finds an
 * entry's panel and row, checks that the row is inside the cut, and then climbs through the
 * category entry that opens that panel until it reaches a panel with no opener. The remaining
 * functions place panels on screen from the label, entry and window rectangles.
 */
#include "buttons/ButtonMenu.h"

#include "buttons/ButtonCodes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvik::buttons {

namespace {

using namespace std::string_view_literals;

// Row order matters because `menuCuts` shows only the first rows. The cut entries are therefore
// `Key_FireMacro` here and the last three entries of `kSpecialEntries`.
constexpr std::array kMainEntries = {"Key_Standard"sv, "Key_Special"sv,  "Key_Media"sv, "Key_WWW"sv,
                                     "Key_MyPC"sv,     "Key_Assembly"sv, "Key_Macro"sv, "Key_FireMacro"sv};
constexpr std::array kMseKeyEntries = {"Key_Left"sv, "Key_Right"sv, "Key_Middle"sv, "Key_B4"sv, "Key_B5"sv};
constexpr std::array kSpecialEntries = {
    "Key_CPIKey"sv,       "Key_Fire"sv,         "Key_ACPIKey"sv, "Key_ProfileKey"sv, "Key_AIM"sv,
    "Key_LEDMode"sv,      "Key_LEDSwitch"sv,    "Key_BtnEFT"sv,  "Key_ReportRate"sv, "Key_KeyOff"sv,
    "Key_FireMacroKey"sv, "Key_FireMacroOff"sv, "Key_AdjustXY"sv};
constexpr std::array kMediaEntries = {"Key_PlayPause"sv, "Key_Stop"sv,       "Key_PreviousTrack"sv,
                                      "Key_NextTrack"sv, "Key_VolumePlus"sv, "Key_VolumeMinus"sv,
                                      "Key_Mute"sv};
constexpr std::array kWwwEntries = {"Key_WWWHome"sv,     "Key_WWWSearch"sv, "Key_WWWBack"sv,
                                    "Key_WWWForward"sv,  "Key_WWWStop"sv,   "Key_WWWRefresh"sv,
                                    "Key_WWWFavorites"sv};
constexpr std::array kMyPcEntries = {"Key_Computer"sv, "Key_Calculator"sv, "Key_EMail"sv, "Key_Desktop"sv};
constexpr std::array kCpiEntries = {"Key_CPI"sv, "Key_CPII"sv, "Key_CPID"sv};
constexpr std::array kFireEntries = {"Key_Fire1"sv, "Key_Fire2"sv, "Key_Fire3"sv};
constexpr std::array kAcpiEntries = {"Key_PowerDown"sv, "Key_Sleep"sv, "Key_WakeUp"sv};
// With two rows shown, only `Key_Profile1` and `Key_Profile2` can be reached; `Key_Profile3` and
// the loop entry need `options.profile3`.
constexpr std::array kProfileEntries = {"Key_Profile1"sv, "Key_Profile2"sv, "Key_Profile3"sv,
                                        "Key_Profile"sv};
constexpr std::array kAdjustXyEntries = {"Key_AdjustXYFn"sv, "Key_AdjustXYSwitch"sv};

using P = MenuPanel;
using W = MenuWidth;
// `menuPanel` indexes this array by the enum value, so the rows must stay in MenuPanel order. The
// fifth field is the category tag that opens the panel and is matched against `menuCategories`.
// Tags 6, 11 and 13 open none of these panels, and neither does `Key_Assembly`, which has no tag.
const std::array<MenuPanelContent, kMenuPanelCount> kPanels = {{
    {P::Main, "Pnl_Main", 1, W::Main, std::nullopt, kMainEntries},
    {P::MseKey, "Pnl_MseKey", 2, W::Other, 1, kMseKeyEntries},
    {P::Special, "Pnl_Special", 2, W::Special, 2, kSpecialEntries},
    {P::Media, "Pnl_Media", 2, W::Other, 3, kMediaEntries},
    {P::WWW, "Pnl_WWW", 2, W::Other, 4, kWwwEntries},
    {P::MyPC, "Pnl_MyPC", 2, W::Other, 5, kMyPcEntries},
    {P::CPIKey, "Pnl_CPIKey", 3, W::Other, 7, kCpiEntries},
    {P::FireKey, "Pnl_FireKey", 3, W::Other, 8, kFireEntries},
    {P::ACPI, "Pnl_ACPI", 3, W::Other, 9, kAcpiEntries},
    {P::Profile, "Pnl_Profile", 3, W::Other, 10, kProfileEntries},
    {P::AdjustXY, "Pnl_AdjustXY", 3, W::Other, 12, kAdjustXyEntries},
}};

// Entries shown on each page, counted from the top: `Pnl_Main` without "Fire Macro" (7) or with
// it (8); `Pnl_Special` up to "Key Off" (10) or with the gun entries and "Adjust XY Key" (13).
constexpr int kMainWithoutGun = 7;
constexpr int kSpecialWithoutGun = 10;
constexpr int kProfileTwoTargets = 2;

int fullRows(MenuPanel panel) { return static_cast<int>(menuPanel(panel).entries.size()); }

// Rows the profile panel shows on a page that sets it.
int profileRows(const MenuOptions& options)
{
    // Without `profile3`, the profile panel shows only its first two rows.
    return options.profile3 ? fullRows(MenuPanel::Profile) : kProfileTwoTargets;
}

} // namespace

std::span<const MenuPanelContent> menuPanels() { return kPanels; }

const MenuPanelContent& menuPanel(MenuPanel panel) { return kPanels[static_cast<std::size_t>(panel)]; }

std::optional<MenuPanel> panelOpenedBy(int categoryTag)
{
    // Returns the first panel whose opener equals the tag; the main panel's empty opener never
    // matches.
    const auto found =
        std::ranges::find(kPanels, std::optional<int>(categoryTag), &MenuPanelContent::openedBy);
    return found == kPanels.end() ? std::nullopt : std::optional(found->panel);
}

std::optional<EntryPlace> entryPlace(std::string_view name)
{
    // Returns the first panel, in array order, that lists the name; rows count from 0.
    for (const MenuPanelContent& panel : kPanels)
        for (std::size_t row = 0; row < panel.entries.size(); ++row)
            if (panel.entries[row] == name)
                return EntryPlace{panel.panel, static_cast<int>(row)};
    return std::nullopt;
}

MenuCuts menuCuts(MenuPage page, const MenuOptions& options)
{
    // The gun rows are shown only on the engineer page, or on the profile-2 page when `gunDisplay`
    // is set.
    const bool gun = page == MenuPage::Engineer || (page == MenuPage::Profile2 && options.gunDisplay);
    MenuCuts cuts{gun ? fullRows(MenuPanel::Main) : kMainWithoutGun,
                  gun ? fullRows(MenuPanel::Special) : kSpecialWithoutGun, std::nullopt};
    // The profile-1 page shows the profile panel only when `profile2` is set, for example 2 rows
    // when `profile3` is off. The profile-3 page leaves the cut empty, and the engineer page shows
    // all 4 rows.
    switch (page) {
    case MenuPage::Profile1:
        cuts.profile = options.profile2 ? profileRows(options) : 0;
        break;
    case MenuPage::Profile2:
        cuts.profile = profileRows(options);
        break;
    case MenuPage::Profile3:
        break;
    case MenuPage::Engineer:
        cuts.profile = fullRows(MenuPanel::Profile);
        break;
    }
    return cuts;
}

// Zero or negative rows give height 0; otherwise the height is rows times the entry height plus
// the frame.
int panelHeight(int rows) { return rows <= 0 ? 0 : rows * kMenuEntryHeight + kMenuPanelFrame; }

// `profileRows` is used only where `menuCuts` leaves the profile cut empty. Example: `Key_Fire2`
// on a profile-1 page without guns is at row 1 of FireKey, which shows all 3 rows. FireKey is
// opened by tag 8, `Key_Fire`, at row 1 of Special, which shows 10. Special is opened by
// `Key_Special` at row 1 of Main, which shows 7, and Main has no opener, so the result is true.
// `Key_FireMacroKey` sits at row 10 of Special, so it fails.
bool entryReachable(std::string_view name, MenuPage page, const MenuOptions& options, int profileRows)
{
    const MenuCuts cuts = menuCuts(page, options);
    const auto rowsShown = [&](MenuPanel panel) {
        switch (panel) {
        case MenuPanel::Main:
            return cuts.main;
        case MenuPanel::Special:
            return cuts.special;
        case MenuPanel::Profile:
            return cuts.profile.value_or(profileRows);
        // All other panels are shown in full.
        default:
            return fullRows(panel);
        }
    };
    std::optional<EntryPlace> place = entryPlace(name);
    while (place) {
        if (place->row >= rowsShown(place->panel))
            return false;
        const MenuPanelContent& content = menuPanel(place->panel);
        if (!content.openedBy)
            return true;
        // The category entry that opens the panel must be reachable too.
        const auto categories = menuCategories();
        const auto opener = std::ranges::find(categories, content.openedBy, &MenuCategory::tag);
        // The climb ends false when the opener tag is missing from the categories, or when the
        // opener's name is in no panel.
        place = opener == categories.end() ? std::nullopt : entryPlace(opener->name);
    }
    return false;
}

skin::Point mainPanelPlace(const skin::Rect& label, skin::Size panel, skin::Size window)
{
    // The panel starts at the label's centre and is moved left or up by its own size when it would
    // reach the window's right or bottom edge. Touching the edge counts as reaching it.
    int left = label.x + label.width / 2;
    if (label.x + label.width + panel.width >= window.width)
        left -= panel.width;
    int top = label.y + label.height / 2;
    if (label.y + label.height + panel.height >= window.height)
        top -= panel.height;
    return {left, top};
}

skin::Point subPanelPlace(const skin::Rect& parent, const skin::Rect& entry, skin::Size panel,
                          skin::Size window, bool opensRight)
{
    // A panel opening to the right starts 2 past the entry's right edge; one opening to the left
    // ends at the parent's left edge. If the panel would overflow the bottom, its bottom is lined
    // up with the entry's bottom.
    const int left = opensRight ? entry.x + entry.width + 2 : parent.x - panel.width;
    int top = entry.y;
    if (top + panel.height >= window.height)
        top = entry.y + entry.height - panel.height;
    return {left, top};
}

bool menuOpensRight(const skin::Rect& main, int specialWidth, int otherWidth, int windowWidth)
{
    // Opens right only when the main, special and one further panel fit strictly inside the window
    // width.
    return main.x + main.width + specialWidth + otherWidth < windowWidth;
}

} // namespace tarvik::buttons
