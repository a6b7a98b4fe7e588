#pragma once
// The operator tab's LED mode groups: the mode in effect `cb_BreMode` (`gbLEDMode`) and the modes
// the mouse offers, `cb_Mode0` .. `cb_Mode5` (`gbBreathModeEn`). They show and change
// `ShellState::led` through sensor/Led.h.
#include <functional>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class LedModePanel
{
public:
    // After a change, `drawLed` shows the whole LED state again on every lighting group.
    explicit LedModePanel(std::function<void(tarvik::ui::PageHost&)> drawLed)
        : m_drawLed(std::move(drawLed))
    {
    }

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The boxes and the mode list the LED type offers, from the LED state.
    void drawLed(tarvik::ui::PageHost& window) const;

private:
    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void modeChosen(tarvik::ui::PageHost& window, int item);
    void modeTicked(tarvik::ui::PageHost& window, int code, bool ticked);

    std::function<void(tarvik::ui::PageHost&)> m_drawLed;
};

} // namespace tarvik::engineer::ui
