#pragma once
// The gun tab's X and Y offsets of fire macros 1 to 10 (`gbXYOffset`, `edt_XOffset1` ..
// `edt_YOffset10`): each is written to its User-section register when its edit is left.
#include "engineer/ui/GunTabShared.h"

namespace tarvik::engineer::ui {

class GunOffsetPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The edits from DataBuf.
    void show(tarvik::ui::PageHost& window);

    // The X (`y` false) or Y offset `n` left after an edit.
    void offsetEdited(tarvik::ui::PageHost& window, bool y, int n);
};

} // namespace tarvik::engineer::ui
