#include "engineer/ui/OperatorKeysShared.h"

#include "window/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"

namespace tarvik::engineer::ui {

bool OperatorKeysShared::filling(tarvik::ui::MainWindow& window) const
{
    return window.state().refreshing || engineerFill;
}

buttons::ButtonNames OperatorKeysShared::names(tarvik::ui::MainWindow& window) const
{
    return buttons::buttonNames(window.state().config.dataBuf, keys.context(window));
}

} // namespace tarvik::engineer::ui
