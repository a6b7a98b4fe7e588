#pragma once
// The gun tab's nine combo-key slots (`gbComboKey`, `btn_ComboKey001` .. `btn_ComboKey009`) and the
// engineer page's button menu they open: a menu entry, a gun-key code, a device macro or a
// captured key becomes the slot's code and is sent to the mouse.
#include "engineer/ui/GunTabShared.h"

namespace tarvik::engineer::ui {

class ComboBitPanel;

class ComboKeyPanel
{
public:
    // The menu's combo bits come from `bits`.
    ComboKeyPanel(GunTabShared& shared, const ComboBitPanel& bits) : m_shared(shared), m_bits(bits) {}

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    // The shared menu's choices reach this panel while it opened the menu.
    void connectMenu(tarvik::ui::PageHost& window);
    void applyLayout(tarvik::ui::PageHost& window);
    // The device macros of the image shown into the shared state and the menu, then the captions.
    void takeMacros(tarvik::ui::PageHost& window);
    // Each slot's caption from its code.
    void show(tarvik::ui::PageHost& window);
    void hideMenu();

    // `btn_ComboKey001` .. `btn_ComboKey009`: the button menu opens at slot `slot`.
    void comboSlotClicked(tarvik::ui::PageHost& window, int slot);
    // A menu entry with a code, or an item of `LB_Script`, for the slot the menu was opened at.
    void KeyStatusOnClick(tarvik::ui::PageHost& window, int tag);
    void LB_ScriptClick(tarvik::ui::PageHost& window, int row);
    // An item of the device macro list `LB_Name`, and "User-defined" (the key capture dialog).
    void LB_NameClick(tarvik::ui::PageHost& window, int index);
    void Key_AssemblyClick(tarvik::ui::PageHost& window);

private:
    void storeSlot(tarvik::ui::PageHost& window, const buttons::ButtonChoice& choice);

    GunTabShared& m_shared;
    const ComboBitPanel& m_bits;
    int m_slot = 1; // the slot the menu was opened at
};

} // namespace tarvik::engineer::ui
