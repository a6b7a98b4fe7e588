#include "app/pages/Pages.h"

#include "window/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"
#include "device/ui/UpdatePageView.h"
#include "engineer/ui/EngineerPageView.h"
#include "engineer/ui/EngineerTopRow.h"
#include "engineer/ui/OperatorKeysView.h"
#include "engineer/ui/GunTabView.h"
#include "engineer/ui/LightingGroupsView.h"
#include "engineer/ui/RawSettingsView.h"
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
    auto advancedPage = std::make_unique<sensor::ui::AdvancedPageView>();
    auto& keys = *keyPage;
    auto& advanced = *advancedPage;
    // The key page's "Fire Macro" opens the gun page for its button.
    keyPage->onFireMacro = [gun = gunPage.get()](PageHost& shown, int button, std::uint8_t carried) {
        gun->open(shown, button, carried);
    };
    window.addModule(std::move(keyPage));
    window.addModule(std::make_unique<sensor::ui::LightingPageView>());
    auto macroPage = std::make_unique<macros::ui::MacroPageView>();
    auto gunTab = std::make_unique<engineer::ui::GunTabView>();
    // The engineer page's macro import hands over to the macro page, which owns the device macros.
    gunTab->onImportBaseMacro = [macros = macroPage.get()] { macros->importBaseMacro(); };
    window.addModule(std::move(macroPage));
    window.addModule(std::make_unique<device::ui::UpdatePageView>());
    window.addModule(std::move(advancedPage));
    window.addModule(std::move(gunPage));
    // The engineer page's tabs first: its other views fill them.
    window.addModule(std::make_unique<engineer::ui::EngineerPageView>());
    window.addModule(std::make_unique<engineer::ui::EngineerTopRow>());
    window.addModule(std::make_unique<engineer::ui::OperatorKeysView>(keys, advanced));
    window.addModule(std::make_unique<engineer::ui::RawSettingsView>());
    window.addModule(std::move(gunTab));
    window.addModule(std::make_unique<engineer::ui::LightingGroupsView>());
}

} // namespace tarvik::ui
