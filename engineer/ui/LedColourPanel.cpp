/*
 * Builds, shows and edits the LED colour table: ten colours, each with a labelled field for every
 * channel. build places one row per colour and connects each field's typing to colourTyped.
 * drawColours reads each colour's RGB from DataBuf, and drawLed shows the group only when the LED
 * type shows colours. A typed value is clamped with a limit of 255 and passed to the sensor code,
 * and takeLed stores the result.
 */
#include "engineer/ui/LedColourPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/LightingGroupsShared.h"

#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;

namespace {

constexpr int kColours = sensor::kLedColourCount;

const HintTexts kColourHint{"The ten colours of the LED colour table (red, green, blue, 0 to 255).",
                            "LED 10种基本灯效颜色（红、绿、蓝，0至255）。",
                            "LED 10種基本燈效顏色（紅、綠、藍，0至255）。"};

} // namespace

void LedColourPanel::build(PageHost& window, QWidget* tab)
{
    QGroupBox* colours = group(tab, "gbLEDColor", kColourGroup, kOperatorLightingArea);
    setGroupHint(window, colours, kColourHint);
    for (int k = 1; k <= kColours; ++k) {
        // Each colour's row sits 16 pixels below the previous one, so colour 3 starts at kTitle +
        // 32. Each channel's label and field are offset 128 pixels from the previous channel's.
        const int y = kTitle + (k - 1) * 16;
        for (int c = 0; c < kChannels; ++c) {
            create<QLabel>(colours, channelName("lbl_Col", k, c), {6 + c * 128, y, 64, 16});
            auto* field = decimalEdit(colours, channelName("edt_Col", k, c), {70 + c * 128, y, 36, 16}, 3);
            QObject::connect(field, &QLineEdit::textEdited, colours,
                             [this, &window, k, c] { colourTyped(window, k, c); });
        }
    }
}

void LedColourPanel::applyLayout(PageHost& window)
{
    setCompactFont(window, {QStringLiteral("gbLEDColor")});
    setTermCaption(window, QStringLiteral("gbLEDColor"), kTermColours);
    for (int k = 1; k <= kColours; ++k)
        for (int c = 0; c < kChannels; ++c)
            setTermCaption(window, channelName("lbl_Col", k, c), kTermFirstColour + (k - 1) * kChannels + c);
}

void LedColourPanel::drawColours(PageHost& window) const
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    for (int k = 1; k <= kColours; ++k)
        showColour(window, "edt_Col", k, config::readRgb(dataBuf, config::ledColourOffset(k)));
}

void LedColourPanel::drawLed(PageHost& window) const
{
    window.control(QStringLiteral("gbLEDColor"))
        ->setVisible(sensor::ledTypeSettings(window.state().led.type).coloursShown);
}

void LedColourPanel::colourTyped(PageHost& window, int k, int channel)
{
    if (refreshing(window))
        return;
    // textEdited fires only on typing, not on setText, and the field's value is clamped with a
    // limit of 255 before the channel is set.
    const std::uint32_t value = clampedValue(edit(window, channelName("edt_Col", k, channel)), 255);
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::typeColourChannel(state.config.dataBuf, state.led, k,
                                              static_cast<sensor::Channel>(channel), value));
}

} // namespace tarvik::engineer::ui
