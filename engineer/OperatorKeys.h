#pragma once
// The operator tab's key functions and button tables as plain rules: the rapid-fire lists and edits
// of `gbFireMode`, the slot numbers and rows of the button tables `gbProfile1` .. `gbProfile3`, and
// where the button menu opens over them.
#include "buttons/ButtonCodes.h"
#include "buttons/CodeText.h"
#include "config/ConfigFields.h"
#include "skin/layout/LayoutConfig.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::skin {
class LanguageTable;
}

namespace tarvik::engineer {

// --- Rapid fire (`gbFireMode`) ------------------------------------------------------------------

// `cb_Fire1Count` .. `cb_Fire3Count` list the counts 1 to 15; item = count - 1.
constexpr int kFireCountItems = buttons::kMaxFireCount;
constexpr int kFireTimeDigits = 4;

// The interval edit after a change: a value above 4094 reads "4094"; nothing when the text stays.
[[nodiscard]] std::optional<std::string> correctFireTime(std::string_view text);

// The setting of fire key k from its count list item, interval edit value and continue box.
[[nodiscard]] buttons::FireKeySetting fireKeyFromControls(int countItem, std::uint32_t interval,
                                                          bool continuous);
// The count list item that shows `setting`.
[[nodiscard]] int countItemOf(const buttons::FireKeySetting& setting);

// --- Button tables --------------------------------------------------------------------------------

// Button n of profile p is slot p * 100 + n, shown on `btn_Key<slot>` with `lbl_Key<slot>`.
struct GridSlot
{
    int profile = 1;
    int button = 1;
    bool operator==(const GridSlot&) const = default;
};
[[nodiscard]] int slotNumber(GridSlot slot);
// The slot of a control name ending in its three digits ("btn_Key305"); nothing for another name.
[[nodiscard]] std::optional<GridSlot> slotOfName(std::string_view controlName);

// The rows of buttons 10 to 12 are shown for the LED package "RGB LED" (item 1 of `cb_Package`) and
// hidden for "V-Urad LED" (item 0).
constexpr int kFirstPackageRow = 10;
[[nodiscard]] bool gridRowShown(int button, unsigned packageItem);

// Where `Pnl_Main` opens for a table button (page pixels): upwards over the tab control, its bottom
// level with the button's bottom, 10 pixels right of the button's left edge; with its right edge
// 10 pixels right of the button's right edge when it would pass `tabsRight`. Never above the page.
[[nodiscard]] skin::Point gridMenuPlace(const skin::Rect& button, skin::Size panel, int tabsRight);

} // namespace tarvik::engineer
