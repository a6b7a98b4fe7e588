/*
 * Builds the operator tab's four key panels in a fixed order and lays them out. It fills them at
 * the `EngineerKeyViews` refresh step, or whenever the engineer page is shown. All the panels
 * share `m_shared`, whose engineer-fill flag keeps their handlers silent while this view fills
 * them.
 */
#include "engineer/ui/OperatorKeysView.h"

#include "window/ui/PageHost.h"
#include "buttons/ButtonRewrites.h"
#include "config/ConfigFields.h"

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

OperatorKeysView::OperatorKeysView(buttons::ui::KeyPageView& keys, sensor::ui::AdvancedPageView& advanced)
    : m_shared{keys, advanced}
{
}

void OperatorKeysView::build(PageHost& window)
{
    QWidget* sheet = window.control(QStringLiteral("ts_Operator"));
    m_functions.build(window, sheet);
    m_fireKeys.build(window, sheet);
    m_test.build(window, sheet);
    m_grids.build(window, sheet);
}

void OperatorKeysView::applyLayout(PageHost& window)
{
    m_functions.applyLayout(window);
    m_fireKeys.applyLayout(window);
    m_test.applyLayout(window);
    m_grids.applyLayout(window);
}

void OperatorKeysView::refresh(PageHost& window, RefreshStep step)
{
    if (step == RefreshStep::EngineerOptions) {
        const config::ChoiceField* package = config::findOptionField("cb_Package");
        // The package choice read from DataBuf decides which package rows are shown.
        showPackageRows(window, config::readChoice(window.state().config.dataBuf, *package));
    } else if (step == RefreshStep::EngineerKeyViews) {
        fill(window);
    }
}

void OperatorKeysView::pageShown(PageHost& window, shell::Marker marker)
{
    if (marker != shell::Marker::Engineer)
        return;
    // Set around the fill so that control changes made while filling reach no handler that sends;
    // it is cleared again right after.
    m_shared.engineerFill = true;
    // Cuts the menu before the fill, which calls `fillMenu` again at its end.
    m_grids.cutMenu(window);
    fill(window);
    m_shared.engineerFill = false;
}

void OperatorKeysView::hideMenus(PageHost&) { m_grids.hideMenu(); }

void OperatorKeysView::fill(PageHost& window)
{
    m_grids.show(window);
    m_functions.show(window);
    // The rapid-fire keys of all profiles come from DataBuf, named in the key page's context and
    // the window's language.
    m_fireKeys.show(window, buttons::fireKeysOfAllProfiles(window.state().config.dataBuf,
                                                           m_shared.names(window), window.language()));
    m_grids.fillMenu(window);
}

} // namespace tarvik::engineer::ui
