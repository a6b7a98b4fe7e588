#pragma once
// The engineer page's own buttons in its top row, right of the page buttons: "Default"
// (`Btn_Default`, with `Img_Result` shown after it has run), the patch code programming
// (`Btn_PatchCode`, shown in the engineer's hidden mode) with the checksum the mouse reports
// (`edt_PatCodeCk`), and `Btn_Close`.
#include "engineer/ui/EngineerModule.h"

namespace tarvik::engineer::ui {

class EngineerTopRow final : public EngineerModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;

    // `Btn_Default`: the built-in defaults, written whole, when a mouse is open; `Img_Result` shows
    // that they ran.
    void Btn_DefaultClick(tarvik::ui::PageHost& window);
};

} // namespace tarvik::engineer::ui
