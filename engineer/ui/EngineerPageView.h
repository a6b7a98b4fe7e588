#pragma once
// The engineer page (`gbPage7`): the tab control `Pg_Parameter` with its tabs `ts_Operator`,
// `ts_Gun` and `ts_Engineer`, and the hint line `lbl_Content`. The groups on the tabs come from
// the engineer page's other views, attached after this one.
#include "engineer/ui/EngineerModule.h"

namespace tarvik::engineer::ui {

class EngineerPageView final : public EngineerModule
{
public:
    void build(tarvik::ui::MainWindow& window) override;
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow&, tarvik::ui::RefreshStep) override {}
    void hiddenModeChanged(tarvik::ui::MainWindow& window, bool engineerUnlocked) override;
};

} // namespace tarvik::engineer::ui
