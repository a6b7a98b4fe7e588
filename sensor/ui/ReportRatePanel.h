#pragma once
// The Advanced page's report-rate choice: one round mark per rate, the whole box around it clickable.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

class ReportRatePanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* page);
    void applyLayout(tarvik::ui::PageHost& window) const;
    // Marks the rate of the shared CPI state.
    void draw(tarvik::ui::PageHost& window) const;

private:
    void rateClicked(tarvik::ui::PageHost& window, int rate) const;
};

} // namespace tarvik::sensor::ui
