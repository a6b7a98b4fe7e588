#pragma once
// The operator tab's LED colour table (`gbLEDColor`): red, green and blue of the ten colours,
// `edt_Col1R` .. `edt_Col10B`, shared with the lighting page through sensor/Led.h.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class LedColourPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The colours from DataBuf; the group as the LED type allows.
    void drawColours(tarvik::ui::PageHost& window) const;
    void drawLed(tarvik::ui::PageHost& window) const;

private:
    // Channel `channel` of colour `k` typed; nothing while the screen is being filled.
    void colourTyped(tarvik::ui::PageHost& window, int k, int channel);
};

} // namespace tarvik::engineer::ui
