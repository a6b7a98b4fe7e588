#pragma once
// The key page's view of the current profile: each button label shows the name of its function.
#include "app/ui/PageModule.h"

namespace tarvik::buttons::ui {

class KeyPageView final : public tarvik::ui::PageModule
{
public:
    void build(tarvik::ui::MainWindow&) override {}
    void applyLayout(tarvik::ui::MainWindow& window) override { showProfile(window); }
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;

private:
    // Captions of `Key1` .. `Key12` for the profile the markers name (profile 1 off the key page).
    static void showProfile(tarvik::ui::MainWindow& window);
};

} // namespace tarvik::buttons::ui
