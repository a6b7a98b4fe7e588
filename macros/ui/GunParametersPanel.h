#pragma once
// The gun page's table: the seven gun cards `Btn_Fire1` .. `Btn_Fire7`, the selected gun's one to
// three parameter groups (shot count, X and Y step, interval, X and Y offset, LED colour) with their
// row captions, the keep-left choice `cb_FireSelLeft` and the spray pattern of the gun's fire
// macros. Edits change the fire macros and colours in memory.
#include "macros/FireMacros.h"
#include "macros/ui/GunPageParts.h"

#include <optional>

class QLabel;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

class SprayPatternView;

class GunParametersPanel
{
public:
    GunParametersPanel(tarvik::ui::PageHost& window, QWidget* page);

    void applyLayout(const GunPageStyle& style);
    int gun() const { return m_gun; }
    bool keepLeft() const;
    // `Btn_Fire1` .. `Btn_Fire7`.
    void selectGun(int gun);
    // The selected gun's parameters and colours from memory, and its spray pattern.
    void fillGroups();

private:
    // The spray pattern of the selected gun's fire macros, as the gun's code plays them.
    void showSpray();
    void showGunPictures(std::optional<int> hovered);
    // A parameter box of group 1..3 was typed into.
    void parameterEdited(int group, FireParameter parameter);
    // `IB_FireColor1` .. `IB_FireColor3`.
    void colourClicked(int group);

    tarvik::ui::PageHost& m_window;
    SprayPatternView* m_spray;
    QLabel* m_keepLeft = nullptr; // `cb_FireSelLeft`
    int m_gun = 1;
    bool m_filling = false; // boxes are being filled: their edits change nothing
};

} // namespace tarvik::macros::ui
