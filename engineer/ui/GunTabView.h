#pragma once
// The engineer page's gun tab (`ts_Gun`): the nine combo-key slots with the button menu, the
// combo-bit lists, the gun-key code list ("Fire Macro.bin") with its settings, the twenty gun
// offsets and the profile-switch settings; and on the page's top row the two import buttons.
// Every change goes through the button, LED and macro logic; this module renders and routes.
#include "buttons/ButtonAssignment.h"
#include "engineer/ui/EngineerModule.h"
#include "macros/FireMacros.h"

#include <functional>
#include <vector>

class QComboBox;
class QListWidget;

namespace tarvik::buttons::ui {
class ButtonMenuView;
}

namespace tarvik::engineer::ui {

class GunTabView final : public EngineerModule
{
public:
    void build(tarvik::ui::MainWindow& window) override;
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::MainWindow& window, shell::Marker marker) override;
    void hideMenus(tarvik::ui::MainWindow& window) override;

    // --- Handlers -------------------------------------------------------------------------------
    // `btn_ComboKey001` .. `btn_ComboKey009`: the button menu opens at slot `slot`.
    void comboSlotClicked(tarvik::ui::MainWindow& window, int slot);
    // A menu entry with a code, or an item of `LB_Script`, for the slot the menu was opened at.
    void KeyStatusOnClick(tarvik::ui::MainWindow& window, int tag);
    void LB_ScriptClick(tarvik::ui::MainWindow& window, int row);
    // An item of the device macro list `LB_Name`, and "User-defined" (the key capture dialog).
    void LB_NameClick(tarvik::ui::MainWindow& window, int index);
    void Key_AssemblyClick(tarvik::ui::MainWindow& window);
    // `TLRefreshComboEn`: a choice in one of the combo-bit lists.
    void TLRefreshComboEn(tarvik::ui::MainWindow& window);
    // `btn_AddScript`, `btn_DelScript`, a row of `LB_ScriptName`, `cb_SOSType`.
    void btn_AddScriptClick(tarvik::ui::MainWindow& window);
    void btn_DelScriptClick(tarvik::ui::MainWindow& window);
    void LB_ScriptNameClick(tarvik::ui::MainWindow& window, int row);
    void cb_SOSTypeChange(tarvik::ui::MainWindow& window);
    // `edt_XOffset1` .. `edt_YOffset10` left after an edit: X (`y` false) or Y offset `n`.
    void offsetEdited(tarvik::ui::MainWindow& window, bool y, int n);
    // `cb_RTZ`, `cb_AXY`, `cb_CC`, `edt_OffSet`.
    void cb_RTZChange(tarvik::ui::MainWindow& window);
    // `Btn_ImportGunMacro`: a gun macro file into the fire macro block and the mouse.
    void Btn_ImportGunMacroClick(tarvik::ui::MainWindow& window);

    // `Btn_ImportBaseMacro` hands over to the macro page, which owns the device macro list.
    std::function<void()> onImportBaseMacro;

private:
    buttons::DisplayContext context(tarvik::ui::MainWindow& window) const;
    // The new DataBuf into the window's state, `writes` (after the code of combo key `comboSlot`) to
    // the mouse unless the refresh flag is set, then every view shows the new state.
    void commit(tarvik::ui::MainWindow& window, const config::DataBuf& dataBuf, const buttons::Writes& writes,
                std::optional<int> comboSlot = std::nullopt);
    void storeSlot(tarvik::ui::MainWindow& window, const buttons::ButtonChoice& choice);
    void showComboSlots(tarvik::ui::MainWindow& window);
    void showComboBits(tarvik::ui::MainWindow& window);
    void showOffsets(tarvik::ui::MainWindow& window);
    void showProfileSetting(tarvik::ui::MainWindow& window);
    // The gun-key list as the window holds it, and both lists that show it.
    macros::GunKeyList gunKeys(tarvik::ui::MainWindow& window) const;
    void showGunKeys(tarvik::ui::MainWindow& window, int selectEntry);
    // Changes the list file as it holds it now (`macros::changeGunKeys`), then the window's list takes
    // what the file holds and shows it, selecting the entry `change` returned; a failure is shown.
    void changeGunKeys(tarvik::ui::MainWindow& window, bool byEntry,
                       const std::function<Result<int>(macros::GunKeyList&)>& change);
    macros::GunKeySettings gunKeySettingsShown(tarvik::ui::MainWindow& window) const;

    buttons::ui::ButtonMenuView* m_menu = nullptr;
    std::vector<buttons::DeviceMacro> m_macros; // the device macros of the image shown
    std::vector<int> m_scriptEntries;           // gun-key entry of each list row
    int m_slot = 1;                             // the combo slot the menu was opened at
    std::vector<QComboBox*> m_comboBits;        // `cb_MidCom` .. `cb_CPIDCom`, then `cb_GunCom`
    QListWidget* m_scriptNames = nullptr;
};

} // namespace tarvik::engineer::ui
