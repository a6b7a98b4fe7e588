#pragma once
// The operator tab's button tables `gbProfile1` .. `gbProfile3`, whose buttons `btn_Key<p><b>`
// open the engineer page's button menu; a function chosen there is stored and written as the key
// page does, without the left-key guard.
#include "buttons/ButtonAssignment.h"
#include "engineer/OperatorKeys.h"
#include "engineer/ui/OperatorKeysShared.h"

class QWidget;

namespace tarvik::buttons::ui {
class ButtonMenuView;
}

namespace tarvik::engineer::ui {

// The rows of buttons 10 to 12 of the three button tables, shown for `cb_Package` item 1
// ("RGB LED") and hidden for item 0 ("V-Urad LED").
void showPackageRows(tarvik::ui::PageHost& window, unsigned packageItem);

class ButtonGridPanel
{
public:
    explicit ButtonGridPanel(OperatorKeysShared& shared) : m_shared(shared) {}

    // The tables, then the shared menu with its choices reaching this panel while it opened it.
    void build(tarvik::ui::PageHost& window, QWidget* sheet);
    void applyLayout(tarvik::ui::PageHost& window);
    // Each button's caption from its code.
    void show(tarvik::ui::PageHost& window);
    // The menu's device macro and gun-key lists, and the entries it offers on this page.
    void fillMenu(tarvik::ui::PageHost& window);
    void cutMenu(tarvik::ui::PageHost& window);
    void hideMenu();

    // A click on `btn_Key<slot>`: the button menu opens over the tab control for that slot.
    void TLShowPnlMain_OnClick(tarvik::ui::PageHost& window, GridSlot slot);

private:
    void connectMenu(tarvik::ui::PageHost& window);
    // A function chosen in the menu for the slot it was opened for.
    void chooseForSlot(tarvik::ui::PageHost& window, buttons::ButtonChoice choice);

    OperatorKeysShared& m_shared;
    buttons::ui::ButtonMenuView* m_menu = nullptr;
    GridSlot m_slot;
};

} // namespace tarvik::engineer::ui
