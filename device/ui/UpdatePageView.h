#pragma once
// The update page (`gbPage5`): load a patch file and program its patch code into the mouse.
#include "window/ui/PageModule.h"

#include <QString>

#include <functional>

namespace tarvik::device::ui {

class UpdatePageView final : public tarvik::ui::PageModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Update; }
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost&, tarvik::ui::RefreshStep) override {}
    void pageShown(tarvik::ui::PageHost& window, shell::Marker marker) override;

    // "Load File": the chosen file's patch ranges into the patch buffers.
    void Btn_LoadBINClick(tarvik::ui::PageHost& window);
    // "Update": programs the loaded patch and restarts the mouse.
    void Btn_ProgramClick(tarvik::ui::PageHost& window);

private:
    bool m_firmwareLoaded = false; // `FirmwareLoaded`
};

// The engineer page's one-step programming (`Btn_PatchCode`): choose a file and program it at once.
// A "Flash" mouse that already runs patch code gets nothing written; the mouse restarts in every
// case once a file was chosen and read.
void Btn_PatchCodeClick(tarvik::ui::PageHost& window);

// Tests answer the patch file dialog through this hook: while set, it gives the chosen file's path
// (empty for "Cancel") instead of the dialog being shown.
using PatchFileHook = std::function<QString()>;
void setPatchFileHook(PatchFileHook hook);

} // namespace tarvik::device::ui
