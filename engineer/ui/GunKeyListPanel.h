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

    void build(tarvik::ui::MainWindow& window, QWidget* tab);
    void applyLayout(tarvik::ui::MainWindow& window);
    // The list as the window holds it, in both lists, with entry `selectEntry` selected if listed.
    void show(tarvik::ui::MainWindow& window, int selectEntry);

    // `btn_AddScript`, `btn_DelScript`, a row of `LB_ScriptName`, `cb_SOSType`.
    void btn_AddScriptClick(tarvik::ui::MainWindow& window);
    void btn_DelScriptClick(tarvik::ui::MainWindow& window);
    void LB_ScriptNameClick(tarvik::ui::MainWindow& window, int row);
    void cb_SOSTypeChange(tarvik::ui::MainWindow& window);

private:
    // The gun-key list as the window holds it.
    macros::GunKeyList gunKeys(tarvik::ui::MainWindow& window) const;
    // Changes the list file as it holds it now (`macros::changeGunKeys`), then the window's list takes
    // what the file holds and shows it, selecting the entry `change` returned; a failure is shown.
    void changeGunKeys(tarvik::ui::MainWindow& window, bool byEntry,
                       const std::function<Result<int>(macros::GunKeyList&)>& change);
    macros::GunKeySettings settingsShown(tarvik::ui::MainWindow& window) const;

    GunTabShared& m_shared;
    QListWidget* m_scriptNames = nullptr;
};

} // namespace tarvik::engineer::ui
