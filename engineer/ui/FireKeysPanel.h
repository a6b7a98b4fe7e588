#pragma once
// The operator tab's rapid-fire keys (`gbFireMode`): clicks per press `cb_Fire<k>Count`, interval
// `edt_Fire<k>Time` and repeat-while-held `cb_Fire<k>Continue` of the three fire keys, which the
// Advanced page's rapid-fire columns show too. Any change rewrites the fire keys' buttons.
#include "buttons/ButtonRewrites.h"
#include "engineer/ui/OperatorKeysShared.h"

#include <array>

class QWidget;

namespace tarvik::engineer::ui {

class ButtonGridPanel;

class FireKeysPanel
{
public:
    FireKeysPanel(OperatorKeysShared& shared, ButtonGridPanel& grids) : m_shared(shared), m_grids(grids) {}

    void build(tarvik::ui::PageHost& window, QWidget* sheet);
    void applyLayout(tarvik::ui::PageHost& window);
    // The controls from `settings`, called while the screen is filled (their handlers stay silent).
    void show(tarvik::ui::PageHost& window,
              const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings);

    // Any change in `gbFireMode`: the three fire keys into the Extended section and their buttons.
    void TLSettingFireKey(tarvik::ui::PageHost& window);

private:
    OperatorKeysShared& m_shared;
    ButtonGridPanel& m_grids;
};

} // namespace tarvik::engineer::ui
