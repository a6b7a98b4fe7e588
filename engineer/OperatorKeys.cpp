/*
 * Maps the operator tab's controls to settings and screen places with plain functions. The
 * rapid-fire helpers turn list items and edit text into settings using EditRules and clamp them to
 * config limits. The slot helpers encode a profile and button as p * 100 + n and parse that number
 * back from a control name, and gridMenuPlace positions the menu panel.
 */
#include "engineer/OperatorKeys.h"

#include "engineer/EditRules.h"

#include <algorithm>

namespace tarvik::engineer {

namespace {

constexpr int kMenuInset = 10; // the panel's corner lies this far right of the button's edge

} // namespace

std::optional<std::string> correctFireTime(std::string_view text)
{
    // A text within the limit returns nothing, so the edit keeps what was typed; a larger value
    // gives the limit's text.
    if (editValue(EditBase::Decimal, text) <= config::kRapidFireMaxInterval)
        return std::nullopt;
    return editText(EditBase::Decimal, config::kRapidFireMaxInterval);
}

buttons::FireKeySetting fireKeyFromControls(int countItem, std::uint32_t interval, bool continuous)
{
    // The item is clamped to 0 .. kFireCountItems - 1 before 1 is added, so item 0, and an
    // out-of-range item such as -3, both give count 1.
    const int count = std::clamp(countItem, 0, kFireCountItems - 1) + 1;
    const auto shown =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(interval, config::kRapidFireMaxInterval));
    return {count, shown, continuous};
}

int countItemOf(const buttons::FireKeySetting& setting)
{
    // The inverse of fireKeyFromControls; an out-of-range count such as 0 maps to item 0.
    return std::clamp(setting.count, 1, kFireCountItems) - 1;
}

int slotNumber(GridSlot slot) { return slot.profile * 100 + slot.button; }

std::optional<GridSlot> slotOfName(std::string_view controlName)
{
    if (controlName.size() < 3)
        return std::nullopt;
    const std::string_view digits = controlName.substr(controlName.size() - 3);
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // For example, "btn_Key305" gives the digits "305", which make profile 3 and button 5.
    const GridSlot slot{digits[0] - '0', (digits[1] - '0') * 10 + (digits[2] - '0')};
    if (slot.profile < 1 || slot.profile > config::kProfileCount || slot.button < 1 ||
        slot.button > config::kButtonCount)
        return std::nullopt;
    return slot;
}

bool gridRowShown(int button, unsigned packageItem) { return button < kFirstPackageRow || packageItem == 1; }

skin::Point gridMenuPlace(const skin::Rect& button, skin::Size panel, int tabsRight)
{
    int left = button.x + kMenuInset;
    // For example, a button at x 400 with width 60, a panel 200 wide and tabsRight 500 give 600 >
    // 500, so left = 400 + 60 - 200 + 10 = 270.
    if (tabsRight < button.x + panel.width)
        left = button.x + button.width - panel.width + kMenuInset;
    const int top = std::max(0, button.y + button.height - panel.height);
    return {left, top};
}

} // namespace tarvik::engineer
