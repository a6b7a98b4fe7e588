#pragma once
// What the operator tab's key panels share: the key page and the Advanced page, which hold the
// settings both show (combo choices, device macros, rapid-fire columns, AIM bars), and whether the
// screen is being filled, when the panels' handlers send nothing.
#include "buttons/ButtonRewrites.h"

namespace tarvik::buttons::ui {
class KeyPageView;
}

namespace tarvik::sensor::ui {
class AdvancedPageView;
}

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

inline constexpr int kOperatorRowHeight = 22; // one control of the tab's key panels

struct OperatorKeysShared
{
    buttons::ui::KeyPageView& keys;
    sensor::ui::AdvancedPageView& advanced;
    bool engineerFill = false; // set while the page's opening fills the controls

    // The screen is being filled (refresh flag or engineer-fill flag): handlers send nothing.
    bool filling(tarvik::ui::PageHost& window) const;
    buttons::ButtonNames names(tarvik::ui::PageHost& window) const;
};

} // namespace tarvik::engineer::ui
