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
    void build(tarvik::ui::MainWindow& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Breathing; }
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    void pageShown(tarvik::ui::MainWindow& window, shell::Marker marker) override;

private:
    void modeClicked(tarvik::ui::MainWindow& window, int k);
    void speedClicked(tarvik::ui::MainWindow& window, int level);
    void colourClicked(tarvik::ui::MainWindow& window, int k);
    // Takes the change into the shared state, sends its writes (not while the screen is being
    // refreshed) and shows the result.
    void apply(tarvik::ui::MainWindow& window, const Result<LedChange>& change);
    void render(tarvik::ui::MainWindow& window);
    // The mode tiles' names for the LED type, in the current language.
    void nameModes(tarvik::ui::MainWindow& window);
    // The preview shows mode `code` with the rest of the settings as they are.
    void previewMode(tarvik::ui::MainWindow& window, int code);

    LedPreviewWidget* m_preview = nullptr;
};

} // namespace tarvik::sensor::ui
