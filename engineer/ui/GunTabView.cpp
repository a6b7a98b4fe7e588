#include "engineer/ui/GunTabView.h"

#include "window/ui/PageHost.h"
#include "buttons/ui/ButtonMenuView.h"

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

void GunTabView::build(PageHost& window)
{
    QWidget* tab = window.control(QStringLiteral("ts_Gun"));
    m_comboKeys.build(window, tab);
    m_comboBits.build(window, tab);
    m_gunKeys.build(window, tab);
    m_offsets.build(window, tab);
    m_profileSetting.build(window, tab);
    m_import.build(window);
    // The button menu of the combo slots, on the engineer page (which shares the window's origin).
    m_shared.menu = buttons::ui::ButtonMenuView::sharedOn(window.page(shell::Page::Engineer));
    m_comboKeys.connectMenu(window);
    m_gunKeys.show(window, 1);
}

void GunTabView::applyLayout(PageHost& window)
{
    m_comboBits.applyLayout(window);
    m_gunKeys.applyLayout(window);
    m_offsets.applyLayout(window);
    m_profileSetting.applyLayout(window);
    m_import.applyLayout(window);
    m_comboKeys.applyLayout(window);
}

void GunTabView::refresh(PageHost& window, RefreshStep step)
{
    if (step == RefreshStep::ProfileAndLed) {
        m_offsets.show(window);
    } else if (step == RefreshStep::ComboCaptions) {
        m_comboKeys.takeMacros(window);
        m_comboBits.show(window);
    } else if (step == RefreshStep::EngineerKeyViews) {
        m_profileSetting.show(window);
    }
}

void GunTabView::pageShown(PageHost& window, shell::Marker marker)
{
    // What the skinned pages changed since the last refresh: combo switches, gun offsets on Confirm.
    if (marker != shell::Marker::Engineer)
        return;
    m_comboKeys.show(window);
    m_comboBits.show(window);
    m_offsets.show(window);
}

void GunTabView::hideMenus(PageHost&) { m_comboKeys.hideMenu(); }

} // namespace tarvik::engineer::ui
