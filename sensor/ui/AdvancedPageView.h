#pragma once
// The Advanced page (`gbPage2`): CPI levels with their values, colours and current level (the
// shared `ShellState::cpi`, which the engineer page's CPI groups show too), the report rate, the three
// rapid-fire columns, the AIM step bars and the PC's pointer bars. Every change asks the logic (sensor/Cpi.h,
// buttons/FireKeyInput.h, hostmouse/PointerSettings.h) for the new state and the writes, sends them unless
// the screen is being filled, and draws the answer.
#include "window/ui/PageModule.h"
#include "buttons/ButtonCodes.h"
#include "hostmouse/PointerBackend.h"
#include "sensor/Cpi.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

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
    const hostmouse::PointerState& pointerState() const { return m_pointer; }
    const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& fireKeys() const { return m_fireKeys; }
    int aimStep() const { return m_aimStep; }
    // The engineer page changed the rapid-fire settings or the AIM step (already in DataBuf and sent):
    // the columns and bars show them, without running their own change handlers.
    void showFireKeys(tarvik::ui::PageHost& window,
                      const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings);
    void showAimStep(tarvik::ui::PageHost& window, int step);

private:
    void buildCpi(tarvik::ui::PageHost& window, QWidget* page);
    void buildRapidFire(tarvik::ui::PageHost& window, QWidget* page);
    void buildPointer(tarvik::ui::PageHost& window, QWidget* page);

    // CPI handlers and drawing.
    void levelValueClicked(tarvik::ui::PageHost& window, int level, int segment);
    void levelMarkerClicked(tarvik::ui::PageHost& window, int level);
    void levelLabelClicked(tarvik::ui::PageHost& window, int level);
    void levelColourClicked(tarvik::ui::PageHost& window, int level);
    void rateClicked(tarvik::ui::PageHost& window, int rate);
    void applyCpiChange(tarvik::ui::PageHost& window, const Result<CpiChange>& change);
    void drawCpi(tarvik::ui::PageHost& window) const;
    void drawLevels(tarvik::ui::PageHost& window) const;
    void drawMarkers(tarvik::ui::PageHost& window, std::optional<int> marked) const;
    void drawRate(tarvik::ui::PageHost& window) const;
    void drawColours(tarvik::ui::PageHost& window) const;

    // Rapid fire and AIM.
    // A count or interval edit changed: its correction, else `SettingFireKey`.
    void fireEditChanged(tarvik::ui::PageHost& window, const QString& name,
                         std::string (*correct)(std::string_view));
    void fireCountLeft(tarvik::ui::PageHost& window, int column);
    void fireContinueClicked(tarvik::ui::PageHost& window, int column);
    void settingFireKey(tarvik::ui::PageHost& window);
    void drawFireKeys(tarvik::ui::PageHost& window);
    void aimClicked(tarvik::ui::PageHost& window, int step);
    void drawAim(tarvik::ui::PageHost& window) const;

    // PC pointer settings.
    void readPointer(tarvik::ui::PageHost& window);
    void changePointer(tarvik::ui::PageHost& window, const hostmouse::PointerChange& change);
    void drawPointer(tarvik::ui::PageHost& window) const;

    std::array<buttons::FireKeySetting, buttons::kFireKeyCount> m_fireKeys{{{2, 60}, {4, 120}, {8, 200}}};
    int m_aimStep = 1;
    std::unique_ptr<hostmouse::PointerBackend> m_pointerBackend;
    bool m_toldNotApplied = false; // the user was told once that the desktop ignores the values
    hostmouse::PointerState m_pointer;
};

} // namespace tarvik::sensor::ui
