#pragma once
// The gun tab's profile-switch settings (`gbProfileSetting`): the flags `cb_RTZ`, `cb_AXY`, `cb_CC`
// and the offset `edt_OffSet` that every profile-switch key carries; a change rewrites those keys.
#include "engineer/ui/GunTabShared.h"

namespace tarvik::engineer::ui {

class ProfileSettingPanel
{
public:
    explicit ProfileSettingPanel(GunTabShared& shared) : m_shared(shared) {}

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The controls from the shared LED state.
    void show(tarvik::ui::PageHost& window);

    // `cb_RTZ`, `cb_AXY`, `cb_CC`, `edt_OffSet`.
    void cb_RTZChange(tarvik::ui::PageHost& window);

private:
    GunTabShared& m_shared;
};

} // namespace tarvik::engineer::ui
