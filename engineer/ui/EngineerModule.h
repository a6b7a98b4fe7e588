#pragma once
// A module of the engineer page: all its controls sit on that page, and the page is their only
// way in, so the window may build the module when the page is first opened.
#include "window/ui/PageModule.h"

namespace tarvik::engineer::ui {

class EngineerModule : public tarvik::ui::PageModule
{
public:
    std::optional<shell::Page> homePage() const final { return shell::Page::Engineer; }
};

} // namespace tarvik::engineer::ui
