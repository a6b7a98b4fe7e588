/*
 * Builds and runs the operator tab's CPI controls: the level-count, current-level and per-level
 * value lists, the report-rate list, and the per-level colour edits. `applyLayout` sets the
 * captions and fills each value list with the language's CPI value texts. `draw` selects items
 * from `state().cpi`, and the value lists must already be filled for those selections to land on
 * an item. Each handler ignores input while the window is refreshing. A handler turns the user's
 * choice into a change from the sensor functions, passes any change to the matching `sensor::ui`
 * take function, and redraws so the lists match the state.
 */
#include "engineer/ui/CpiGroupsPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"
#include "engineer/ui/LightingGroupsShared.h"
#include "sensor/ui/SensorWrites.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;

namespace {

constexpr int kLevels = config::kCpiLevelCount;
constexpr const char* kRateItems[] = {"125Hz", "250Hz", "500Hz", "1000Hz"};
// Keeps the rate texts and `kReportRatesHz` the same length, so a list index is a valid index into
// the rate table in `draw` and `rateChosen`.
static_assert(std::size(kRateItems) == sensor::kReportRatesHz.size());

const HintTexts kCpiHint{"CPI levels in use, the current level and the value of each level.",
                         "设定使用的CPI段数、当前档位及每一档的CPI值。",
                         "設定使用的CPI段數、目前檔位及每一檔的CPI值。"};
const HintTexts kCpiColourHint{"The colour the mouse shows for each CPI level (red, green, blue, 0 to 255).",
                               "每一档CPI对应的灯光颜色（红、绿、蓝，0至255）。",
                               "每一檔CPI對應的燈光顏色（紅、綠、藍，0至255）。"};
const HintTexts kRateHint{"USB report rate; a new rate restarts the mouse.",
                          "USB回报率；更改后鼠标会重新启动。", "USB回報率；更改後滑鼠會重新啟動。"};

} // namespace

void CpiGroupsPanel::build(PageHost& window, QWidget* tab)
{
    const QRect& area = kOperatorLightingArea;
    QGroupBox* cpi = group(tab, "gbCPI", kCpiGroup, area);
    setGroupHint(window, cpi, kCpiHint);
    create<QLabel>(cpi, QStringLiteral("lbl_CPISteps"), {6, kTitle, 72, 18});
    auto* steps = create<QComboBox>(cpi, QStringLiteral("cb_CPISteps"), {78, kTitle, 44, 18});
    steps->addItems(numberItems(kLevels));
    // `activated` fires only on a user choice, not on `setCurrentIndex`; item 0 means one level in
    // use.
    QObject::connect(steps, &QComboBox::activated, cpi,
                     [this, &window](int item) { levelCountChosen(window, item); });
    create<QLabel>(cpi, QStringLiteral("lbl_CurrentCPI"), {6, kTitle + kCpiRow, 72, 18});
    auto* current = create<QComboBox>(cpi, QStringLiteral("cb_CurrentCPI"), {78, kTitle + kCpiRow, 58, 18});
    QObject::connect(current, &QComboBox::activated, cpi,
                     [this, &window](int item) { currentLevelChosen(window, item); });
    for (int n = 1; n <= kLevels; ++n) {
        // Rows 0 and 1 hold the level count and the current level, so level n sits on row n + 1;
        // level 1 is at `kTitle + 2 * kCpiRow`.
        const int y = kTitle + (n + 1) * kCpiRow;
        create<QLabel>(cpi, named("lbl_CPI%1", n), {6, y, 72, 18});
        auto* value = create<QComboBox>(cpi, named("cb_CPI%1", n), {78, y, 58, 18});
        QObject::connect(value, &QComboBox::activated, cpi,
                         [this, &window, n](int item) { levelValueChosen(window, n, item); });
    }

    // The rate row sits on the tab, outside `gbCPI`, placed relative to the lighting area; the
    // label stops 136 px short of the row's right edge and the list runs from 114 px in to 48 px
    // short of it.
    const QRect rateRow = kRateRow.translated(area.topLeft());
    create<QLabel>(tab, QStringLiteral("lbl_RepRate"), rateRow.adjusted(0, 0, -136, 0));
    auto* rate = create<QComboBox>(tab, QStringLiteral("cb_RepRate"), rateRow.adjusted(114, 0, -48, 0));
    for (const char* item : kRateItems)
        rate->addItem(QLatin1String(item));
    setGroupHint(window, rate, kRateHint);
    QObject::connect(rate, &QComboBox::activated, tab,
                     [this, &window](int item) { rateChosen(window, item); });

    QGroupBox* colours = group(tab, "gbCPIColor", kCpiColourGroup, area);
    setGroupHint(window, colours, kCpiColourHint);
    for (int n = 1; n <= kLevels; ++n) {
        // Subtracting the colour group's top turns the level's `gbCPI` row position into the
        // colour group's own coordinates.
        const int y = kTitle + (n + 1) * kCpiRow - kCpiColourGroup.y();
        for (int c = 0; c < kChannels; ++c) {
            create<QLabel>(colours, channelName("lbl_CPI", n, c), {8 + c * 78, y, 18, 18});
            // Each colour field takes at most three decimal digits.
            auto* field = decimalEdit(colours, channelName("edt_CPI", n, c), {26 + c * 78, y, 40, 18}, 3);
            QObject::connect(field, &QLineEdit::textEdited, colours,
                             [this, &window, n, c] { levelColourTyped(window, n, c); });
        }
    }
}

void CpiGroupsPanel::applyLayout(PageHost& window)
{
    setCompactFont(window, {QStringLiteral("gbCPI"), QStringLiteral("gbCPIColor"),
                            QStringLiteral("lbl_RepRate"), QStringLiteral("cb_RepRate")});
    setTermCaption(window, QStringLiteral("gbCPI"), kTermCpi);
    setTermCaption(window, QStringLiteral("lbl_CPISteps"), kTermCpiSteps);
    setTermCaption(window, QStringLiteral("lbl_CurrentCPI"), kTermCurrentCpi);
    setTermCaption(window, QStringLiteral("gbCPIColor"), kTermCpiColours);
    setTermCaption(window, QStringLiteral("lbl_RepRate"), kTermRate);
    for (int n = 1; n <= kLevels; ++n)
        setTermCaption(window, named("lbl_CPI%1", n), kTermFirstLevel + n - 1);
    // Each level's colour row sits beside the level's row of `gbCPI`: the channel names it.
    for (int n = 1; n <= kLevels; ++n)
        for (int c = 0; c < kChannels; ++c)
            window.control<QLabel>(channelName("lbl_CPI", n, c))
                ->setText(QLatin1String(kChannelLetters[c]) + ':');
    // The language's CPI value texts.
    QStringList values;
    // Every level's list gets the same texts, so a list item index is the CPI value index stored
    // in `cpi.index`.
    for (int index = 0; index < config::kCpiValueCount; ++index)
        values << window.text(sensor::cpiValueTextId(index).c_str());
    for (int n = 1; n <= kLevels; ++n)
        setItems(list(window, named("cb_CPI%1", n)), values);
}

void CpiGroupsPanel::draw(PageHost& window) const
{
    const sensor::CpiState& cpi = window.state().cpi;
    // A level count of 1 selects item 0.
    list(window, QStringLiteral("cb_CPISteps"))->setCurrentIndex(cpi.levelCount - 1);
    QStringList levels;
    for (int n = 1; n <= cpi.levelCount; ++n)
        levels << named("CPI%1", n);
    QComboBox* current = list(window, QStringLiteral("cb_CurrentCPI"));
    current->clear();
    current->addItems(levels);
    // `currentLevel` is the zero-based item while `enabled` takes a one-based level; a current
    // level that is not enabled leaves no item selected.
    current->setCurrentIndex(cpi.enabled(cpi.currentLevel + 1) ? cpi.currentLevel : -1);
    for (int n = 1; n <= kLevels; ++n) {
        list(window, named("cb_CPI%1", n))->setCurrentIndex(cpi.index[static_cast<std::size_t>(n - 1)]);
        // Level 1 is always shown; the others while they are in use.
        const bool shown = n == 1 || cpi.enabled(n);
        window.control(named("lbl_CPI%1", n))->setVisible(shown);
        window.control(named("cb_CPI%1", n))->setVisible(shown);
        for (int c = 0; c < kChannels; ++c) {
            window.control(channelName("lbl_CPI", n, c))->setVisible(shown);
            window.control(channelName("edt_CPI", n, c))->setVisible(shown);
        }
    }
    // A rate missing from `kReportRatesHz` yields the table's size, an index one past the last
    // item.
    const auto rate = std::ranges::find(sensor::kReportRatesHz, cpi.reportRateHz);
    list(window, QStringLiteral("cb_RepRate"))
        ->setCurrentIndex(static_cast<int>(std::distance(sensor::kReportRatesHz.begin(), rate)));
}

void CpiGroupsPanel::drawColours(PageHost& window) const
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    for (int n = 1; n <= kLevels; ++n)
        showColour(window, "edt_CPI", n, config::readRgb(dataBuf, config::cpiColourOffset(n)));
}

void CpiGroupsPanel::drawLed(PageHost& window) const
{
    // The colour group is hidden for LED types whose settings do not show colours.
    window.control(QStringLiteral("gbCPIColor"))
        ->setVisible(sensor::ledTypeSettings(window.state().led.type).coloursShown);
}

void CpiGroupsPanel::levelCountChosen(PageHost& window, int item)
{
    if (refreshing(window))
        return;
    // Item i asks for i + 1 levels; a refused change still redraws, putting the list back on the
    // state's value.
    if (const auto change = sensor::setLevelCount(window.state().cpi, item + 1))
        sensor::ui::takeCpiChange(window, *change);
    draw(window);
}

void CpiGroupsPanel::currentLevelChosen(PageHost& window, int item)
{
    if (refreshing(window))
        return;
    // The zero-based item becomes the one-based level passed to `setCurrentLevel`.
    if (const auto change = sensor::setCurrentLevel(window.state().cpi, item + 1))
        sensor::ui::takeCpiChange(window, *change);
    draw(window);
}

void CpiGroupsPanel::levelValueChosen(PageHost& window, int level, int item)
{
    if (refreshing(window))
        return;
    // The pair byte takes the partner level's value as both pages show it, then the CPI poke.
    if (const auto change = sensor::setLevelValue(window.state().cpi, level, item))
        sensor::ui::takeCpiChange(window, *change);
    draw(window);
}

void CpiGroupsPanel::levelColourTyped(PageHost& window, int level, int component)
{
    if (refreshing(window))
        return;
    // Reads the typed text with 255 as the limit for one colour channel.
    const std::uint32_t value = clampedValue(edit(window, channelName("edt_CPI", level, component)), 255);
    // Unlike the other handlers this does not redraw, so the text being typed is not overwritten.
    if (const auto change = sensor::setLevelColourComponent(window.state().config.dataBuf, level, component,
                                                            static_cast<int>(value)))
        sensor::ui::takeColourChange(window, *change);
}

void CpiGroupsPanel::rateChosen(PageHost& window, int item)
{
    // Items outside the rate table, including -1, are ignored.
    if (refreshing(window) || item < 0 || item >= static_cast<int>(sensor::kReportRatesHz.size()))
        return;
    shell::ShellState& state = window.state();
    // The rate change is applied to both the CPI state and the image.
    const auto change = sensor::setReportRate(state.cpi, state.config.dataBuf,
                                              sensor::kReportRatesHz[static_cast<std::size_t>(item)]);
    if (change)
        sensor::ui::takeRateChange(window, *change);
    draw(window);
}

} // namespace tarvik::engineer::ui
