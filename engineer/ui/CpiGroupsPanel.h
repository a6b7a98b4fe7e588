#pragma once
// The operator tab's CPI groups: `gbCPI` (levels in use, the current level, each level's value),
// the report rate `cb_RepRate`, and `gbCPIColor` (each level's colour). They show and change the
// Advanced page's `ShellState::cpi` and the CPI colours of DataBuf through sensor/Cpi.h.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class CpiGroupsPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The CPI state; the level colours from DataBuf; the colour group as the LED type allows.
    void draw(tarvik::ui::PageHost& window) const;
    void drawColours(tarvik::ui::PageHost& window) const;
    void drawLed(tarvik::ui::PageHost& window) const;

private:
    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void levelCountChosen(tarvik::ui::PageHost& window, int item);
    void currentLevelChosen(tarvik::ui::PageHost& window, int item);
    void levelValueChosen(tarvik::ui::PageHost& window, int level, int item);
    void levelColourTyped(tarvik::ui::PageHost& window, int level, int component);
    void rateChosen(tarvik::ui::PageHost& window, int item);
};

} // namespace tarvik::engineer::ui
