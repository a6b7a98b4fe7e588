#pragma once
// The key page: each button label shows the name of its function and opens the button menu; the
// chosen function, captured key or device macro goes to the mouse. The eight combo switches sit
// on the same page.
#include "window/ui/PageModule.h"
#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonRewrites.h"
#include "buttons/CodeText.h"

#include <functional>
#include <vector>

namespace tarvik::buttons::ui {

class ButtonMenuView;

class KeyPageView final : public tarvik::ui::PageModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void hideMenus(tarvik::ui::PageHost& window) override;

    // --- Handlers -------------------------------------------------------------------------------
    // A click on label `Key<button>`: the menu opens at it.
    void ShowPnlMain_OnClick(tarvik::ui::PageHost& window, int button);
    // An entry with a code, "User-defined", an item of `LB_Name`, "Fire Macro".
    void KeyStatusOnClick(tarvik::ui::PageHost& window, int tag);
    void Key_AssemblyClick(tarvik::ui::PageHost& window);
    void ApplyCapturedKey(tarvik::ui::PageHost& window, const std::string& text,
                          const config::ButtonCode& code);
    void LB_NameClick(tarvik::ui::PageHost& window, int index);
    void Key_FireMacroClick(tarvik::ui::PageHost& window);
    // A click on combo switch `IB_ComboKey<number>`.
    void IB_ComboKeyClick(tarvik::ui::PageHost& window, int number);

    // --- Seams for the pages that complete these features -----------------------------------------
    // "Fire Macro" hands over to the gun page: called (after the menus are hidden and the User
    // section is read again) with the button the menu was opened for and the last byte the guns
    // carry (`gunCarryOver`). Unset, the entry does nothing.
    std::function<void(tarvik::ui::PageHost&, int button, std::uint8_t gunCarryOver)> onFireMacro;
    // A function chosen elsewhere (the gun page's confirm) for `button` of `profile`: stored and
    // written like a menu choice.
    void storeChoice(tarvik::ui::PageHost& window, int profile, int button, const ButtonChoice& choice);
    // Whether the menu was opened from a combo-key slot (set by the engineer page's menu).
    bool comboSlot() const { return m_comboSlot; }
    int currentButton() const { return m_button; }
    ButtonMenuView* menu() const { return m_menu; }
    const ComboChoices& comboChoices() const { return m_choices; }
    // The engineer page's switch controls changed the combo choices: the switches show them.
    void setComboChoices(tarvik::ui::PageHost& window, const ComboChoices& choices);
    // What decoding a code of the image shown depends on (the device macro list included).
    DisplayContext context(tarvik::ui::PageHost& window) const;
    const std::vector<DeviceMacro>& deviceMacros() const { return m_macros; }
    // The new DataBuf into the window's state, then `writes` unless the refresh flag is set; a
    // refused write is told once.
    void commit(tarvik::ui::PageHost& window, const config::DataBuf& dataBuf, const Writes& writes);

private:
    // Captions of `Key1` .. `Key12` for the profile the markers name (profile 1 off the key page).
    void showProfile(tarvik::ui::PageHost& window);
    void showComboSwitches(tarvik::ui::PageHost& window);
    // The panels as the page of the marked profile cuts them; switch 8 for that page.
    void showPageCuts(tarvik::ui::PageHost& window);
    int currentProfile(tarvik::ui::PageHost& window) const;

    ButtonMenuView* m_menu = nullptr;
    std::vector<DeviceMacro> m_macros; // the device macro list of the image shown
    ComboChoices m_choices;
    int m_button = 1;
    bool m_comboSlot = false;
};

} // namespace tarvik::buttons::ui
