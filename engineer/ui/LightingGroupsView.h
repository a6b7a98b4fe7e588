#pragma once
// The engineer page's plain-list views of the CPI, report-rate and lighting settings: on
// `ts_Operator` the groups `gbCPI`, `gbCPIColor`, `gbLEDColor`, `gbLEDMode`, `gbBreathModeEn`, the
// report rate and the profile colour lists; on `ts_Engineer` `gbLEDBreath` and `suiGroupBox1` (LED
// type and count). They show and change the same state as the Advanced and lighting pages
// (`ShellState::cpi`, `ShellState::led`, `DataBuf`) through the same logic (sensor/Cpi.h,
// sensor/Led.h), so the two views never disagree and send the same reports.
#include "engineer/ui/EngineerModule.h"

class QWidget;

namespace tarvik::engineer::ui {

class LightingGroupsView final : public EngineerModule
{
public:
    void build(tarvik::ui::MainWindow& window) override;
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::MainWindow& window, shell::Marker marker) override;
    void hiddenModeChanged(tarvik::ui::MainWindow& window, bool engineerUnlocked) override;

private:
    void buildCpi(tarvik::ui::MainWindow& window, QWidget* tab);
    void buildLed(tarvik::ui::MainWindow& window, QWidget* tab);
    void buildLedType(tarvik::ui::MainWindow& window, QWidget* tab);

    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void levelCountChosen(tarvik::ui::MainWindow& window, int item);
    void currentLevelChosen(tarvik::ui::MainWindow& window, int item);
    void levelValueChosen(tarvik::ui::MainWindow& window, int level, int item);
    void levelColourTyped(tarvik::ui::MainWindow& window, int level, int component);
    void rateChosen(tarvik::ui::MainWindow& window, int item);
    void colourTyped(tarvik::ui::MainWindow& window, int k, int channel);
    void modeChosen(tarvik::ui::MainWindow& window, int item);
    void modeTicked(tarvik::ui::MainWindow& window, int code, bool ticked);
    void typeChosen(tarvik::ui::MainWindow& window, int item);
    void ledCountChosen(tarvik::ui::MainWindow& window, int item);
    void breathingTyped(tarvik::ui::MainWindow& window, int field);
    void profileChosen(tarvik::ui::MainWindow& window);
    void profileSwitchColourChosen(tarvik::ui::MainWindow& window, int profile, int item);

    // Drawing from the shared state.
    void drawCpi(tarvik::ui::MainWindow& window) const;
    void drawColours(tarvik::ui::MainWindow& window) const;
    void drawLed(tarvik::ui::MainWindow& window) const;
    void drawBreathing(tarvik::ui::MainWindow& window) const;
};

} // namespace tarvik::engineer::ui
