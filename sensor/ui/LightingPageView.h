#pragma once
// The lighting page (`gbPage3`): the LED mode buttons, the breathing speed bar, the ten colour
// swatches with the colour dialog, and a live preview of the LEDs. The LED type list is the
// engineer page's (`cb_LEDMode`). Every change
// goes through the LED logic (sensor/Led.h); this module renders and routes.
#include "window/ui/PageModule.h"
#include "sensor/Led.h"

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

namespace tarvik::sensor::ui {

class LedPreviewWidget;

class LightingPageView final : public tarvik::ui::PageModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Breathing; }
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;

private:
    void modeClicked(tarvik::ui::PageHost& window, int k);
    void speedClicked(tarvik::ui::PageHost& window, int level);
    void colourClicked(tarvik::ui::PageHost& window, int k);
    // Takes the change into the shared state, sends its writes (not while the screen is being
    // refreshed) and shows the result.
    void apply(tarvik::ui::PageHost& window, const Result<LedChange>& change);
    void render(tarvik::ui::PageHost& window);
    // The mode tiles' names for the LED type, in the current language.
    void nameModes(tarvik::ui::PageHost& window);
    // The preview shows mode `code` with the rest of the settings as they are.
    void previewMode(tarvik::ui::PageHost& window, int code);

    LedPreviewWidget* m_preview = nullptr;
};

} // namespace tarvik::sensor::ui
