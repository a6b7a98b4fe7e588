/*
 * Shows one round mark per rate in kReportRatesHz, numbered from 1, and sends a click on a rate's
 * box through setReportRate and takeRateChange. Those update the shared CPI state and DataBuf and
 * may send to and restart the mouse. The lit mark comes only from the shared reportRateHz.
 */
#include "sensor/ui/ReportRatePanel.h"

#include "sensor/ui/AdvancedPanelParts.h"
#include "sensor/ui/SensorWrites.h"
#include "window/ui/PageHost.h"

#include <string>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;

namespace {

constexpr int kRateCount = static_cast<int>(kReportRatesHz.size());

} // namespace

void ReportRatePanel::build(PageHost& window, QWidget* page)
{
    for (int r = 1; r <= kRateCount; ++r) {
        picture(page, levelName("Img_Rep%1", r), r == 1 ? QStringLiteral("RdS_E") : QStringLiteral("RdS_D"));
        auto* target = clickable(page, levelName("lbl_Rep%1", r));
        QObject::connect(target, &HoverLabel::clicked, page, [this, &window, r] { rateClicked(window, r); });
    }
}

void ReportRatePanel::applyLayout(PageHost& window) const
{
    const skin::LayoutConfig& layout = window.layout();
    for (int r = 1; r <= kRateCount; ++r) {
        const skin::Point at = layout.position("Rep" + std::to_string(r));
        auto* marker = window.control<QLabel>(levelName("Img_Rep%1", r));
        marker->move(at.x, at.y);
        // The click target spans the rate's box, not only its mark.
        const int next = r < 4 ? layout.position("Rep" + std::to_string(r + 1)).x : at.x + 84;
        auto* target = window.control<QLabel>(levelName("lbl_Rep%1", r));
        target->setGeometry(at.x - 4, at.y - 4, next - at.x - 4, marker->height() + 8);
        target->setToolTip(window.text("Str139"));
    }
}

void ReportRatePanel::rateClicked(PageHost& window, int rate) const
{
    shell::ShellState& state = window.state();
    const auto change =
        setReportRate(state.cpi, state.config.dataBuf, kReportRatesHz[static_cast<std::size_t>(rate - 1)]);
    // With no change, the state and the screen stay as they were.
    if (!change)
        return;
    takeRateChange(window, *change);
    draw(window);
}

void ReportRatePanel::draw(PageHost& window) const
{
    for (std::size_t r = 0; r < kReportRatesHz.size(); ++r)
        tarvik::ui::SetPicture(window.control<QLabel>(levelName("Img_Rep%1", static_cast<int>(r) + 1)),
                               kReportRatesHz[r] == window.state().cpi.reportRateHz ? QStringLiteral("RdS_E")
                                                                                    : QStringLiteral("RdS_D"));
}

} // namespace tarvik::sensor::ui
