#pragma once
// The cascading button menu as plain data: which panel holds which entries, which entries a page
// can reach, and where a panel opens. The entries' captions, tags and codes are those of
// `menuEntries()` and `menuCategories()`; the panels name them only.

#include "skin/layout/LayoutConfig.h"

#include <optional>
#include <span>
#include <string_view>

namespace tarvik::buttons {

enum class MenuPanel { Main, MseKey, Special, Media, WWW, MyPC, CPIKey, FireKey, ACPI, Profile, AdjustXY };
constexpr int kMenuPanelCount = 11;

// Every entry of a panel is this high; a panel is two pixels higher than its entries together.
constexpr int kMenuEntryHeight = 24;
constexpr int kMenuPanelFrame = 2;
// Entries are this much narrower than their panel and sit in its middle.
constexpr int kMenuEntryInset = 4;

// Which layout width a panel takes: "M_L_W", "SP_L_W" or "O_L_W".
enum class MenuWidth { Main, Special, Other };

struct MenuPanelContent
{
    MenuPanel panel;
    std::string_view name; // the panel control, "Pnl_MseKey"
    int level;             // 1: `Pnl_Main`; 2: opened from it; 3: opened from `Pnl_Special`
    MenuWidth width;
    std::optional<int> openedBy;               // tag of the category entry that opens it
    std::span<const std::string_view> entries; // entry controls, top to bottom
};

std::span<const MenuPanelContent> menuPanels();
const MenuPanelContent& menuPanel(MenuPanel panel);
// The panel a category entry (tags 1 to 13) opens; nothing for the entries that open a list, a
// dialog or another page.
std::optional<MenuPanel> panelOpenedBy(int categoryTag);
// The panel that holds entry `name` and its row (0 = top).
struct EntryPlace
{
    MenuPanel panel;
    int row;
};
std::optional<EntryPlace> entryPlace(std::string_view name);

// Tags of category entries the key page treats by themselves.
constexpr int kTagBaseMacro = 6;    // `Key_Macro`: the device macro list `LB_Name`
constexpr int kTagFireMacro = 11;   // `Key_FireMacro`: the gun page
constexpr int kTagTLFireMacro = 13; // `Key_TLFireMacro`: the fire macro list `LB_Script`

// Where the menu is opened: one of the three profile pages or the engineer page.
enum class MenuPage { Profile1 = 1, Profile2, Profile3, Engineer };

// The options that cut the panels: "GD_Enable" of the options, "Btn_B2_Enable" and
// "Btn_B3_Enable" of the layout (whether profiles 2 and 3 exist).
struct MenuOptions
{
    bool gunDisplay = true;
    bool profile2 = true;
    bool profile3 = true;
};

// How many entries of `Pnl_Main`, `Pnl_Special` and `Pnl_Profile` a page shows, counted from the
// top; the profile panel keeps what it had (nothing) on the profile-3 page.
struct MenuCuts
{
    int main = 0;
    int special = 0;
    std::optional<int> profile;
};
MenuCuts menuCuts(MenuPage page, const MenuOptions& options);

// A panel's height for `rows` shown entries; a panel without entries is hidden (0).
int panelHeight(int rows);

// Whether entry `name` can be reached from `page`: every panel on its way shows it.
// `profileRows` is what the profile panel shows there now (it keeps its rows on the profile-3
// page).
bool entryReachable(std::string_view name, MenuPage page, const MenuOptions& options, int profileRows);

// --- Placement, in window pixels ----------------------------------------------------------------

// `Pnl_Main` opens with its corner at the centre of the clicked label, to the right and below
// when it fits into the window, otherwise to the left or above.
skin::Point mainPanelPlace(const skin::Rect& label, skin::Size panel, skin::Size window);

// A panel opened from `entry` (in window pixels) of the panel `parent`: to the right of the parent
// when `opensRight`, else with its right edge on the parent's left edge; its top level with the
// entry, or its bottom level with the entry's bottom when it would reach the window's bottom.
skin::Point subPanelPlace(const skin::Rect& parent, const skin::Rect& entry, skin::Size panel,
                          skin::Size window, bool opensRight);

// Second- and third-level panels open to the right when the three levels fit right of `Pnl_Main`:
// its left + its width + the width of `Pnl_Special` + that of `Pnl_FireKey` is less than the
// window's width.
bool menuOpensRight(const skin::Rect& main, int specialWidth, int otherWidth, int windowWidth);

} // namespace tarvik::buttons
