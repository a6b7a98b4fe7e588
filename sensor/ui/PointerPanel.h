#pragma once
// The Advanced page's PC pointer settings: pointer speed, double-click speed and wheel lines on
// step bars, the precision and one-screen switches. They are the PC's settings, never the mouse's:
// read from and stored through a pointer backend (hostmouse/PointerSettings.h).
#include "hostmouse/PointerBackend.h"

#include <memory>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

struct AdvancedLook;

class PointerPanel
{
public:
    // `backend`: where the settings are kept; the desktop's backend when none is given.
    explicit PointerPanel(std::unique_ptr<hostmouse::PointerBackend> backend);

    void build(tarvik::ui::PageHost& window, QWidget* page);
    void applyLayout(tarvik::ui::PageHost& window, const AdvancedLook& look) const;
    // Reads the PC's settings again and shows them.
    void read(tarvik::ui::PageHost& window);

private:
    void change(tarvik::ui::PageHost& window, const hostmouse::PointerChange& change);
    void draw(tarvik::ui::PageHost& window) const;

    std::unique_ptr<hostmouse::PointerBackend> m_backend;
    bool m_toldNotApplied = false; // the user was told once that the desktop ignores the values
    hostmouse::PointerState m_pointer;
};

} // namespace tarvik::sensor::ui
