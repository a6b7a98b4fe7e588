#pragma once
// The engineer page (`gbPage7`): the tab control `Pg_Parameter` with its tabs `ts_Operator`,
// `ts_Gun` and `ts_Engineer`, and the hint line `lbl_Content`. The groups on the tabs come from
// the engineer page's other views, attached after this one.
#include "engineer/ui/EngineerModule.h"

namespace tarvik::engineer::ui {

class EngineerPageView final : public EngineerModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost&, tarvik::ui::RefreshStep) override {}
    void hiddenModeChanged(tarvik::ui::PageHost& window, bool engineerUnlocked) override;
};

} // namespace tarvik::engineer::ui
