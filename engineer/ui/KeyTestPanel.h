#pragma once
// The operator tab's test boxes (`gbTest`): which CPI and profile keys the firmware detects. No
// operation changes them.
class QWidget;

namespace tarvik::ui {
class MainWindow;
}

namespace tarvik::engineer::ui {

class KeyTestPanel
{
public:
    void build(tarvik::ui::MainWindow& window, QWidget* sheet);
    void applyLayout(tarvik::ui::MainWindow& window);
};

} // namespace tarvik::engineer::ui
