#pragma once
// The gun tab's combo-bit lists (`gbComboBit`): the bit each combo function's buttons carry in
// their last code byte, `cb_MidCom` .. `cb_CPIDCom`, then the gun keys' `cb_GunCom`. A choice
// rewrites the buttons of that function (`TLRefreshComboEn`).
#include "engineer/ui/GunTabShared.h"

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;

namespace tarvik::engineer::ui {

class ComboBitPanel
{
public:
    explicit ComboBitPanel(GunTabShared& shared) : m_shared(shared) {}

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The lists from the bits the image's buttons carry.
    void show(tarvik::ui::PageHost& window);

    // The bits chosen for the combo functions, and for the gun keys.
    std::array<std::uint8_t, buttons::kComboFunctionCount> functionBits() const;
    std::uint8_t gunBit() const;

    void TLRefreshComboEn(tarvik::ui::PageHost& window);

private:
    GunTabShared& m_shared;
    std::vector<QComboBox*> m_lists; // the functions' lists in order, then the gun keys'
};

} // namespace tarvik::engineer::ui
