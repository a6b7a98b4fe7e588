/*
 * Tells the operator key panels whether the screen is being filled, and gives them the button
 * names for the key page's current context.
 */
#include "engineer/ui/OperatorKeysShared.h"

#include "window/ui/PageHost.h"
#include "buttons/ui/KeyPageView.h"

namespace tarvik::engineer::ui {

bool OperatorKeysShared::filling(tarvik::ui::PageHost& window) const
{
    return window.state().refreshing || engineerFill;
}

buttons::ButtonNames OperatorKeysShared::names(tarvik::ui::PageHost& window) const
{
    return buttons::buttonNames(window.state().config.dataBuf, keys.context(window));
}

} // namespace tarvik::engineer::ui
