#pragma once
// The engineer tab's LED type group (`suiGroupBox1`): the LED type `cb_LEDMode`, the engineer's
// alone and shown only in the hidden mode opened with the engineer's code (a new type writes the
// built-in defaults), and the number of ZK LEDs `cb_LEDNum`.
#include <functional>

class QWidget;

namespace tarvik::ui {
class MainWindow;
}

namespace tarvik::engineer::ui {

class LedTypePanel
{
public:
    // After a new type, `drawLed` shows the whole LED state again on every lighting group.
    explicit LedTypePanel(std::function<void(tarvik::ui::MainWindow&)> drawLed)
        : m_drawLed(std::move(drawLed))
    {
    }

    void build(tarvik::ui::MainWindow& window, QWidget* tab);
    void applyLayout(tarvik::ui::MainWindow& window);
    // The type and LED count from the LED state.
    void drawLed(tarvik::ui::MainWindow& window) const;
    void hiddenModeChanged(tarvik::ui::MainWindow& window, bool engineerUnlocked);

private:
    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void typeChosen(tarvik::ui::MainWindow& window, int item);
    void ledCountChosen(tarvik::ui::MainWindow& window, int item);

    std::function<void(tarvik::ui::MainWindow&)> m_drawLed;
};

} // namespace tarvik::engineer::ui
