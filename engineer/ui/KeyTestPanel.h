#pragma once
// The operator tab's test boxes (`gbTest`): which CPI and profile keys the firmware detects. No
// operation changes them.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class KeyTestPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* sheet);
    void applyLayout(tarvik::ui::PageHost& window);
};

} // namespace tarvik::engineer::ui
