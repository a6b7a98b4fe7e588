#pragma once
// The gun page: seven gun presets over the ten fire macros. A gun shows one to three parameter
// groups (shot count, X and Y step, interval, X and Y offset, LED colour); edits change the fire
// macros in memory, and Confirm gives the button being assigned the gun's code and writes the fire
// macros, colours and offsets to the mouse. The table and the hidden mode's fire macro editor are
// panels of their own.
#include "window/ui/PageModule.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvik::macros::ui {

class FireMacroEditorPanel;
class GunParametersPanel;

class GunPageView final : public tarvik::ui::PageModule
{
public:
    GunPageView();
    ~GunPageView() override;

    void build(tarvik::ui::PageHost& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Gun; }
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void hideMenus(tarvik::ui::PageHost& window) override;

    // The key page's "Fire Macro" for `button`: the gun page with gun 1; the code Confirm gives
    // the button ends in `gunCarryOver`.
    void open(tarvik::ui::PageHost& window, int button, std::uint8_t gunCarryOver);
    void Btn_FireConfirmClick(tarvik::ui::PageHost& window);
    void Btn_FireExitClick(tarvik::ui::PageHost& window);

private:
    void loadGunKeys(tarvik::ui::PageHost& window);

    std::unique_ptr<GunParametersPanel> m_parameters;
    std::unique_ptr<FireMacroEditorPanel> m_editor;
    int m_button = 1;                // the key page's button being assigned
    std::uint8_t m_gunCarryOver = 0; // the last byte its gun code gets
};

} // namespace tarvik::macros::ui
