#include "app/pages/Pages.h"

#include "app/ui/MainWindow.h"
#include "buttons/ui/KeyPageView.h"

#include <memory>

namespace tarvik::ui {

void addPageModules(MainWindow& window) { window.addModule(std::make_unique<buttons::ui::KeyPageView>()); }

} // namespace tarvik::ui
