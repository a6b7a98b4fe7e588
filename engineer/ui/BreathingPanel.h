#pragma once
// The engineer tab's breathing group (`gbLEDBreath`): lowest and highest brightness, the time at
// each (`edt_Lower` .. `edt_UpperTime`, the engineer's own) and the step time `edt_StepTime`, which
// the lighting page's speed bar shows too. Each typed value is sent through sensor/Led.h.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class BreathingPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The four breathing values from DataBuf; the step time from the LED state.
    void draw(tarvik::ui::PageHost& window) const;
    void drawLed(tarvik::ui::PageHost& window) const;

private:
    // Field `field` typed; nothing while the screen is being filled.
    void breathingTyped(tarvik::ui::PageHost& window, int field);
};

} // namespace tarvik::engineer::ui
