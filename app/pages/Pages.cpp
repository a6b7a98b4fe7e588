#include "app/pages/Pages.h"

#include "app/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"
#include "device/ui/UpdatePageView.h"
#include "engineer/ui/EngineerPageView.h"
#include "engineer/ui/LightingGroupsView.h"
#include "macros/ui/GunPageView.h"
#include "macros/ui/MacroPageView.h"
#include "sensor/ui/AdvancedPageView.h"
#include "sensor/ui/LightingPageView.h"

#include <memory>

namespace tarvik::ui {

void addPageModules(MainWindow& window)
{
    auto keyPage = std::make_unique<buttons::ui::KeyPageView>();
    auto gunPage = std::make_unique<macros::ui::GunPageView>();
    // The key page's "Fire Macro" opens the gun page for its button.
    keyPage->onFireMacro = [gun = gunPage.get()](MainWindow& shown, int button) { gun->open(shown, button); };
    window.addModule(std::move(keyPage));
    window.addModule(std::make_unique<sensor::ui::LightingPageView>());
    window.addModule(std::make_unique<macros::ui::MacroPageView>());
    window.addModule(std::make_unique<device::ui::UpdatePageView>());
    window.addModule(std::make_unique<sensor::ui::AdvancedPageView>());
    window.addModule(std::move(gunPage));
    // The engineer page's tabs first: its other views fill them.
    window.addModule(std::make_unique<engineer::ui::EngineerPageView>());
    window.addModule(std::make_unique<engineer::ui::LightingGroupsView>());
}

} // namespace tarvik::ui
