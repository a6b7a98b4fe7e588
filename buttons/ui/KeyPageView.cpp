#include "buttons/ui/KeyPageView.h"

#include "app/ui/MainWindow.h"
#include "buttons/ButtonReport.h"
#include "buttons/CodeText.h"
#include "macros/MouseMacroEdits.h"

namespace tarvik::buttons::ui {

void KeyPageView::refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step)
{
    if (step == tarvik::ui::RefreshStep::CurrentProfile)
        showProfile(window);
}

void KeyPageView::showProfile(tarvik::ui::MainWindow& window)
{
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    const auto deviceMacros = macros::buttonMacros(state.deviceStorageKind, state.config.pieces);
    const DisplayContext context{window.language(), fireKeySettings(dataBuf), std::nullopt, deviceMacros,
                                 state.deviceStorageKind};
    const int profile = state.markedProfile().value_or(1);
    for (int button = 1; button <= config::kButtonCount; ++button) {
        const auto code = config::readCode(dataBuf, config::buttonOffset(profile, button));
        if (auto* label = window.control<tarvik::ui::HoverLabel>(QStringLiteral("Key%1").arg(button)))
            label->setText(QString::fromStdString(CodeDisplayText(code, context).text));
    }
}

} // namespace tarvik::buttons::ui
