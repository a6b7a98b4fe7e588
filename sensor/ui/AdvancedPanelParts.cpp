/*
 * Gives the Advanced page panels the helpers they share. It names and styles controls, creates
 * labels, draws step bars and measures bar positions from the skin. It also decodes the button
 * names and the current profile's buttons from `DataBuf`. `applyRewrite` stores a rewritten
 * `DataBuf` and, while sending, writes the extended sections and the Profile sections. `DataBuf`
 * is stored before the sending check, so a screen fill still updates the state.
 */
#include "sensor/ui/AdvancedPanelParts.h"

#include "buttons/ButtonReport.h"
#include "sensor/ui/SensorWrites.h"
#include "transfer/ConfigTransfer.h"
#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"

#include <algorithm>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::layoutColour;
using tarvik::ui::PageHost;
using tarvik::ui::SetPicture;

// The pattern's "%1" takes the level, so "X%1" with level 3 gives "X3".
QString levelName(const char* pattern, int level) { return QString::fromLatin1(pattern).arg(level); }

void setTextStyle(QWidget* widget, const PageHost& window, const QColor& colour)
{
    QFont font(tarvik::ui::qs(window.language().fontName()));
    // At least 1 point, since a font point size must be positive.
    font.setPointSize(std::max(1, window.layout().value("Size_D")));
    widget->setFont(font);
    tarvik::ui::setTextColour(widget, colour);
}

HoverLabel* clickable(QWidget* page, const QString& name)
{
    // Parented to `page`, which owns and deletes it.
    auto* label = new HoverLabel(page);
    label->setObjectName(name);
    return label;
}

QLabel* picture(QWidget* page, const QString& name, const QString& pictureName)
{
    auto* image = new QLabel(page);
    image->setObjectName(name);
    SetPicture(image, pictureName);
    return image;
}

void drawBars(PageHost& window, const QString& prefix, int count, int chosen, const QString& family)
{
    // Bars are named prefix1 to prefix`count`; `stepBarLit` decides for each whether it shows the
    // family's "_E" or "_D" picture.
    for (int k = 1; k <= count; ++k)
        SetPicture(
            window.control<QLabel>(prefix + QString::number(k)),
            family + (window.options().stepBarLit(k, chosen) ? QStringLiteral("_E") : QStringLiteral("_D")));
}

AdvancedLook::AdvancedLook(const PageHost& window)
    : notSelected(layoutColour(window.layout().colour("Color_D_notSelected"))),
      selected(layoutColour(window.layout().colour("Color_D_Selected")))
{
    // Every bar is taken to be the size of the "Bar2_E" picture.
    const QSize bar2 = tarvik::ui::skinPictureSize(QStringLiteral("Bar2_E"));
    barSize = {bar2.width(), bar2.height()};
}

void AdvancedLook::centre(QWidget* text, skin::Point at, int barX) const
{
    constexpr int kTextHeight = 16;
    // Twice the distance from `at.x` to the bar's centre, so text starting at `at.x` is centred on
    // the bar, with at least 8. For example, barX 100, bar width 20 and at.x 90 give 2 x (100 + 10
    // - 90) = 40, centred at 110.
    const int width = std::max(8, 2 * (barX + barSize.width / 2 - at.x));
    text->setGeometry(at.x, at.y, width, kTextHeight);
}

buttons::ButtonNames namesOf(PageHost& window)
{
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    const buttons::DisplayContext context{
        window.language(), buttons::fireKeySettings(dataBuf), std::nullopt, {}, state.deviceStorageKind};
    return buttons::buttonNames(dataBuf, context);
}

std::optional<ProfileButtons> currentProfileButtons(PageHost& window)
{
    // The nibble counts from 0; a value past `kProfileCount` gives nothing, so the panels show no
    // profile.
    const int profile = config::currentProfileNibble(window.state().config.dataBuf) + 1;
    if (profile < 1 || profile > config::kProfileCount)
        return std::nullopt;
    return ProfileButtons{profile, namesOf(window)};
}

void applyRewrite(PageHost& window, const buttons::Rewrite& rewrite)
{
    shell::ShellState& state = window.state();
    state.config.dataBuf = rewrite.dataBuf;
    // While not sending, only the state changes and nothing goes to the mouse.
    if (!sending(window))
        return;
    // Extended sections go out only when the rewrite touched them; otherwise this step counts as
    // done.
    Status written = rewrite.writes.extended
                         ? config::RebaseExtended(window.protocol(), *state.deviceStorageKind,
                                                  state.config.dataBuf, state.stagedExtended)
                         : Status{Done{}};
    // Profiles are written only if the extended step succeeded, so `finishPartialWrite` gets the
    // first failure or success.
    if (written)
        written = config::WriteProfiles(window.protocol(), *state.deviceStorageKind, state.config,
                                        state.stagedExtended, rewrite.writes.extended);
    window.finishPartialWrite(written);
}

} // namespace tarvik::sensor::ui
