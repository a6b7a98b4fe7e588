#include "app/pages/Pages.h"

#include "app/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"
#include "sensor/ui/AdvancedPageView.h"

#include <memory>

namespace tarvik::ui {

void addPageModules(MainWindow& window)
{
    window.addModule(std::make_unique<buttons::ui::KeyPageView>());
    window.addModule(std::make_unique<sensor::ui::AdvancedPageView>());
}

} // namespace tarvik::ui
