#pragma once
// The Advanced page (`gbPage2`), in panels: the CPI levels with their values, colours and current
// level, the report rate, the three rapid-fire columns, the AIM step bars and the PC's pointer bars.
// Every change asks the logic (sensor/Cpi.h, buttons/FireKeyInput.h, hostmouse/PointerSettings.h)
// for the new state and the writes, sends them unless the screen is being filled, and draws the answer.
#include "hostmouse/PointerBackend.h"
#include "sensor/ui/AimStepPanel.h"
#include "sensor/ui/CpiLevelsPanel.h"
#include "sensor/ui/FireKeysPanel.h"
#include "sensor/ui/PointerPanel.h"
#include "sensor/ui/ReportRatePanel.h"
#include "window/ui/PageModule.h"

#include <memory>
#include <optional>

namespace tarvik::sensor::ui {

class AdvancedPageView final : public tarvik::ui::PageModule
{
public:
    // `pointer`: where the PC's pointer settings are kept; the desktop's backend when none is given.
    explicit AdvancedPageView(std::unique_ptr<hostmouse::PointerBackend> pointer = nullptr);

    void build(tarvik::ui::PageHost& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Advanced; }
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void refreshCurrentCpi(tarvik::ui::PageHost& window) override;
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;
    // The engineer page changed the rapid-fire settings or the AIM step (already in DataBuf and sent):
    // the columns and bars show them, without running their own change handlers.
    void showFireKeys(tarvik::ui::PageHost& window, const FireKeysPanel::Settings& settings);
    void showAimStep(tarvik::ui::PageHost& window, int step);

private:
    void drawCpi(tarvik::ui::PageHost& window) const;

    CpiLevelsPanel m_levels;
    ReportRatePanel m_rate;
    FireKeysPanel m_fireKeys;
    AimStepPanel m_aim;
    PointerPanel m_pointer;
};

} // namespace tarvik::sensor::ui
