/*
 * Builds and draws the Advanced page's AIM step scale: a caption, a value text and one clickable
 * bar per CPI value, all looked up again later by object name. `build` creates the widgets and
 * wires each bar to `barClicked`, and `applyLayout` places and styles them, then draws. `m_step`
 * is the panel's only state. `refresh` and `show` set it from DataBuf or from a change made
 * elsewhere, a click sets it and rewrites the AIM keys, and `draw` shows it as lit bars plus the
 * matching CPI value text.
 */
#include "sensor/ui/AimStepPanel.h"

#include "buttons/ButtonRewrites.h"
#include "sensor/Cpi.h"
#include "sensor/ui/AdvancedPanelParts.h"
#include "window/ui/PageHost.h"

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;

namespace {

// There is one bar per CPI value, so step k (1 based) stands for CPI value index k - 1.
constexpr int kSegments = config::kCpiValueCount;

} // namespace

void AimStepPanel::build(PageHost& window, QWidget* page)
{
    auto* caption = new QLabel(page);
    caption->setObjectName(QStringLiteral("lbl_AIMDPI"));
    caption->setAlignment(Qt::AlignCenter);
    auto* value = new QLabel(page);
    value->setObjectName(QStringLiteral("lbl_AIMDPIValue"));
    value->setAlignment(Qt::AlignCenter);
    for (int k = 1; k <= kSegments; ++k) {
        auto* bar = clickable(page, levelName("Img_AIMDPI_%1", k));
        // Before the first draw only bar 1 looks lit, which matches `m_step` starting at 1.
        tarvik::ui::SetPicture(bar, k == 1 ? QStringLiteral("Bar2_E") : QStringLiteral("Bar2_D"));
        QObject::connect(bar, &HoverLabel::clicked, page, [this, &window, k] { barClicked(window, k); });
    }
}

void AimStepPanel::applyLayout(PageHost& window, const AdvancedLook& look) const
{
    const skin::LayoutConfig& layout = window.layout();
    // The caption and the value are both centred on the column that starts at the steps' x.
    const int barX = layout.position("AIMDPI_Steps").x;
    auto* caption = window.control<QLabel>(QStringLiteral("lbl_AIMDPI"));
    caption->setText(QStringLiteral("AIM"));
    setTextStyle(caption, window, look.selected);
    look.centre(caption, layout.position("AIMDPI"), barX);
    auto* value = window.control<QLabel>(QStringLiteral("lbl_AIMDPIValue"));
    setTextStyle(value, window, look.notSelected);
    look.centre(value, layout.position("AIMDPI_Value"), barX);
    for (int k = 1; k <= kSegments; ++k) {
        const skin::Point at = layout.aimStepBar(k, look.barSize);
        auto* bar = window.control<QLabel>(levelName("Img_AIMDPI_%1", k));
        bar->move(at.x, at.y);
        bar->setToolTip(window.text("Str138"));
    }
    draw(window);
}

void AimStepPanel::refresh(PageHost& window, const std::optional<ProfileButtons>& current)
{
    // Without a valid profile, or when `aimStepShown` gives nothing, `m_step` keeps its previous
    // value and the bars are only redrawn.
    if (current)
        if (const auto aim = buttons::aimStepShown(window.state().config.dataBuf, current->names,
                                                   window.language(), current->profile))
            m_step = *aim;
    draw(window);
}

void AimStepPanel::show(PageHost& window, int step)
{
    m_step = step;
    draw(window);
}

void AimStepPanel::barClicked(PageHost& window, int step)
{
    // While the screen is being refilled, a click changes neither the bars nor DataBuf.
    if (window.state().refreshing)
        return;
    m_step = step;
    draw(window);
    // The bars show the new step before the rewrite is tried, so they keep it even when the
    // rewrite gives no result and nothing is written.
    const auto rewrite =
        buttons::rewriteAimStep(window.state().config.dataBuf, namesOf(window), window.language(), step);
    if (!rewrite)
        return;
    if (!*rewrite) {
        // No button carries the AIM key: the step goes back to 1 and the user is asked to set one.
        m_step = 1;
        draw(window);
        window.showMessage(window.text("Str105"));
        return;
    }
    applyRewrite(window, **rewrite);
}

void AimStepPanel::draw(PageHost& window) const
{
    drawBars(window, QStringLiteral("Img_AIMDPI_"), kSegments, m_step, QStringLiteral("Bar2"));
    // Step k shows the text of CPI value k - 1; for example, step 3 shows `cpiValueTextId(2)`.
    window.control<QLabel>(QStringLiteral("lbl_AIMDPIValue"))
        ->setText(window.text(cpiValueTextId(m_step - 1).c_str()));
}

} // namespace tarvik::sensor::ui
