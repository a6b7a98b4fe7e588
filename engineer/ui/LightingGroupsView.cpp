#include "engineer/ui/LightingGroupsView.h"

#include "window/ui/PageHost.h"

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

void LightingGroupsView::build(PageHost& window)
{
    QWidget* operatorTab = window.control(QStringLiteral("ts_Operator"));
    m_cpi.build(window, operatorTab);
    m_profiles.build(window, operatorTab);
    m_modes.build(window, operatorTab);
    m_colours.build(window, operatorTab);
    QWidget* engineerTab = window.control(QStringLiteral("ts_Engineer"));
    m_breathing.build(window, engineerTab);
    m_type.build(window, engineerTab);
}

void LightingGroupsView::applyLayout(PageHost& window)
{
    m_cpi.applyLayout(window);
    m_profiles.applyLayout(window);
    m_modes.applyLayout(window);
    m_colours.applyLayout(window);
    m_breathing.applyLayout(window);
    m_type.applyLayout(window);
    m_cpi.draw(window);
    drawLed(window);
}

void LightingGroupsView::refresh(PageHost& window, RefreshStep step)
{
    // The Advanced and lighting pages take the shared CPI and LED state from DataBuf at these
    // steps before this view (they are attached before the engineer page).
    if (step == RefreshStep::CpiAndColours) {
        m_cpi.draw(window);
        m_cpi.drawColours(window);
        m_colours.drawColours(window);
        m_breathing.draw(window);
    } else if (step == RefreshStep::ProfileAndLed) {
        drawLed(window);
    }
}

void LightingGroupsView::pageShown(PageHost& window, shell::Marker marker)
{
    // The skinned pages may have changed the shared settings since this page was last drawn. The
    // breathing values are the engineer's alone and keep what was typed.
    if (marker != shell::Marker::Engineer)
        return;
    m_cpi.draw(window);
    m_cpi.drawColours(window);
    m_colours.drawColours(window);
    drawLed(window);
}

void LightingGroupsView::hiddenModeChanged(PageHost& window, bool engineerUnlocked)
{
    m_type.hiddenModeChanged(window, engineerUnlocked);
}

void LightingGroupsView::drawLed(PageHost& window) const
{
    m_type.drawLed(window);
    m_modes.drawLed(window);
    m_breathing.drawLed(window);
    m_colours.drawLed(window);
    m_cpi.drawLed(window);
    m_profiles.drawLed(window);
}

} // namespace tarvik::engineer::ui
