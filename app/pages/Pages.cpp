#include "app/pages/Pages.h"

#include "app/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"
#include "sensor/ui/LightingPageView.h"
#include "macros/ui/MacroPageView.h"
#include "device/ui/UpdatePageView.h"
#include "sensor/ui/AdvancedPageView.h"

#include <memory>

namespace tarvik::ui {

void addPageModules(MainWindow& window)
{
    window.addModule(std::make_unique<buttons::ui::KeyPageView>());
    window.addModule(std::make_unique<sensor::ui::LightingPageView>());
    window.addModule(std::make_unique<macros::ui::MacroPageView>());
    window.addModule(std::make_unique<device::ui::UpdatePageView>());
    window.addModule(std::make_unique<sensor::ui::AdvancedPageView>());
}

} // namespace tarvik::ui
