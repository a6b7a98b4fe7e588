#pragma once
// The engineer page's plain-list views of the CPI, report-rate and lighting settings: on
// `ts_Operator` the groups `gbCPI`, `gbCPIColor`, `gbLEDColor`, `gbLEDMode`, `gbBreathModeEn`, the
// report rate and the profile colour lists; on `ts_Engineer` `gbLEDBreath` and `suiGroupBox1` (LED
// type and count). They show and change the same state as the Advanced and lighting pages
// (`ShellState::cpi`, `ShellState::led`, `DataBuf`) through the same logic (sensor/Cpi.h,
// sensor/Led.h), so the two views never disagree and send the same reports. Each part is a panel;
// this module builds them in order and draws the shared state on all of them.
#include "engineer/ui/BreathingPanel.h"
#include "engineer/ui/CpiGroupsPanel.h"
#include "engineer/ui/EngineerModule.h"
#include "engineer/ui/LedColourPanel.h"
#include "engineer/ui/LedModePanel.h"
#include "engineer/ui/LedTypePanel.h"
#include "engineer/ui/ProfileListsPanel.h"

namespace tarvik::engineer::ui {

class LightingGroupsView final : public EngineerModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;
    void hiddenModeChanged(tarvik::ui::PageHost& window, bool engineerUnlocked) override;

private:
    // The LED state (`ShellState::led`) on every group that shows part of it.
    void drawLed(tarvik::ui::PageHost& window) const;

    CpiGroupsPanel m_cpi;
    ProfileListsPanel m_profiles;
    LedModePanel m_modes{[this](tarvik::ui::PageHost& window) { drawLed(window); }};
    LedColourPanel m_colours;
    BreathingPanel m_breathing;
    LedTypePanel m_type{[this](tarvik::ui::PageHost& window) { drawLed(window); }};
};

} // namespace tarvik::engineer::ui
