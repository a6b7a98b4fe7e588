#pragma once
// The operator tab's key functions and button tables: the AIM step (`cb_AIM`), the button effect
// switch (`cb_BtnEFT`), the combo switch functions (`cb_ChangeLEDModeFun`, `cb_ChangeFireFun`,
// `cb_IsGunFireMode`), the rapid-fire keys (`gbFireMode`), the test boxes (`gbTest`) and the button
// tables `gbProfile1` .. `gbProfile3`, whose buttons open the button menu. The settings the skinned
// pages show too keep one state: the key page's combo choices, the Advanced page's rapid-fire
// columns and AIM bars, and DataBuf; each view shows what the other set.
#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonRewrites.h"
#include "engineer/OperatorKeys.h"
#include "engineer/ui/EngineerModule.h"

#include <vector>

class QWidget;

namespace tarvik::buttons::ui {
class ButtonMenuView;
class KeyPageView;
} // namespace tarvik::buttons::ui

namespace tarvik::sensor::ui {
class AdvancedPageView;
}

namespace tarvik::engineer::ui {

// The rows of buttons 10 to 12 of the three button tables, shown for `cb_Package` item 1
// ("RGB LED") and hidden for item 0 ("V-Urad LED").
void showPackageRows(tarvik::ui::MainWindow& window, unsigned packageItem);

class OperatorKeysView final : public EngineerModule
{
public:
    OperatorKeysView(buttons::ui::KeyPageView& keys, sensor::ui::AdvancedPageView& advanced);

    void build(tarvik::ui::MainWindow& window) override;
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    // Opening the engineer page (`Btn_Engineer_0Click`): the menu's engineer panels and the shared
    // settings as the other pages left them, shown under the engineer-fill flag.
    void pageShown(tarvik::ui::MainWindow& window, shell::Marker marker) override;
    void hideMenus(tarvik::ui::MainWindow& window) override;

    // --- Handlers -------------------------------------------------------------------------------
    // A click on `btn_Key<slot>`: the button menu opens over the tab control for that slot.
    void TLShowPnlMain_OnClick(tarvik::ui::MainWindow& window, GridSlot slot);
    void cb_AIMChange(tarvik::ui::MainWindow& window, int item);
    void cb_BtnEFTChange(tarvik::ui::MainWindow& window, int item);
    void cb_ChangeLEDModeFunChange(tarvik::ui::MainWindow& window, int item);
    void cb_ChangeFireFunChange(tarvik::ui::MainWindow& window, int item);
    void cb_IsGunFireModeClick(tarvik::ui::MainWindow& window, bool checked);
    // Any change in `gbFireMode`: the three fire keys into the Extended section and their buttons.
    void TLSettingFireKey(tarvik::ui::MainWindow& window);

private:
    void buildKeyFunctions(tarvik::ui::MainWindow& window, QWidget* sheet);
    void buildFireMode(tarvik::ui::MainWindow& window, QWidget* sheet);
    void buildTest(tarvik::ui::MainWindow& window, QWidget* sheet);
    void buildGrids(tarvik::ui::MainWindow& window, QWidget* sheet);
    void connectMenu(tarvik::ui::MainWindow& window);
    // The controls from DataBuf and the shared state; their handlers stay silent meanwhile.
    void fill(tarvik::ui::MainWindow& window);
    void showGrids(tarvik::ui::MainWindow& window);
    void showComboChoices(tarvik::ui::MainWindow& window);
    void showFireKeys(tarvik::ui::MainWindow& window,
                      const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings);
    // The screen is being filled (refresh flag or engineer-fill flag): handlers send nothing.
    bool filling(tarvik::ui::MainWindow& window) const;
    buttons::ButtonNames names(tarvik::ui::MainWindow& window) const;
    // A function chosen in the menu for the slot it was opened for, stored and written as the key
    // page does, without the left-key guard.
    void chooseForSlot(tarvik::ui::MainWindow& window, buttons::ButtonChoice choice);
    void applyCombo(tarvik::ui::MainWindow& window, const Result<buttons::ComboRewrite>& rewrite);

    buttons::ui::KeyPageView& m_keys;
    sensor::ui::AdvancedPageView& m_advanced;
    buttons::ui::ButtonMenuView* m_menu = nullptr;
    std::vector<QWidget*> m_widgets; // this view's controls and groups on the tab, for the font
    GridSlot m_slot;
    int m_aimItem = 0;           // what `cb_AIM` showed before a change
    bool m_engineerFill = false; // set while the page's opening fills the controls
};

} // namespace tarvik::engineer::ui
