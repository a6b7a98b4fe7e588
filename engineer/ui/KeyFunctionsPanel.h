#pragma once
// The operator tab's key functions: the AIM step (`cb_AIM`), the button effect switch
// (`cb_BtnEFT`) and the combo switch functions (`cb_ChangeLEDModeFun`, `cb_ChangeFireFun`,
// `cb_IsGunFireMode`). The combo choices are the key page's and the AIM step the Advanced page's
// too; each change rewrites the buttons that carry it and shows them in the button tables.
#include "buttons/ButtonRewrites.h"
#include "engineer/ui/OperatorKeysShared.h"

#include <vector>

class QWidget;

namespace tarvik::engineer::ui {

class ButtonGridPanel;

class KeyFunctionsPanel
{
public:
    KeyFunctionsPanel(OperatorKeysShared& shared, ButtonGridPanel& grids) : m_shared(shared), m_grids(grids)
    {
    }

    void build(tarvik::ui::PageHost& window, QWidget* sheet);
    void applyLayout(tarvik::ui::PageHost& window);
    // The lists from DataBuf and the shared state.
    void show(tarvik::ui::PageHost& window);

    void cb_AIMChange(tarvik::ui::PageHost& window, int item);
    void cb_BtnEFTChange(tarvik::ui::PageHost& window, int item);
    void cb_ChangeLEDModeFunChange(tarvik::ui::PageHost& window, int item);
    void cb_ChangeFireFunChange(tarvik::ui::PageHost& window, int item);
    void cb_IsGunFireModeClick(tarvik::ui::PageHost& window, bool checked);

private:
    void showComboChoices(tarvik::ui::PageHost& window);
    void applyCombo(tarvik::ui::PageHost& window, const Result<buttons::ComboRewrite>& rewrite);

    OperatorKeysShared& m_shared;
    ButtonGridPanel& m_grids;
    std::vector<QWidget*> m_widgets; // the captions and lists, for the font
    int m_aimItem = 0;               // what `cb_AIM` showed before a change
};

} // namespace tarvik::engineer::ui
