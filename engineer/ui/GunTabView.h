#pragma once
// The engineer page's gun tab (`ts_Gun`): the combo-key slots with the button menu, the combo-bit
// lists, the gun-key code list ("Fire Macro.bin") with its settings, the twenty gun offsets and the
// profile-switch settings; and on the page's top row the two import buttons. Each part is a panel;
// this module builds them in order and hands them the window's layout passes and refresh steps.
#include "engineer/ui/ComboBitPanel.h"
#include "engineer/ui/ComboKeyPanel.h"
#include "engineer/ui/EngineerModule.h"
#include "engineer/ui/GunKeyListPanel.h"
#include "engineer/ui/GunOffsetPanel.h"
#include "engineer/ui/GunTabShared.h"
#include "engineer/ui/MacroImportButtons.h"
#include "engineer/ui/ProfileSettingPanel.h"

#include <functional>

namespace tarvik::engineer::ui {

class GunTabView final : public EngineerModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;
    void hideMenus(tarvik::ui::PageHost& window) override;

    // `Btn_ImportBaseMacro` hands over to the macro page, which owns the device macro list.
    std::function<void()> onImportBaseMacro;

private:
    GunTabShared m_shared;
    ComboBitPanel m_comboBits{m_shared};
    ComboKeyPanel m_comboKeys{m_shared, m_comboBits};
    GunKeyListPanel m_gunKeys{m_shared};
    GunOffsetPanel m_offsets;
    ProfileSettingPanel m_profileSetting{m_shared};
    MacroImportButtons m_import{onImportBaseMacro};
};

} // namespace tarvik::engineer::ui
