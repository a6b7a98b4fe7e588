#include "engineer/ui/LightingGroupsView.h"

#include "app/ui/MainWindow.h"
#include "app/ui/QtText.h"
#include "buttons/ButtonReport.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"
#include "sensor/ui/SensorWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace tarvik::engineer::ui {

using tarvik::ui::qs;
using tarvik::ui::MainWindow;
using tarvik::ui::RefreshStep;

namespace {

constexpr int kLevels = config::kCpiLevelCount;
constexpr int kColours = sensor::kLedColourCount;
constexpr int kChannels = 3; // red, green, blue
constexpr const char* kChannelLetters[kChannels] = {"R", "G", "B"};
constexpr const char* kRateItems[] = {"125Hz", "250Hz", "500Hz", "1000Hz"};
static_assert(std::size(kRateItems) == sensor::kReportRatesHz.size());
constexpr int kTypeCount = 3;

// `EngineerTermTable` terms of the captions and list items.
constexpr int kTermLedSetting = 14; // `gbLEDMode`, `suiGroupBox1`
constexpr int kTermModeList = 15;   // `lbl_BreMode`
constexpr int kTermLedType = 16;    // `lbl_LEDMode`
constexpr int kTermLedCount = 17;   // `lbl_LEDNum`
constexpr int kTermFirstType = 18;  // items of `cb_LEDMode`: "RGB LED", "Sync LED", "ZK LED"
constexpr int kTermModeBoxes = 33;  // `gbBreathModeEn`
constexpr int kTermCpi = 34;        // `gbCPI`
constexpr int kTermCpiSteps = 35;
constexpr int kTermCurrentCpi = 36;
constexpr int kTermFirstLevel = 37;         // `lbl_CPI1` .. `lbl_CPI8`
constexpr int kTermColours = 58;            // `gbLEDColor`
constexpr int kTermFirstColour = 59;        // `lbl_Col1R` .. `lbl_Col10B`
constexpr int kTermCpiColours = 89;         // `gbCPIColor`
constexpr int kTermBreath = 90;             // `gbLEDBreath`
constexpr int kTermFirstBreath = 91;        // `lbl_Lower` .. `lbl_StepTime`
constexpr int kTermFirstSwitchColour = 112; // `lbl_Profile1Color` .. `lbl_Profile3Color`
constexpr int kTermFirstColourItem = 115;   // "Color 1" .. "Color 10", "Fixed Color"
constexpr int kTermRate = 126;
constexpr int kTermProfile = 130;
constexpr int kTermFirstProfileItem = 131; // "Office Mode", "Gaming Mode", "Profile 3"
constexpr int kTermProfileColour = 134;

// The breathing edits in field order (bytes 48 to 56): the four 16-bit values, then the step time.
constexpr const char* kBreathNames[] = {"Lower", "Upper", "LowerTime", "UpperTime", "StepTime"};
constexpr int kBreathFields = static_cast<int>(std::size(kBreathNames));
constexpr int kStepTimeField = kBreathFields - 1;

// The groups' text size: small enough for the ten colour rows to fit the area.
constexpr int kPointSize = 8;
constexpr int kTitle = 18; // group contents start below the group's title
// Places inside kOperatorLightingArea. `gbCPI` has one row per level; `gbCPIColor` beside it
// keeps each level's colour on the same row, under the report rate.
constexpr int kCpiRow = 19;
constexpr QRect kCpiGroup{0, 0, 140, 212};
constexpr QRect kRateRow{144, 8, 248, 18};
constexpr QRect kCpiColourGroup{144, 2 * kCpiRow, 248, 174};
// Under them: the profile lists on the left, the mode groups on the right, then the colour table.
constexpr QRect kProfileLists{0, 218, 200, 22}; // the first row; one row every 22 pixels
constexpr int kListLabelWidth = 112;
constexpr QRect kModeGroup{204, 216, 188, 46};
constexpr QRect kModeBoxGroup{204, 264, 188, 76};
constexpr QRect kColourGroup{0, 342, 392, 182};
// Places inside kEngineerLedArea.
constexpr QRect kBreathGroup{0, 0, 250, 134};
constexpr QRect kTypeGroup{0, 140, 250, 72};

const HintTexts kCpiHint{"CPI levels in use, the current level and the value of each level.",
                         "设定使用的CPI段数、当前档位及每一档的CPI值。",
                         "設定使用的CPI段數、目前檔位及每一檔的CPI值。"};
const HintTexts kCpiColourHint{"The colour the mouse shows for each CPI level (red, green, blue, 0 to 255).",
                               "每一档CPI对应的灯光颜色（红、绿、蓝，0至255）。",
                               "每一檔CPI對應的燈光顏色（紅、綠、藍，0至255）。"};
const HintTexts kRateHint{"USB report rate; a new rate restarts the mouse.",
                          "USB回报率；更改后鼠标会重新启动。", "USB回報率；更改後滑鼠會重新啟動。"};
const HintTexts kProfileHint{"The current profile and the LED colour it shows.", "当前按键模式及其灯光颜色。",
                             "目前按鍵模式及其燈光顏色。"};
const HintTexts kSwitchColourHint{"The colour each profile-switch key gives its profile.",
                                  "按键模式切换键切换到各模式时的灯光颜色。",
                                  "按鍵模式切換鍵切換到各模式時的燈光顏色。"};
const HintTexts kColourHint{"The ten colours of the LED colour table (red, green, blue, 0 to 255).",
                            "LED 10种基本灯效颜色（红、绿、蓝，0至255）。",
                            "LED 10種基本燈效顏色（紅、綠、藍，0至255）。"};
const HintTexts kModeHint{"The LED mode in effect, among the modes offered.",
                          "从已启用的模式中选择当前LED灯模式。", "從已啟用的模式中選擇目前LED燈模式。"};
const HintTexts kModeBoxHint{"The LED modes the mouse offers.", "勾选鼠标可切换的LED灯模式。",
                             "勾選滑鼠可切換的LED燈模式。"};
const HintTexts kBreathHint{"Breathing: lowest and highest brightness, the time at each, and the step time.",
                            "呼吸效果：亮度最小值、最大值、全灭与全亮时间及步进时间。",
                            "呼吸效果：亮度最小值、最大值、全滅與全亮時間及步進時間。"};
const HintTexts kTypeHint{"LED type (changing it writes the built-in defaults) and the number of ZK LEDs.",
                          "LED灯类型（更改后写入默认参数）及智控灯数量。",
                          "LED燈類型（更改後寫入預設參數）及智控燈數量。"};

QString named(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

// `<prefix><n>R`, `<prefix><n>G` or `<prefix><n>B`: the colour edits and their labels.
QString channelName(const char* prefix, int n, int channel)
{
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(prefix))
        .arg(n)
        .arg(QLatin1String(kChannelLetters[channel]));
}
QString breathName(const char* prefix, int field)
{
    return QLatin1String(prefix) + QLatin1String(kBreathNames[field]);
}

template <typename T>
T* create(QWidget* parent, const QString& name, const QRect& at)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(at);
    return widget;
}

// A decimal edit of up to `digits` digits.
TIntEdit* decimalEdit(QWidget* parent, const QString& name, const QRect& at, int digits)
{
    auto* edit = new TIntEdit(digits, parent);
    edit->setObjectName(name);
    edit->setGeometry(at);
    return edit;
}

QGroupBox* group(QWidget* tab, const char* name, const QRect& inArea, const QRect& area)
{
    return create<QGroupBox>(tab, QLatin1String(name), inArea.translated(area.topLeft()));
}

// Fills `list` with `texts`, keeping its choice (the caller draws the state afterwards anyway).
void setItems(QComboBox* list, const QStringList& texts)
{
    const int chosen = list->currentIndex();
    list->clear();
    list->addItems(texts);
    list->setCurrentIndex(chosen);
}

QStringList termItems(const MainWindow& window, int first, int count)
{
    QStringList items;
    for (int k = first; k < first + count; ++k)
        items << engineerTerm(window, k);
    return items;
}

QStringList numberItems(int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << QString::number(n);
    return items;
}

NumberEdit* edit(const MainWindow& window, const QString& name) { return window.control<NumberEdit>(name); }
QComboBox* list(const MainWindow& window, const QString& name) { return window.control<QComboBox>(name); }

// The edit's value; above `limit` its text becomes the limit, as the edit then shows what is sent.
std::uint32_t clampedValue(NumberEdit* field, std::uint32_t limit)
{
    const std::uint32_t value = field->value();
    if (value > limit)
        field->setValue(limit);
    return std::min(value, limit);
}

buttons::DisplayContext displayContext(MainWindow& window)
{
    const shell::ShellState& state = window.state();
    return {window.language(),
            buttons::fireKeySettings(state.config.dataBuf),
            std::nullopt,
            {},
            state.deviceStorageKind};
}

} // namespace

// --- Building -------------------------------------------------------------------------------------

void LightingGroupsView::build(MainWindow& window)
{
    buildCpi(window, window.control(QStringLiteral("ts_Operator")));
    buildLed(window, window.control(QStringLiteral("ts_Operator")));
    buildLedType(window, window.control(QStringLiteral("ts_Engineer")));
}

void LightingGroupsView::buildCpi(MainWindow& window, QWidget* tab)
{
    const QRect& area = kOperatorLightingArea;
    QGroupBox* cpi = group(tab, "gbCPI", kCpiGroup, area);
    setGroupHint(window, cpi, kCpiHint);
    create<QLabel>(cpi, QStringLiteral("lbl_CPISteps"), {6, kTitle, 72, 18});
    auto* steps = create<QComboBox>(cpi, QStringLiteral("cb_CPISteps"), {78, kTitle, 44, 18});
    steps->addItems(numberItems(kLevels));
    QObject::connect(steps, &QComboBox::activated, cpi,
                     [this, &window](int item) { levelCountChosen(window, item); });
    create<QLabel>(cpi, QStringLiteral("lbl_CurrentCPI"), {6, kTitle + kCpiRow, 72, 18});
    auto* current = create<QComboBox>(cpi, QStringLiteral("cb_CurrentCPI"), {78, kTitle + kCpiRow, 58, 18});
    QObject::connect(current, &QComboBox::activated, cpi,
                     [this, &window](int item) { currentLevelChosen(window, item); });
    for (int n = 1; n <= kLevels; ++n) {
        const int y = kTitle + (n + 1) * kCpiRow;
        create<QLabel>(cpi, named("lbl_CPI%1", n), {6, y, 72, 18});
        auto* value = create<QComboBox>(cpi, named("cb_CPI%1", n), {78, y, 58, 18});
        QObject::connect(value, &QComboBox::activated, cpi,
                         [this, &window, n](int item) { levelValueChosen(window, n, item); });
    }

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
        const int y = kTitle + (n + 1) * kCpiRow - kCpiColourGroup.y();
        for (int c = 0; c < kChannels; ++c) {
            create<QLabel>(colours, channelName("lbl_CPI", n, c), {8 + c * 78, y, 18, 18});
            auto* field = decimalEdit(colours, channelName("edt_CPI", n, c), {26 + c * 78, y, 40, 18}, 3);
            QObject::connect(field, &QLineEdit::textEdited, colours,
                             [this, &window, n, c] { levelColourTyped(window, n, c); });
        }
    }
}

void LightingGroupsView::buildLed(MainWindow& window, QWidget* tab)
{
    const QRect& area = kOperatorLightingArea;
    // Current profile, its colour and the colours of the profile switches.
    struct ProfileList
    {
        QString label;
        QString list;
        const HintTexts* hint;
    };
    std::vector<ProfileList> profileLists = {
        {QStringLiteral("lbl_Profile"), QStringLiteral("cb_Profile"), &kProfileHint},
        {QStringLiteral("lbl_ProfileColor"), QStringLiteral("cb_ProfileColor"), &kProfileHint}};
    for (int p = 1; p <= config::kProfileCount; ++p)
        profileLists.push_back(
            {named("lbl_Profile%1Color", p), named("cb_Profile%1Color", p), &kSwitchColourHint});
    for (std::size_t row = 0; row < profileLists.size(); ++row) {
        const QRect at = kProfileLists.translated(area.topLeft() + QPoint(0, 22 * static_cast<int>(row)));
        create<QLabel>(tab, profileLists[row].label, at.adjusted(0, 0, kListLabelWidth - at.width(), -4));
        auto* chosen =
            create<QComboBox>(tab, profileLists[row].list, at.adjusted(kListLabelWidth + 2, 0, 0, -4));
        setGroupHint(window, chosen, *profileLists[row].hint);
        if (row < 2) {
            QObject::connect(chosen, &QComboBox::activated, tab, [this, &window] { profileChosen(window); });
        } else {
            const int p = static_cast<int>(row) - 1;
            QObject::connect(chosen, &QComboBox::activated, tab,
                             [this, &window, p](int item) { profileSwitchColourChosen(window, p, item); });
        }
    }

    QGroupBox* modes = group(tab, "gbLEDMode", kModeGroup, area);
    setGroupHint(window, modes, kModeHint);
    create<QLabel>(modes, QStringLiteral("lbl_BreMode"), {6, kTitle, 64, 20});
    auto* mode = create<QComboBox>(modes, QStringLiteral("cb_BreMode"), {70, kTitle, 112, 20});
    QObject::connect(mode, &QComboBox::activated, modes,
                     [this, &window](int item) { modeChosen(window, item); });

    QGroupBox* boxes = group(tab, "gbBreathModeEn", kModeBoxGroup, area);
    setGroupHint(window, boxes, kModeBoxHint);
    for (int code = 0; code < sensor::kModeCodeCount; ++code) {
        auto* box = create<QCheckBox>(boxes, named("cb_Mode%1", code),
                                      {4 + code % 2 * 92, kTitle + code / 2 * 18, 92, 18});
        QObject::connect(box, &QCheckBox::clicked, boxes,
                         [this, &window, code](bool ticked) { modeTicked(window, code, ticked); });
    }

    QGroupBox* colours = group(tab, "gbLEDColor", kColourGroup, area);
    setGroupHint(window, colours, kColourHint);
    for (int k = 1; k <= kColours; ++k) {
        const int y = kTitle + (k - 1) * 16;
        for (int c = 0; c < kChannels; ++c) {
            create<QLabel>(colours, channelName("lbl_Col", k, c), {6 + c * 128, y, 64, 16});
            auto* field = decimalEdit(colours, channelName("edt_Col", k, c), {70 + c * 128, y, 36, 16}, 3);
            QObject::connect(field, &QLineEdit::textEdited, colours,
                             [this, &window, k, c] { colourTyped(window, k, c); });
        }
    }
}

void LightingGroupsView::buildLedType(MainWindow& window, QWidget* tab)
{
    const QRect& area = kEngineerLedArea;
    QGroupBox* breath = group(tab, "gbLEDBreath", kBreathGroup, area);
    setGroupHint(window, breath, kBreathHint);
    for (int field = 0; field < kBreathFields; ++field) {
        const int y = 18 + field * 22;
        create<QLabel>(breath, breathName("lbl_", field), {6, y, 110, 18});
        auto* value =
            decimalEdit(breath, breathName("edt_", field), {120, y, 60, 18}, field == kStepTimeField ? 3 : 5);
        QObject::connect(value, &QLineEdit::textEdited, breath,
                         [this, &window, field] { breathingTyped(window, field); });
    }

    QGroupBox* type = group(tab, "suiGroupBox1", kTypeGroup, area);
    setGroupHint(window, type, kTypeHint);
    // The LED type is the engineer's alone: hidden until the hidden mode is opened with the
    // engineer's code.
    create<QLabel>(type, QStringLiteral("lbl_LEDMode"), {6, 18, 110, 18})->hide();
    auto* types = create<QComboBox>(type, QStringLiteral("cb_LEDMode"), {120, 18, 120, 20});
    types->hide();
    QObject::connect(types, &QComboBox::activated, type,
                     [this, &window](int item) { typeChosen(window, item); });
    create<QLabel>(type, QStringLiteral("lbl_LEDNum"), {6, 44, 110, 18});
    auto* count = create<QComboBox>(type, QStringLiteral("cb_LEDNum"), {120, 44, 50, 20});
    count->addItems(numberItems(8));
    QObject::connect(count, &QComboBox::activated, type,
                     [this, &window](int item) { ledCountChosen(window, item); });
}

void LightingGroupsView::applyLayout(MainWindow& window)
{
    // The engineer page's font, compact.
    const QFont font = engineerFont(kPointSize);
    QStringList placed = {
        QStringLiteral("gbCPI"),          QStringLiteral("gbCPIColor"),  QStringLiteral("gbLEDMode"),
        QStringLiteral("gbBreathModeEn"), QStringLiteral("gbLEDColor"),  QStringLiteral("gbLEDBreath"),
        QStringLiteral("suiGroupBox1"),   QStringLiteral("lbl_RepRate"), QStringLiteral("cb_RepRate"),
        QStringLiteral("lbl_Profile"),    QStringLiteral("cb_Profile"),  QStringLiteral("lbl_ProfileColor"),
        QStringLiteral("cb_ProfileColor")};
    for (int p = 1; p <= config::kProfileCount; ++p)
        placed << named("lbl_Profile%1Color", p) << named("cb_Profile%1Color", p);
    for (const QString& name : placed)
        window.control(name)->setFont(font);

    // Captions: the engineer terms and the language's CPI value texts.
    struct Caption
    {
        QString name;
        int term;
    };
    std::vector<Caption> captions = {{QStringLiteral("gbCPI"), kTermCpi},
                                     {QStringLiteral("lbl_CPISteps"), kTermCpiSteps},
                                     {QStringLiteral("lbl_CurrentCPI"), kTermCurrentCpi},
                                     {QStringLiteral("gbCPIColor"), kTermCpiColours},
                                     {QStringLiteral("lbl_RepRate"), kTermRate},
                                     {QStringLiteral("lbl_Profile"), kTermProfile},
                                     {QStringLiteral("lbl_ProfileColor"), kTermProfileColour},
                                     {QStringLiteral("gbLEDMode"), kTermLedSetting},
                                     {QStringLiteral("lbl_BreMode"), kTermModeList},
                                     {QStringLiteral("gbBreathModeEn"), kTermModeBoxes},
                                     {QStringLiteral("gbLEDColor"), kTermColours},
                                     {QStringLiteral("gbLEDBreath"), kTermBreath},
                                     {QStringLiteral("suiGroupBox1"), kTermLedSetting},
                                     {QStringLiteral("lbl_LEDMode"), kTermLedType},
                                     {QStringLiteral("lbl_LEDNum"), kTermLedCount}};
    for (int n = 1; n <= kLevels; ++n)
        captions.push_back({named("lbl_CPI%1", n), kTermFirstLevel + n - 1});
    for (int k = 1; k <= kColours; ++k)
        for (int c = 0; c < kChannels; ++c)
            captions.push_back({channelName("lbl_Col", k, c), kTermFirstColour + (k - 1) * kChannels + c});
    for (int field = 0; field < kBreathFields; ++field)
        captions.push_back({breathName("lbl_", field), kTermFirstBreath + field});
    for (int p = 1; p <= config::kProfileCount; ++p)
        captions.push_back({named("lbl_Profile%1Color", p), kTermFirstSwitchColour + p - 1});
    for (const Caption& caption : captions) {
        QWidget* widget = window.control(caption.name);
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(engineerTerm(window, caption.term));
        else
            static_cast<QLabel*>(widget)->setText(engineerTerm(window, caption.term));
    }
    // Each level's colour row sits beside the level's row of `gbCPI`: the channel names it.
    for (int n = 1; n <= kLevels; ++n)
        for (int c = 0; c < kChannels; ++c)
            window.control<QLabel>(channelName("lbl_CPI", n, c))
                ->setText(QLatin1String(kChannelLetters[c]) + ':');

    QStringList values;
    for (int index = 0; index < config::kCpiValueCount; ++index)
        values << window.text(sensor::cpiValueTextId(index).c_str());
    for (int n = 1; n <= kLevels; ++n)
        setItems(list(window, named("cb_CPI%1", n)), values);
    const QStringList profiles = termItems(window, kTermFirstProfileItem, config::kProfileCount);
    setItems(list(window, QStringLiteral("cb_Profile")), profiles);
    const QStringList colours = termItems(window, kTermFirstColourItem, sensor::kColourItemCount);
    setItems(list(window, QStringLiteral("cb_ProfileColor")), colours);
    for (int p = 1; p <= config::kProfileCount; ++p)
        setItems(list(window, named("cb_Profile%1Color", p)), colours);
    setItems(list(window, QStringLiteral("cb_LEDMode")), termItems(window, kTermFirstType, kTypeCount));
    drawCpi(window);
    drawLed(window);
}

// --- Showing the state ---------------------------------------------------------------------------

void LightingGroupsView::refresh(MainWindow& window, RefreshStep step)
{
    // The Advanced and lighting pages take the shared CPI and LED state from DataBuf at these
    // steps before this view (they are attached before the engineer page).
    if (step == RefreshStep::CpiAndColours) {
        drawCpi(window);
        drawColours(window);
        drawBreathing(window);
    } else if (step == RefreshStep::ProfileAndLed) {
        drawLed(window);
    }
}

void LightingGroupsView::pageShown(MainWindow& window, shell::Marker marker)
{
    // The skinned pages may have changed the shared settings since this page was last drawn. The
    // breathing values are the engineer's alone and keep what was typed.
    if (marker != shell::Marker::Engineer)
        return;
    drawCpi(window);
    drawColours(window);
    drawLed(window);
}

void LightingGroupsView::hiddenModeChanged(MainWindow& window, bool engineerUnlocked)
{
    window.control(QStringLiteral("lbl_LEDMode"))->setVisible(engineerUnlocked);
    window.control(QStringLiteral("cb_LEDMode"))->setVisible(engineerUnlocked);
}

void LightingGroupsView::drawCpi(MainWindow& window) const
{
    const sensor::CpiState& cpi = window.state().cpi;
    list(window, QStringLiteral("cb_CPISteps"))->setCurrentIndex(cpi.levelCount - 1);
    QStringList levels;
    for (int n = 1; n <= cpi.levelCount; ++n)
        levels << named("CPI%1", n);
    QComboBox* current = list(window, QStringLiteral("cb_CurrentCPI"));
    current->clear();
    current->addItems(levels);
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
    const auto rate = std::ranges::find(sensor::kReportRatesHz, cpi.reportRateHz);
    list(window, QStringLiteral("cb_RepRate"))
        ->setCurrentIndex(static_cast<int>(std::distance(sensor::kReportRatesHz.begin(), rate)));
}

void LightingGroupsView::drawColours(MainWindow& window) const
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    for (int n = 1; n <= kLevels; ++n) {
        const config::Rgb colour = config::readRgb(dataBuf, config::cpiColourOffset(n));
        const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < kChannels; ++c)
            edit(window, channelName("edt_CPI", n, c))->setValue(channels[c]);
    }
    for (int k = 1; k <= kColours; ++k) {
        const config::Rgb colour = config::readRgb(dataBuf, config::ledColourOffset(k));
        const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < kChannels; ++c)
            edit(window, channelName("edt_Col", k, c))->setValue(channels[c]);
    }
}

void LightingGroupsView::drawBreathing(MainWindow& window) const
{
    const config::Breathing b = config::breathing(window.state().config.dataBuf);
    const int values[] = {b.lower, b.upper, b.lowerTime, b.upperTime};
    for (int field = 0; field < kStepTimeField; ++field)
        edit(window, breathName("edt_", field))->setValue(values[field]);
}

void LightingGroupsView::drawLed(MainWindow& window) const
{
    const sensor::LedControls& led = window.state().led;
    const sensor::LedTypeSettings settings = sensor::ledTypeSettings(led.type);
    list(window, QStringLiteral("cb_LEDMode"))->setCurrentIndex(static_cast<int>(led.type));
    for (const char* name : {"lbl_LEDNum", "cb_LEDNum"})
        window.control(QLatin1String(name))->setVisible(settings.ledCountShown);
    list(window, QStringLiteral("cb_LEDNum"))->setCurrentIndex(led.ledCount - 1);

    for (int code = 0; code < sensor::kModeCodeCount; ++code) {
        auto* box = window.control<QCheckBox>(named("cb_Mode%1", code));
        const sensor::LedModeRow* mode = sensor::ledMode(led.type, code);
        box->setVisible(mode != nullptr);
        box->setText(mode ? engineerTerm(window, mode->term) : QString());
        box->setChecked(led.ticked[static_cast<std::size_t>(code)]);
    }
    QComboBox* modes = list(window, QStringLiteral("cb_BreMode"));
    modes->clear();
    for (const sensor::ModeEntry& entry : sensor::modeList(led))
        modes->addItem(entry.ticked ? engineerTerm(window, entry.term) : qs(sensor::kNoModeText));
    modes->setCurrentIndex(led.modeItem.value_or(-1));
    edit(window, breathName("edt_", kStepTimeField))->setValue(led.stepTime);

    for (const char* name : {"gbLEDColor", "gbCPIColor"})
        window.control(QLatin1String(name))->setVisible(settings.coloursShown);
    list(window, QStringLiteral("cb_Profile"))->setCurrentIndex(led.profileItem);
    list(window, QStringLiteral("cb_ProfileColor"))->setCurrentIndex(led.profileColourItem);
    for (int p = 1; p <= config::kProfileCount; ++p) {
        QComboBox* colour = list(window, named("cb_Profile%1Color", p));
        colour->setCurrentIndex(led.profileSwitch.colourItems[static_cast<std::size_t>(p - 1)]);
        colour->setVisible(settings.coloursShown);
        window.control(named("lbl_Profile%1Color", p))->setVisible(settings.coloursShown);
    }
}

// --- Changes -------------------------------------------------------------------------------------

namespace {

bool refreshing(MainWindow& window) { return window.state().refreshing; }

} // namespace

void LightingGroupsView::levelCountChosen(MainWindow& window, int item)
{
    if (refreshing(window))
        return;
    if (const auto change = sensor::setLevelCount(window.state().cpi, item + 1))
        sensor::ui::takeCpiChange(window, *change);
    drawCpi(window);
}

void LightingGroupsView::currentLevelChosen(MainWindow& window, int item)
{
    if (refreshing(window))
        return;
    if (const auto change = sensor::setCurrentLevel(window.state().cpi, item + 1))
        sensor::ui::takeCpiChange(window, *change);
    drawCpi(window);
}

void LightingGroupsView::levelValueChosen(MainWindow& window, int level, int item)
{
    if (refreshing(window))
        return;
    // The pair byte takes the partner level's value as both pages show it, then the CPI poke.
    if (const auto change = sensor::setLevelValue(window.state().cpi, level, item))
        sensor::ui::takeCpiChange(window, *change);
    drawCpi(window);
}

void LightingGroupsView::levelColourTyped(MainWindow& window, int level, int component)
{
    if (refreshing(window))
        return;
    const std::uint32_t value = clampedValue(edit(window, channelName("edt_CPI", level, component)), 255);
    if (const auto change = sensor::setLevelColourComponent(window.state().config.dataBuf, level, component,
                                                            static_cast<int>(value)))
        sensor::ui::takeColourChange(window, *change);
}

void LightingGroupsView::rateChosen(MainWindow& window, int item)
{
    if (refreshing(window) || item < 0 || item >= static_cast<int>(sensor::kReportRatesHz.size()))
        return;
    shell::ShellState& state = window.state();
    const auto change = sensor::setReportRate(state.cpi, state.config.dataBuf,
                                              sensor::kReportRatesHz[static_cast<std::size_t>(item)]);
    if (change)
        sensor::ui::takeRateChange(window, *change);
    drawCpi(window);
}

namespace {

// An LED change of the engineer groups into the shared state and to the mouse.
bool takeLed(MainWindow& window, const Result<sensor::LedChange>& change)
{
    if (!change)
        return false;
    sensor::ui::takeLedChange(window, *change);
    return true;
}

} // namespace

void LightingGroupsView::colourTyped(MainWindow& window, int k, int channel)
{
    if (refreshing(window))
        return;
    const std::uint32_t value = clampedValue(edit(window, channelName("edt_Col", k, channel)), 255);
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::typeColourChannel(state.config.dataBuf, state.led, k,
                                              static_cast<sensor::Channel>(channel), value));
}

void LightingGroupsView::modeChosen(MainWindow& window, int item)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::chooseModeItem(state.config.dataBuf, state.led, item));
    drawLed(window); // an entry reading "------" changes nothing: the mode in effect stays chosen
}

void LightingGroupsView::modeTicked(MainWindow& window, int code, bool ticked)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::tickMode(state.config.dataBuf, state.led, code, ticked));
    drawLed(window);
}

void LightingGroupsView::typeChosen(MainWindow& window, int item)
{
    shell::ShellState& state = window.state();
    if (refreshing(window) || item < 0 || item >= kTypeCount)
        return;
    const auto type = static_cast<sensor::LedType>(item);
    // Choosing the type in effect again is no change: the defaults would wipe the macros for nothing.
    if (type == state.led.type)
        return;
    auto* tabs = window.control<QTabWidget>(QStringLiteral("Pg_Parameter"));
    tabs->setEnabled(false);
    const sensor::LedChange change = sensor::changeLedType(state.config.dataBuf, state.led, type);
    state.ledTypeText = std::string(config::ledTypeText(type));
    state.packageItem = sensor::ledTypeSettings(type).packageItem;
    sensor::ui::takeLedChange(window, change);
    drawLed(window);
    // The new type's built-in image is written and the mouse is read again.
    window.TLDefaultParameter();
    tabs->setEnabled(true);
}

void LightingGroupsView::ledCountChosen(MainWindow& window, int item)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window, sensor::chooseLedCount(state.config.dataBuf, state.led, item + 1));
}

void LightingGroupsView::breathingTyped(MainWindow& window, int field)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    NumberEdit* value = edit(window, breathName("edt_", field));
    if (field == kStepTimeField) {
        takeLed(window, sensor::typeStepTime(state.config.dataBuf, state.led,
                                             clampedValue(value, sensor::kMaxStepTime)));
        return;
    }
    takeLed(window, sensor::typeBreathingValue(state.config.dataBuf, state.led,
                                               static_cast<sensor::BreathingField>(field),
                                               clampedValue(value, sensor::kMaxBreathingValue)));
}

void LightingGroupsView::profileChosen(MainWindow& window)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window,
            sensor::chooseProfileAndColour(state.config.dataBuf, state.led,
                                           list(window, QStringLiteral("cb_Profile"))->currentIndex(),
                                           list(window, QStringLiteral("cb_ProfileColor"))->currentIndex()));
}

void LightingGroupsView::profileSwitchColourChosen(MainWindow& window, int profile, int item)
{
    if (refreshing(window))
        return;
    window.HideAllMenu();
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    const buttons::ButtonNames names = buttons::buttonNames(dataBuf, displayContext(window));
    takeLed(window, sensor::chooseProfileSwitchColour(dataBuf, state.led, names, window.language(), profile,
                                                      item, false));
}

} // namespace tarvik::engineer::ui
