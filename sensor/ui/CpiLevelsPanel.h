#pragma once
// The Advanced page's eight CPI levels: caption (turns levels on and off), value and step bars,
// current-level marker and colour swatch. They show and change the shared `ShellState::cpi`, which
// the engineer page's CPI groups show too, and the level colours in DataBuf.
#include "sensor/Cpi.h"

#include <optional>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

struct AdvancedLook;

class CpiLevelsPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* page);
    void applyLayout(tarvik::ui::PageHost& window, const AdvancedLook& look);
    // The levels with their values, and the marker of the current level.
    void draw(tarvik::ui::PageHost& window) const;
    // The colour swatches, shown only where the image uses level colours.
    void drawColours(tarvik::ui::PageHost& window) const;
    // Reads the level the mouse uses now (its CPI key may have changed it) and marks it.
    void refreshCurrentLevel(tarvik::ui::PageHost& window) const;

private:
    void valueClicked(tarvik::ui::PageHost& window, int level, int segment) const;
    void markerClicked(tarvik::ui::PageHost& window, int level) const;
    void captionClicked(tarvik::ui::PageHost& window, int level) const;
    void colourClicked(tarvik::ui::PageHost& window, int level) const;
    void apply(tarvik::ui::PageHost& window, const Result<CpiChange>& change) const;
    void drawLevels(tarvik::ui::PageHost& window) const;
    void drawMarkers(tarvik::ui::PageHost& window, std::optional<int> marked) const;
};

} // namespace tarvik::sensor::ui
