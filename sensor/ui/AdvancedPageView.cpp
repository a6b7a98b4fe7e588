#include "sensor/ui/AdvancedPageView.h"

#include "sensor/ui/AdvancedPanelParts.h"
#include "window/ui/PageHost.h"

namespace tarvik::sensor::ui {

using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

AdvancedPageView::AdvancedPageView(std::unique_ptr<hostmouse::PointerBackend> pointer)
    : m_pointer(std::move(pointer))
{
}

void AdvancedPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Advanced);
    m_levels.build(window, page);
    m_rate.build(window, page);
    m_fireKeys.build(window, page);
    m_aim.build(window, page);
    m_pointer.build(window, page);
    // The PC's settings are read at start-up and after every whole read of the mouse.
    m_pointer.read(window);
    QObject::connect(&window, &PageHost::imageShown, page, [this, &window] { m_pointer.read(window); });
}

void AdvancedPageView::applyLayout(PageHost& window)
{
    const AdvancedLook look(window);
    m_levels.applyLayout(window, look);
    m_rate.applyLayout(window);
    m_fireKeys.applyLayout(window, look);
    m_aim.applyLayout(window, look);
    m_pointer.applyLayout(window, look);
}

void AdvancedPageView::refresh(PageHost& window, RefreshStep step)
{
    switch (step) {
    case RefreshStep::CpiAndColours:
        // The CPI state both views show is taken from DataBuf first; the engineer groups show it
        // at this step, this page at its own.
        window.state().cpi = refreshCpiState(window.state().cpi, window.state().config.dataBuf);
        m_levels.drawColours(window);
        break;
    case RefreshStep::AdvancedPage:
        drawCpi(window);
        break;
    case RefreshStep::RapidFire: {
        const std::optional<ProfileButtons> current = currentProfileButtons(window);
        m_fireKeys.refresh(window, current);
        m_aim.refresh(window, current);
        break;
    }
    default:
        break;
    }
}

void AdvancedPageView::refreshCurrentCpi(PageHost& window) { m_levels.refreshCurrentLevel(window); }

void AdvancedPageView::pageShown(PageHost& window, shell::Marker marker)
{
    // The engineer page may have changed what this page shows since it was last drawn.
    if (marker != shell::Marker::Advanced)
        return;
    drawCpi(window);
    m_levels.drawColours(window);
}

void AdvancedPageView::drawCpi(PageHost& window) const
{
    m_levels.draw(window);
    m_rate.draw(window);
}

void AdvancedPageView::showFireKeys(PageHost& window, const FireKeysPanel::Settings& settings)
{
    m_fireKeys.show(window, settings);
}

void AdvancedPageView::showAimStep(PageHost& window, int step) { m_aim.show(window, step); }

} // namespace tarvik::sensor::ui
