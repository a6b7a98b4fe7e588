#pragma once
// The gun tab's gun-key code list (`gbSOS`): the codes of "Fire Macro.bin" in `LB_ScriptName`, the
// settings a new code is built from, and `btn_AddScript` / `btn_DelScript`, which change the file
// and the list the button menu offers.
#include "engineer/ui/GunTabShared.h"
#include "macros/FireMacros.h"

#include <functional>

class QListWidget;

namespace tarvik::engineer::ui {

class GunKeyListPanel
{
public:
    explicit GunKeyListPanel(GunTabShared& shared) : m_shared(shared) {}

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The list as the window holds it, in both lists, with entry `selectEntry` selected if listed.
    void show(tarvik::ui::PageHost& window, int selectEntry);

    // `btn_AddScript`, `btn_DelScript`, a row of `LB_ScriptName`, `cb_SOSType`.
    void btn_AddScriptClick(tarvik::ui::PageHost& window);
    void btn_DelScriptClick(tarvik::ui::PageHost& window);
    void LB_ScriptNameClick(tarvik::ui::PageHost& window, int row);
    void cb_SOSTypeChange(tarvik::ui::PageHost& window);

private:
    // The gun-key list as the window holds it.
    macros::GunKeyList gunKeys(tarvik::ui::PageHost& window) const;
    // Changes the list file as it holds it now (`macros::changeGunKeys`), then the window's list takes
    // what the file holds and shows it, selecting the entry `change` returned; a failure is shown.
    void changeGunKeys(tarvik::ui::PageHost& window, bool byEntry,
                       const std::function<Result<int>(macros::GunKeyList&)>& change);
    macros::GunKeySettings settingsShown(tarvik::ui::PageHost& window) const;

    GunTabShared& m_shared;
    QListWidget* m_scriptNames = nullptr;
};

} // namespace tarvik::engineer::ui
