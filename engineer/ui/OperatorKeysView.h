#pragma once
// The operator tab's key functions and button tables: the AIM step (`cb_AIM`), the button effect
// switch (`cb_BtnEFT`), the combo switch functions (`cb_ChangeLEDModeFun`, `cb_ChangeFireFun`,
// `cb_IsGunFireMode`), the rapid-fire keys (`gbFireMode`), the test boxes (`gbTest`) and the button
// tables `gbProfile1` .. `gbProfile3`, whose buttons open the button menu. The settings the skinned
// pages show too keep one state: the key page's combo choices, the Advanced page's rapid-fire
// columns and AIM bars, and DataBuf; each view shows what the other set. Each part is a panel;
// this module builds them in order and fills them from the shared state.
#include "engineer/ui/ButtonGridPanel.h"
#include "engineer/ui/EngineerModule.h"
#include "engineer/ui/FireKeysPanel.h"
#include "engineer/ui/KeyFunctionsPanel.h"
#include "engineer/ui/KeyTestPanel.h"
#include "engineer/ui/OperatorKeysShared.h"

namespace tarvik::engineer::ui {

class OperatorKeysView final : public EngineerModule
{
public:
    OperatorKeysView(buttons::ui::KeyPageView& keys, sensor::ui::AdvancedPageView& advanced);

    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    // Opening the engineer page (`Btn_Engineer_0Click`): the menu's engineer panels and the shared
    // settings as the other pages left them, shown under the engineer-fill flag.
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;
    void hideMenus(tarvik::ui::PageHost& window) override;

private:
    // The controls from DataBuf and the shared state; their handlers stay silent meanwhile.
    void fill(tarvik::ui::PageHost& window);

    OperatorKeysShared m_shared;
    ButtonGridPanel m_grids{m_shared};
    KeyFunctionsPanel m_functions{m_shared, m_grids};
    FireKeysPanel m_fireKeys{m_shared, m_grids};
    KeyTestPanel m_test;
};

} // namespace tarvik::engineer::ui
