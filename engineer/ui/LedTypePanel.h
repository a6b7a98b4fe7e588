#pragma once
// The engineer tab's LED type group (`suiGroupBox1`): the LED type `cb_LEDMode`, the engineer's
// alone and shown only in the hidden mode opened with the engineer's code (a new type writes the
// built-in defaults), and the number of ZK LEDs `cb_LEDNum`.
#include <functional>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class LedTypePanel
{
public:
    // After a new type, `drawLed` shows the whole LED state again on every lighting group.
    explicit LedTypePanel(std::function<void(tarvik::ui::PageHost&)> drawLed)
        : m_drawLed(std::move(drawLed))
    {
    }

    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The type and LED count from the LED state.
    void drawLed(tarvik::ui::PageHost& window) const;
    void hiddenModeChanged(tarvik::ui::PageHost& window, bool engineerUnlocked);

private:
    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void typeChosen(tarvik::ui::PageHost& window, int item);
    void ledCountChosen(tarvik::ui::PageHost& window, int item);

    std::function<void(tarvik::ui::PageHost&)> m_drawLed;
};

} // namespace tarvik::engineer::ui
