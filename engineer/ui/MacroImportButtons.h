#pragma once
// The engineer page's two import buttons in its top row, shown by the hidden mode's gate:
// `Btn_ImportBaseMacro` hands over to the macro page, `Btn_ImportGunMacro` reads a gun macro file
// into the fire macro block and writes the block to the mouse.
#include "engineer/ui/EngineerHints.h"

#include <functional>

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class MacroImportButtons
{
public:
    // `importBaseMacro` is called on a click of `Btn_ImportBaseMacro` when it holds a target.
    explicit MacroImportButtons(const std::function<void()>& importBaseMacro)
        : m_importBaseMacro(importBaseMacro)
    {
    }

    void build(tarvik::ui::PageHost& window);
    void applyLayout(tarvik::ui::PageHost& window);

    // `Btn_ImportGunMacro`: a gun macro file into the fire macro block and the mouse.
    void Btn_ImportGunMacroClick(tarvik::ui::PageHost& window);

private:
    const std::function<void()>& m_importBaseMacro;
};

} // namespace tarvik::engineer::ui
