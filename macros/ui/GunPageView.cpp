#include "macros/ui/GunPageView.h"

#include "macros/ui/SprayPatternView.h"

#include "app/ui/LayoutColours.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtText.h"
#include "app/ui/SmallDialog.h"
#include "config/ConfigFields.h"
#include "macros/MacroEditing.h"
#include "macros/MacroName.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroTransfer.h"
#include "macros/ui/RecordingCapture.h"
#include "macros/ui/StepListView.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace tarvik::macros::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::MainWindow;
using tarvik::ui::panelEntryStyle;
using tarvik::ui::qs;
using tarvik::ui::RefreshStep;

namespace {

// Where the spray pattern is drawn, in the coordinates of the page picture "L<language>_Back5": its
// pattern panel below the panel's caption.
constexpr QRect kSprayArea(164, 488, 536, 140);

// A parameter box of each group: its object name and layout key, "%1" standing for the group.
struct ParameterBox
{
    FireParameter parameter;
    const char* name;
    const char* layoutKey;
};
constexpr std::array<ParameterBox, 6> kBoxes{{
    {FireParameter::Count, "Edt_FireCnt%1", "FireCnt%1"},
    {FireParameter::X, "Edt_FireX%1", "FireX%1"},
    {FireParameter::Y, "Edt_FireY%1", "FireY%1"},
    {FireParameter::Interval, "Edt_FireTime%1", "FireTime%1"},
    {FireParameter::XOffset, "Edt_FireX%1Offset", "FireX%1_Offset"},
    {FireParameter::YOffset, "Edt_FireY%1Offset", "FireY%1_Offset"},
}};
// The row captions left of the table: the row of group 1's box and the caption's text.
struct RowCaption
{
    const char* row;
    const char* textId;
    int down; // the caption's offset below the row's top: the colour frame is taller than a box
};
constexpr std::array<RowCaption, 5> kRowCaptions{{
    {"FireCnt1", "Str610", 0},
    {"FireX1", "Str611", 0},
    {"FireY1", "Str612", 0},
    {"FireTime1", "Str613", 0},
    {"FireColor1", "Str614", 9},
}};
constexpr QSize kRowCaption{150, 22};
constexpr int kRowCaptionGap = 14;
constexpr int kGroupCount = 3;
constexpr int kModeCount = 5;
// The "GunMode" column pictures each gun shows over its groups.
constexpr std::array<std::pair<int, int>, kGunCount> kGunModes{
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 5}}};

constexpr QSize kGunPicture{120, 56};            // "Gun1_01"
constexpr QMargins kGunNameMargins{30, 5, 8, 0}; // the gun's name, right of the card's number
constexpr QSize kEdit{64, 22};
constexpr QSize kColourFrame{32, 40}; // "Col_F"
constexpr QRect kSwatchInFrame{4, 4, 24, 24};
constexpr QSize kActionButton{100, 30};
// The click target over the indicator and the skin's caption beside it.
constexpr QSize kKeepLeftLabel{160, 20};
constexpr int kConfirmTerm = 620;
constexpr int kCancelTerm = 621;

QLineEdit* box(const MainWindow& window, const ParameterBox& parameter, int group)
{
    return window.control<QLineEdit>(QString::fromLatin1(parameter.name).arg(group));
}

const ParameterBox& boxOf(FireParameter parameter)
{
    return *std::ranges::find(kBoxes, parameter, &ParameterBox::parameter);
}

QString gunPicture(int gun, bool selected)
{
    return QStringLiteral("Gun%1_%2").arg(gun).arg(selected ? QStringLiteral("02") : QStringLiteral("01"));
}

// The delay modes of `cb_FireDelay`, in its order.
struct DelayChoice
{
    DelayMode mode;
    const char* textId;
};
constexpr std::array<DelayChoice, 3> kDelayChoices{
    {{DelayMode::Record, "Str414"}, {DelayMode::Fixed, "Str415"}, {DelayMode::None, "Str416"}}};

// Where the hidden-mode controls lie on the page picture: over the panel below the table.
constexpr QRect kFireStart{165, 468, 0, 0};
constexpr QRect kFireNames{165, 506, 140, 110};
constexpr QRect kFireSteps{312, 468, 180, 148};
constexpr QRect kFireDelay{498, 468, 140, 60};
// The insert panel takes the delay group's place, within the page's frame; its controls lie as on
// the macro page's panel.
constexpr QRect kFireInsert{498, 468, 207, 162};
constexpr QSize kInsertList{191, 22};
constexpr QSize kInsertEdit{56, 20};
constexpr QSize kInsertDelayEdit{48, 20}; // leaves room for its unit
constexpr int kInsertRowStep = 24;
constexpr int kInsertLabelX = 12;
constexpr int kInsertUnitGap = 52; // "ms" after the delay box

// The context panels' entries: object name, language-table text, handler.
struct PanelEntry
{
    const char* name;
    const char* textId;
    void (GunPageView::*handler)(MainWindow&);
};
constexpr PanelEntry kNameEntries[] = {{"Btn_NewFireName", "Str402", &GunPageView::Btn_NewFireNameClick}};
constexpr PanelEntry kStepEntries[] = {{"Btn_FireDel", "Str408", &GunPageView::Btn_FireDelClick},
                                       {"Btn_FireInsert", "Str409", &GunPageView::Btn_FireInsertClick}};

// The insert panel's boxes: object name, value rule, the value they start with, the longest text.
struct InsertBox
{
    const char* name;
    std::string (*correct)(std::string_view);
    int initial;
    int maxLength;
};
constexpr InsertBox kDelayBox{"Edt_InsertFireDelay", correctDelayText, kFireInsertDefaults.delay, 5};
constexpr InsertBox kXBox{"edt_FireXAxisValue", correctAxisText, kFireInsertDefaults.x, 4};
constexpr InsertBox kYBox{"edt_FireYAxisValue", correctAxisText, kFireInsertDefaults.y, 4};
constexpr InsertBox kRepeatBox{"edt_FireRepeat", correctRepeatText, kFireInsertDefaults.repeat, 3};
// Its labels: text, and where they lie: left of the boxes or after the box, in the first or
// second row of boxes.
struct InsertLabel
{
    const char* name;
    const char* textId;
    bool afterBox;
    int row;
};
constexpr InsertLabel kInsertLabels[] = {{"lbl_FireDelay", "Str417", false, 0},
                                         {"lbl_Fires_A", "Str418", true, 0},
                                         {"lbl_FireXAxisValue", "Str454", false, 0},
                                         {"lbl_FireYAxisValue", "Str455", false, 1},
                                         {"lbl_FireRepeat", "Str458", false, 0}};
constexpr int kPanelEntryHeight = 22;
constexpr int kPanelWidth = 90;

// Refusals name a language-table text; other errors are shown as they are.
void showError(MainWindow& window, const Error& error)
{
    if (error.message.empty())
        return;
    window.showMessage(window.language().contains(error.message) ? window.text(error.message.c_str())
                                                                 : qs(error.message));
}

QString termId(int n) { return QStringLiteral("Str%1").arg(n); }

// Runs `hidden` when the watched control is hidden.
class HideWatch final : public QObject
{
public:
    explicit HideWatch(std::function<void()> hidden) : m_hidden(std::move(hidden)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        return false;
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

void GunPageView::build(MainWindow& window)
{
    QWidget* page = window.page(shell::Page::Gun);
    m_spray = new SprayPatternView(page);
    for (int gun = 1; gun <= kGunCount; ++gun) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_Fire%1").arg(gun));
        tarvik::ui::SetPicture(image, gunPicture(gun, gun == 1));
        auto* button = new HoverLabel(page);
        button->setObjectName(qs(gunPreset(gun).button));
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &HoverLabel::clicked, page,
                         [this, &window, gun] { selectGun(window, gun); });
        QObject::connect(button, &HoverLabel::entered, page,
                         [this, &window, gun] { showGunPictures(window, gun); });
        QObject::connect(button, &HoverLabel::left, page,
                         [this, &window] { showGunPictures(window, std::nullopt); });
    }
    for (int mode = 1; mode <= kModeCount; ++mode) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_GunMode%1").arg(mode));
        tarvik::ui::SetPicture(image, QStringLiteral("GunMode%1").arg(mode));
        image->hide();
    }
    // Digits and one leading "-"; the value rules correct the rest as typed.
    const QRegularExpression typed(QStringLiteral("-?[0-9]*"));
    for (int group = 1; group <= kGroupCount; ++group) {
        for (const ParameterBox& parameter : kBoxes) {
            auto* edit = new QLineEdit(QStringLiteral("0"), page);
            edit->setObjectName(QString::fromLatin1(parameter.name).arg(group));
            edit->setValidator(new QRegularExpressionValidator(typed, edit));
            edit->setAlignment(Qt::AlignCenter);
            QObject::connect(edit, &QLineEdit::textChanged, page, [this, &window, group, parameter] {
                parameterEdited(window, group, parameter.parameter);
            });
        }
        auto* swatch = new QLabel(page);
        swatch->setObjectName(QStringLiteral("cs_FireColor%1").arg(group));
        swatch->setAutoFillBackground(true);
        auto* frame = new QLabel(page);
        frame->setObjectName(QStringLiteral("Img_FireColor%1").arg(group));
        tarvik::ui::SetPicture(frame, QStringLiteral("Col_F"));
        auto* label = new HoverLabel(page);
        label->setObjectName(QStringLiteral("IB_FireColor%1").arg(group));
        label->setCursor(Qt::PointingHandCursor);
        QObject::connect(label, &HoverLabel::clicked, page,
                         [this, &window, group] { colourClicked(window, group); });
    }
    for (const RowCaption& row : kRowCaptions) {
        auto* caption = new QLabel(page);
        caption->setObjectName(QStringLiteral("lbl_%1").arg(QLatin1String(row.row)));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* indicator = new QLabel(page);
    indicator->setObjectName(QStringLiteral("cb_FireSelLeft"));
    tarvik::ui::SetPicture(indicator, QStringLiteral("CbS_D"));
    indicator->setProperty("checked", false);
    auto* keepLeft = new HoverLabel(page);
    keepLeft->setObjectName(QStringLiteral("lbl_FireSelLeft"));
    keepLeft->setCursor(Qt::PointingHandCursor);
    QObject::connect(keepLeft, &HoverLabel::clicked, page, [indicator] {
        const bool checked = !indicator->property("checked").toBool();
        indicator->setProperty("checked", checked);
        tarvik::ui::SetPicture(indicator, checked ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    });
    for (const auto& [name, handler] :
         {std::pair{QStringLiteral("Btn_FireConfirm"), &GunPageView::Btn_FireConfirmClick},
          std::pair{QStringLiteral("Btn_FireExit"), &GunPageView::Btn_FireExitClick}}) {
        auto* button = new HoverLabel(page);
        button->setObjectName(name);
        button->setAlignment(Qt::AlignCenter);
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &HoverLabel::clicked, page,
                         [this, &window, handler] { (this->*handler)(window); });
    }
    buildRecording(window, page);
    loadGunKeys(window);
}

GunPageView::GunPageView() = default;
GunPageView::~GunPageView() = default;

void GunPageView::buildRecording(MainWindow& window, QWidget* page)
{
    const tarvik::ui::PictureButton start =
        tarvik::ui::makePictureButton(page, QStringLiteral("Btn_FireStart"), QStringLiteral("MacroS_01"));
    start.label->setAlignment(Qt::AlignCenter);
    QObject::connect(start.label, &HoverLabel::clicked, page,
                     [this, &window] { Btn_FireStartClick(window); });
    m_names = new QListWidget(page);
    m_names->setObjectName(QStringLiteral("LB_FireMacroName"));
    QObject::connect(m_names, &QListWidget::currentRowChanged, page,
                     [this, &window](int row) { LB_FireMacroNameClick(window, row); });
    m_steps = new StepListView(page, QStringLiteral("LB_FireMacro"));
    auto* delayGroup = new QGroupBox(page);
    delayGroup->setObjectName(QStringLiteral("GB_FireDelay"));
    m_delayMode = new QComboBox(delayGroup);
    m_delayMode->setObjectName(QStringLiteral("cb_FireDelay"));
    m_delay = new QLineEdit(QStringLiteral("50"), delayGroup);
    m_delay->setObjectName(QStringLiteral("Edt_FireDelay"));
    m_delay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_delay));
    // Right clicks open the context panels at the pointer.
    const auto makePanel = [&](const char* name, std::span<const PanelEntry> entries,
                               QAbstractItemView* list) {
        auto* panel = new QFrame(page);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameShape(QFrame::Box);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
        for (const PanelEntry& entry : entries) {
            auto* label = new HoverLabel(panel);
            label->setObjectName(QLatin1String(entry.name));
            label->setFixedHeight(kPanelEntryHeight);
            label->setProperty("textId", QLatin1String(entry.textId));
            column->addWidget(label);
            QObject::connect(label, &HoverLabel::clicked, page,
                             [this, &window, panel, handler = entry.handler] {
                                 panel->hide();
                                 (this->*handler)(window);
                             });
        }
        panel->resize(kPanelWidth, kPanelEntryHeight * static_cast<int>(entries.size()) + 2);
        panel->hide();
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, page,
                         [this, &window, panel, list, page](QPoint at) {
                             if (m_capture || m_openSlot == 0 || !m_insertGroup->isHidden())
                                 return;
                             hideMenus(window);
                             panel->move(page->mapFromGlobal(list->viewport()->mapToGlobal(at)));
                             panel->raise();
                             panel->show();
                         });
        return panel;
    };
    m_namePanel = makePanel("Pnl_DevFireMacro", kNameEntries, m_names);
    m_stepPanel = makePanel("Pnl_DevFireContent", kStepEntries, m_steps);
    buildInsertPanel(window, page);
    // Shown only in the hidden mode.
    for (QWidget* hidden :
         {static_cast<QWidget*>(start.image), static_cast<QWidget*>(start.label),
          static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_steps), static_cast<QWidget*>(delayGroup)})
        hidden->hide();
}

void GunPageView::showFireMacros(MainWindow& window)
{
    const auto fire = block(window);
    if (!fire)
        return;
    m_listedSlots.clear();
    const QSignalBlocker quiet(m_names);
    m_names->clear();
    for (int s = 1; s <= kFireMacroCount; ++s) {
        const auto name = fireNameField(*fire, s);
        if ((name[0] == 0x00 && name[1] == 0x00) || (name[0] == 0xFF && name[1] == 0xFF))
            continue;
        m_listedSlots.push_back(s);
        m_names->addItem(qs(decodeName(name)));
        if (s == m_openSlot)
            m_names->setCurrentRow(m_names->count() - 1);
    }
    if (m_openSlot == 0) {
        m_steps->showLines({}, std::nullopt);
        return;
    }
    m_steps->showLines(fireMacroLines(*fire, m_openSlot), std::nullopt);
}

void GunPageView::LB_FireMacroNameClick(MainWindow& window, int row)
{
    if (m_capture || row < 0 || static_cast<std::size_t>(row) >= m_listedSlots.size())
        return;
    m_openSlot = m_listedSlots[static_cast<std::size_t>(row)];
    showFireMacros(window);
}

void GunPageView::Btn_FireStartClick(MainWindow& window)
{
    if (m_capture) {
        stopRecording(window);
        return;
    }
    if (m_openSlot == 0)
        return;
    RecorderSettings settings;
    settings.mode = kDelayChoices[static_cast<std::size_t>(std::max(0, m_delayMode->currentIndex()))].mode;
    settings.fixedDelay = static_cast<std::uint16_t>(std::min(m_delay->text().toInt(), 65535));
    settings.slotSize = kFireMacroSlotSize;
    settings.keys = false;
    settings.otherButtons = false;
    window.control<HoverLabel>(QStringLiteral("Btn_FireStart"))->setText(window.text("Str401"));
    m_names->setEnabled(false);
    m_capture = std::make_unique<RecordingCapture>(
        &window, MacroRecorder(settings), QStringList{QStringLiteral("Btn_FireStart")},
        [this] {
            const auto last = m_capture->recorder().lastLine();
            m_steps->showLines(m_capture->recorder().lines(), last ? std::optional(*last - 1) : std::nullopt);
        },
        [this, &window] { stopRecording(window); });
}

void GunPageView::hideMenus(MainWindow&)
{
    for (QWidget* panel : {m_namePanel, m_stepPanel})
        if (panel)
            panel->hide();
}

void GunPageView::Btn_NewFireNameClick(MainWindow& window)
{
    const auto fire = block(window);
    if (!fire || m_openSlot == 0)
        return;
    tarvik::ui::SmallDialog dialog(&window, QStringLiteral("TForm3"), window.layout(), window.language(),
                                   QStringLiteral("lbl_MacroName"), "Str510",
                                   QStringLiteral("Edt_MacroName"));
    dialog.edit()->setMaxLength(static_cast<int>(kMaxNameUnits));
    const auto name = dialog.ask();
    if (!name || name->isEmpty())
        return;
    if (Status renamed =
            renameFireMacro(*fire, m_openSlot, name->left(static_cast<int>(kMaxNameUnits)).toStdString());
        !renamed) {
        showError(window, renamed.error());
        return;
    }
    showFireMacros(window);
}

void GunPageView::Btn_FireDelClick(MainWindow& window)
{
    const auto item = m_steps->selectedItem();
    if (!item)
        return;
    const auto edit = deleteStep(m_steps->lines(), *item);
    if (!edit) {
        showError(window, edit.error());
        return;
    }
    if (*edit)
        storeSteps(window, (*edit)->lines, (*edit)->selected);
}

void GunPageView::buildInsertPanel(MainWindow& window, QWidget* page)
{
    m_insertBase = new QLabel(page);
    m_insertBase->setObjectName(QStringLiteral("Img_FireInsert"));
    m_insertBase->hide();
    m_insertGroup = new QWidget(page);
    m_insertGroup->setObjectName(QStringLiteral("Gb_InsertFire"));
    m_insertGroup->hide();
    m_insertChoice = new QComboBox(m_insertGroup);
    m_insertChoice->setObjectName(QStringLiteral("CB_InsertFire"));
    for (std::size_t i = 0; i < kFireInsertChoices.size(); ++i)
        m_insertChoice->addItem(QString());
    QObject::connect(m_insertChoice, &QComboBox::currentIndexChanged, page,
                     [this, &window](int index) { CB_InsertFireChange(window, index); });
    for (const InsertLabel& label : kInsertLabels)
        (new QLabel(m_insertGroup))->setObjectName(QLatin1String(label.name));
    // Each box is corrected as it is typed into.
    const auto makeBox = [&](const InsertBox& box) {
        auto* edit = new QLineEdit(QString::number(box.initial), m_insertGroup);
        edit->setObjectName(QLatin1String(box.name));
        edit->setMaxLength(box.maxLength);
        QObject::connect(edit, &QLineEdit::textEdited, page,
                         [edit, correct = box.correct](const QString& text) {
                             edit->setText(QString::fromStdString(correct(text.toStdString())));
                         });
        return edit;
    };
    m_insertDelay = makeBox(kDelayBox);
    m_x = makeBox(kXBox);
    m_y = makeBox(kYBox);
    m_repeat = makeBox(kRepeatBox);
    m_ok = tarvik::ui::makePictureButton(m_insertGroup, QStringLiteral("Btn_FireOK"),
                                         QStringLiteral("MacroBtnS_01"));
    m_cancel = tarvik::ui::makePictureButton(m_insertGroup, QStringLiteral("Btn_FireCancel"),
                                             QStringLiteral("MacroBtnS_01"));
    for (const auto& [button, handler] : {std::pair{&m_ok, &GunPageView::Btn_FireOKClick},
                                          std::pair{&m_cancel, &GunPageView::Btn_FireCancelClick}}) {
        QLabel* image = button->image;
        button->label->setAlignment(Qt::AlignCenter);
        QObject::connect(button->label, &HoverLabel::clicked, page,
                         [this, &window, handler] { (this->*handler)(window); });
        QObject::connect(button->label, &HoverLabel::entered, image,
                         [image] { tarvik::ui::SetPicture(image, QStringLiteral("MacroBtnS_02")); });
        QObject::connect(button->label, &HoverLabel::left, image,
                         [image] { tarvik::ui::SetPicture(image, QStringLiteral("MacroBtnS_01")); });
    }
    // The panel goes with the step list it edits: leaving the hidden mode or the page closes it.
    m_stepsHidden = std::make_unique<HideWatch>([this, &window] { closeInsertPanel(window); });
    m_steps->installEventFilter(m_stepsHidden.get());
}

void GunPageView::layOutInsertPanel(MainWindow& window, const QString& textStyle, const QString& editStyle,
                                    const QFont& font)
{
    const skin::LayoutConfig& layout = window.layout();
    const skin::Point page = layout.position("P6");
    m_insertGroup->setGeometry(kFireInsert.translated(page.x, page.y));
    m_insertBase->move(m_insertGroup->pos());
    const skin::Point list = layout.position("InsertList");
    m_insertChoice->setGeometry(QRect(QPoint(list.x, list.y), kInsertList));
    m_insertChoice->setFont(font);
    for (std::size_t i = 0; i < kFireInsertChoices.size(); ++i)
        m_insertChoice->setItemText(
            static_cast<int>(i),
            window.text(kInsertChoiceTexts[static_cast<std::size_t>(kFireInsertChoices[i])]));
    // The delay, X and repeat boxes share the first row, Y the second.
    const skin::Point box = layout.position("InsertAxisEdit");
    const QPoint row(box.x, box.y);
    const QPoint nextRow = row + QPoint(0, kInsertRowStep);
    for (const auto& [edit, at, size] :
         {std::tuple{m_insertDelay, row, kInsertDelayEdit}, std::tuple{m_x, row, kInsertEdit},
          std::tuple{m_y, nextRow, kInsertEdit}, std::tuple{m_repeat, row, kInsertEdit}}) {
        edit->setGeometry(QRect(at, size));
        edit->setFont(font);
        // The repeat box of a repeat stop is shown disabled, greyed as the macro page greys its boxes.
        edit->setStyleSheet(editStyle + QStringLiteral(" QLineEdit:disabled { color: rgb(114, 113, 113); }"));
    }
    for (const auto& [name, textId, afterBox, labelRow] : kInsertLabels) {
        auto* label = m_insertGroup->findChild<QLabel*>(QLatin1String(name));
        label->setFont(font);
        label->setStyleSheet(textStyle);
        label->setText(window.text(textId));
        label->move(afterBox ? row.x() + kInsertUnitGap : kInsertLabelX,
                    row.y() + labelRow * kInsertRowStep + 2);
        label->adjustSize();
    }
    m_ok.place(layout.position("InsertBtnOK").x, layout.position("InsertBtnOK").y);
    m_cancel.place(layout.position("InsertBtnCancel").x, layout.position("InsertBtnCancel").y);
    for (const auto& [button, textId] : {std::pair{&m_ok, "Str420"}, std::pair{&m_cancel, "Str422"}}) {
        button->label->setFont(font);
        button->label->setStyleSheet(textStyle);
        button->label->setText(window.text(textId));
    }
    CB_InsertFireChange(window, m_insertChoice->currentIndex());
}

void GunPageView::Btn_FireInsertClick(MainWindow& window)
{
    if (m_capture || m_openSlot == 0 || !m_steps->selectedItem())
        return;
    m_names->setEnabled(false);
    window.control(QStringLiteral("Btn_FireStart"))->setEnabled(false);
    m_savedTop = m_steps->verticalScrollBar()->value();
    m_savedSelection = m_steps->selectedItem();
    window.control(QStringLiteral("GB_FireDelay"))->hide();
    m_insertBase->show();
    m_insertBase->raise();
    m_insertGroup->show();
    m_insertGroup->raise();
    m_insertChoice->setCurrentIndex(0);
    CB_InsertFireChange(window, 0);
}

void GunPageView::CB_InsertFireChange(MainWindow&, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kFireInsertChoices.size())
        return;
    const InsertChoice choice = kFireInsertChoices[static_cast<std::size_t>(index)];
    const bool delay = choice == InsertChoice::DelayFront || choice == InsertChoice::DelayBack;
    const bool move = choice == InsertChoice::MoveFront || choice == InsertChoice::MoveBack;
    const bool repeat = !delay && !move;
    tarvik::ui::SetPicture(m_insertBase,
                           move ? QStringLiteral("InsertXYBase") : QStringLiteral("InsertDelayBase"));
    for (const auto& [name, shown] :
         {std::pair{"lbl_FireDelay", delay}, std::pair{"Edt_InsertFireDelay", delay},
          std::pair{"lbl_Fires_A", delay}, std::pair{"lbl_FireXAxisValue", move},
          std::pair{"edt_FireXAxisValue", move}, std::pair{"lbl_FireYAxisValue", move},
          std::pair{"edt_FireYAxisValue", move}, std::pair{"lbl_FireRepeat", repeat},
          std::pair{"edt_FireRepeat", repeat}})
        m_insertGroup->findChild<QWidget*>(QLatin1String(name))->setVisible(shown);
    // A repeat stop has no count: its box is shown disabled.
    m_repeat->setEnabled(choice == InsertChoice::RepeatStart);
}

void GunPageView::closeInsertPanel(MainWindow& window)
{
    if (m_insertGroup->isHidden())
        return;
    m_insertGroup->hide();
    m_insertBase->hide();
    // The delay group comes back unless the hidden mode is being left.
    window.control(QStringLiteral("GB_FireDelay"))->setVisible(!m_steps->isHidden());
    m_names->setEnabled(true);
    window.control(QStringLiteral("Btn_FireStart"))->setEnabled(true);
}

void GunPageView::Btn_FireOKClick(MainWindow& window)
{
    closeInsertPanel(window);
    const auto fire = block(window);
    const auto item = m_steps->selectedItem();
    const int index = m_insertChoice->currentIndex();
    if (!fire || m_openSlot == 0 || !item || index < 0)
        return;
    const InsertValues values{delayValue(m_insertDelay->text().toStdString()),
                              axisValue(m_x->text().toStdString()), axisValue(m_y->text().toStdString()),
                              repeatValue(m_repeat->text().toStdString())};
    // Stored into the fire macro's slot in memory; Confirm sends it.
    const auto edit =
        insertFireStep(*fire, m_openSlot, *item, kFireInsertChoices[static_cast<std::size_t>(index)], values);
    if (!edit) {
        showError(window, edit.error());
        return;
    }
    showEdited(window, edit->selected);
}

void GunPageView::Btn_FireCancelClick(MainWindow& window)
{
    closeInsertPanel(window);
    showFireMacros(window);
    if (m_savedSelection && *m_savedSelection < static_cast<std::size_t>(m_steps->count()))
        m_steps->setCurrentRow(static_cast<int>(*m_savedSelection));
    m_steps->verticalScrollBar()->setValue(m_savedTop);
}

void GunPageView::storeSteps(MainWindow& window, const std::vector<std::string>& lines,
                             std::optional<std::size_t> selected)
{
    const auto fire = block(window);
    if (!fire || m_openSlot == 0)
        return;
    if (auto stored = storeMacro(fireMacroSlot(*fire, m_openSlot), lines); !stored) {
        showError(window, stored.error());
        return;
    }
    showEdited(window, selected);
}

void GunPageView::showEdited(MainWindow& window, std::optional<std::size_t> selected)
{
    // The steps as stored, the edited one selected; the parameter boxes follow the new steps.
    showFireMacros(window);
    if (selected && *selected < static_cast<std::size_t>(m_steps->count()))
        m_steps->setCurrentRow(static_cast<int>(*selected));
    fillGroups(window);
}

void GunPageView::stopRecording(MainWindow& window)
{
    if (!m_capture)
        return;
    const std::vector<std::string> lines = m_capture->recorder().lines();
    m_capture.reset();
    window.control<HoverLabel>(QStringLiteral("Btn_FireStart"))->setText(window.text("Str400"));
    m_names->setEnabled(true);
    // The recording replaces the open fire macro in memory; Confirm sends it.
    if (const auto fire = block(window); fire && lines.size() > 1)
        if (auto stored = storeMacro(fireMacroSlot(*fire, m_openSlot), lines); !stored)
            showError(window, stored.error());
    showFireMacros(window);
    fillGroups(window);
}

void GunPageView::loadGunKeys(MainWindow& window)
{
    auto loaded = loadGunKeysAtStartup(gunKeyPath());
    if (!loaded) {
        // An unreadable list is left where it is; the program starts without it.
        showError(window, loaded.error());
        return;
    }
    if (loaded->file.exists) {
        std::array<config::ButtonCode, GunKeyList::kEntryCount> codes{};
        for (int i = 1; i <= GunKeyList::kEntryCount; ++i)
            codes[static_cast<std::size_t>(i - 1)] = loaded->file.list.code(i);
        window.state().fireMacroFile = codes;
    }
    if (loaded->keptAside)
        window.showMessage(
            QStringLiteral("\"%1\" was damaged and is kept as \"%2\".")
                .arg(qs(kGunKeyFileName), QString::fromStdString(loaded->keptAside->filename().string())));
}

void GunPageView::applyLayout(MainWindow& window)
{
    const skin::LayoutConfig& layout = window.layout();
    QFont font(qs(window.language().fontName()));
    font.setPointSize(std::max(1, layout.value("Size_J")));
    const auto rgb = [&](std::string_view key) { return tarvik::ui::rgb(layout.colour(key)); };
    const QString editStyle = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                                  .arg(rgb("Color_J_Font"), rgb("Color_J_Back"), rgb("Color_J_Border"));
    const QString textStyle = QStringLiteral("color: %1; background: transparent;").arg(rgb("Color_J"));
    QFont cardFont = font;
    cardFont.setPointSize(std::max(1, layout.value("Size_J") - 2));
    // The pattern area of the page picture, below its caption.
    const skin::Point picture = layout.position("P6");
    m_spray->setGeometry(kSprayArea.translated(picture.x, picture.y));
    m_spray->raise();
    for (int gun = 1; gun <= kGunCount; ++gun) {
        const skin::Point at = layout.position("Fire" + std::to_string(gun));
        window.control(QStringLiteral("Img_Fire%1").arg(gun))->move(at.x, at.y);
        // The card names its gun beside the number the picture shows.
        auto* card = window.control<HoverLabel>(qs(gunPreset(gun).button));
        card->setGeometry(QRect(QPoint(at.x, at.y), kGunPicture));
        const QString name = window.text(std::string(gunPreset(gun).nameId).c_str());
        card->setText(name);
        card->setToolTip(name);
        card->setFont(cardFont);
        card->setAlignment(Qt::AlignRight | Qt::AlignTop);
        card->setContentsMargins(kGunNameMargins);
        card->setStyleSheet(textStyle);
    }
    for (int mode = 1; mode <= kModeCount; ++mode) {
        const skin::Point at = layout.position("GunMode" + std::to_string(mode));
        window.control(QStringLiteral("Img_GunMode%1").arg(mode))->move(at.x, at.y);
    }
    for (int group = 1; group <= kGroupCount; ++group) {
        for (const ParameterBox& parameter : kBoxes) {
            const skin::Point at =
                layout.position(QString::fromLatin1(parameter.layoutKey).arg(group).toStdString());
            QLineEdit* edit = box(window, parameter, group);
            edit->setGeometry(QRect(QPoint(at.x, at.y), kEdit));
            edit->setFont(font);
            edit->setStyleSheet(editStyle);
        }
        const skin::Point at = layout.position("FireColor" + std::to_string(group));
        window.control(QStringLiteral("cs_FireColor%1").arg(group))
            ->setGeometry(kSwatchInFrame.translated(at.x, at.y));
        window.control(QStringLiteral("Img_FireColor%1").arg(group))->move(at.x, at.y);
        auto* colourTarget = window.control(QStringLiteral("IB_FireColor%1").arg(group));
        colourTarget->setGeometry(QRect(QPoint(at.x, at.y), kColourFrame));
        colourTarget->setToolTip(window.text("Str614"));
    }
    const skin::Point keepLeft = layout.position("IsHasLK");
    window.control(QStringLiteral("cb_FireSelLeft"))->move(keepLeft.x, keepLeft.y);
    auto* keepLeftLabel = window.control<HoverLabel>(QStringLiteral("lbl_FireSelLeft"));
    keepLeftLabel->setGeometry(QRect(QPoint(keepLeft.x, keepLeft.y - 2), kKeepLeftLabel));
    keepLeftLabel->setToolTip(window.text("Str149"));
    for (const auto& [row, textId, down] : kRowCaptions) {
        const skin::Point at = layout.position(row);
        auto* caption = window.control<QLabel>(QStringLiteral("lbl_%1").arg(QLatin1String(row)));
        caption->setGeometry(
            QRect(QPoint(at.x - kRowCaptionGap - kRowCaption.width(), at.y + down), kRowCaption));
        caption->setFont(font);
        caption->setStyleSheet(textStyle);
        caption->setText(window.text(textId));
    }
    for (const auto& [name, key, term] : {std::tuple{"Btn_FireConfirm", "FireConfirm", kConfirmTerm},
                                          std::tuple{"Btn_FireExit", "FireCancel", kCancelTerm}}) {
        const skin::Point at = layout.position(key);
        auto* button = window.control<HoverLabel>(QString::fromLatin1(name));
        button->setGeometry(QRect(QPoint(at.x, at.y), kActionButton));
        button->setFont(font);
        button->setStyleSheet(textStyle);
        button->setText(window.text(termId(term).toLatin1().constData()));
    }
    const skin::Point page = layout.position("P6");
    const auto place = [&](const char* name, QRect at) {
        window.control(QLatin1String(name))->setGeometry(at.translated(page.x, page.y));
    };
    auto* start = window.control<HoverLabel>(QStringLiteral("Btn_FireStart"));
    auto* startImage = window.control(QStringLiteral("Img_FireStart"));
    startImage->move(kFireStart.x() + page.x, kFireStart.y() + page.y);
    start->setGeometry(startImage->geometry());
    start->setFont(font);
    start->setStyleSheet(textStyle);
    start->setText(window.text(m_capture ? "Str401" : "Str400"));
    const QString listStyle =
        QStringLiteral(
            "QListWidget, QGroupBox, QComboBox { color: %1; background: %2; border: 1px solid %3; }")
            .arg(rgb("Color_J_Font"), rgb("Color_J_Back"), rgb("Color_J_Border"));
    for (QWidget* hidden : {static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_steps),
                            window.control(QStringLiteral("GB_FireDelay"))}) {
        hidden->setStyleSheet(listStyle);
        hidden->setFont(font);
    }
    m_delay->setStyleSheet(editStyle);
    layOutInsertPanel(window, textStyle, editStyle, font);
    for (QWidget* panel : {m_namePanel, m_stepPanel}) {
        panel->setStyleSheet(listStyle);
        for (auto* entry : panel->findChildren<HoverLabel*>()) {
            entry->setFont(font);
            entry->setStyleSheet(panelEntryStyle(textStyle + QStringLiteral(" padding-left: 6px;")));
            entry->setText(window.text(entry->property("textId").toString().toLatin1().constData()));
        }
    }
    place("LB_FireMacroName", kFireNames);
    place("LB_FireMacro", kFireSteps);
    place("GB_FireDelay", kFireDelay);
    m_delayMode->setGeometry(4, 4, kFireDelay.width() - 8, 22);
    m_delay->setGeometry(4, 28, kFireDelay.width() - 8, 20);
    const int chosen = std::max(0, m_delayMode->currentIndex());
    m_delayMode->clear();
    for (const DelayChoice& choice : kDelayChoices)
        m_delayMode->addItem(window.text(choice.textId));
    m_delayMode->setCurrentIndex(chosen);
}

void GunPageView::refresh(MainWindow& window, RefreshStep step)
{
    // The offsets and colours come with the profile parameters; a shown gun page follows them.
    if (step == RefreshStep::ProfileAndLed && window.currentPage() == shell::Page::Gun)
        fillGroups(window);
}

std::optional<FireBlock> GunPageView::block(MainWindow& window) const
{
    const std::span<std::uint8_t> piece = window.state().config.pieces[config::Piece::FireMacroArea];
    if (piece.size() != kFireBlockSize)
        return std::nullopt;
    return FireBlock(piece.data(), kFireBlockSize);
}

void GunPageView::open(MainWindow& window, int button, std::uint8_t gunCarryOver)
{
    m_button = button;
    m_gunCarryOver = gunCarryOver;
    window.showOnlyPage(shell::Page::Gun);
    selectGun(window, 1);
    showFireMacros(window);
}

void GunPageView::showGunPictures(MainWindow& window, std::optional<int> hovered)
{
    for (int gun = 1; gun <= kGunCount; ++gun)
        tarvik::ui::SetPicture(window.control<QLabel>(QStringLiteral("Img_Fire%1").arg(gun)),
                               gunPicture(gun, gun == m_gun || gun == hovered));
}

void GunPageView::selectGun(MainWindow& window, int gun)
{
    m_gun = std::clamp(gun, 1, kGunCount);
    showGunPictures(window, std::nullopt);
    const int groups = gunPreset(m_gun).macroCount;
    const auto [firstMode, lastMode] = kGunModes[static_cast<std::size_t>(m_gun - 1)];
    for (int mode = 1; mode <= kModeCount; ++mode)
        window.control(QStringLiteral("Img_GunMode%1").arg(mode))
            ->setVisible(mode >= firstMode && mode <= lastMode);
    for (int group = 1; group <= kGroupCount; ++group) {
        const bool shown = group <= groups;
        for (const ParameterBox& parameter : kBoxes)
            box(window, parameter, group)->setVisible(shown);
        for (const QString& name : {QStringLiteral("cs_FireColor%1"), QStringLiteral("Img_FireColor%1"),
                                    QStringLiteral("IB_FireColor%1")})
            window.control(name.arg(group))->setVisible(shown);
    }
    fillGroups(window);
}

void GunPageView::fillGroups(MainWindow& window)
{
    const auto fire = block(window);
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const GunPreset& preset = gunPreset(m_gun);
    m_filling = true;
    for (int group = 1; group <= preset.macroCount; ++group) {
        const int s = preset.firstMacro + group - 1;
        for (const ParameterBox& parameter : kBoxes) {
            const std::optional<int> value =
                fire ? fireParameter(*fire, dataBuf, s, parameter.parameter) : std::nullopt;
            QLineEdit* edit = box(window, parameter, group);
            edit->setText(QString::number(value.value_or(0)));
            edit->setProperty("kept", edit->text());
        }
        const config::Rgb colour = config::readRgb(dataBuf, config::ledColourOffset(s));
        auto* swatch = window.control<QLabel>(QStringLiteral("cs_FireColor%1").arg(group));
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
        swatch->setPalette(palette);
    }
    m_filling = false;
    showSpray(window);
}

void GunPageView::showSpray(MainWindow& window)
{
    const auto fire = block(window);
    if (!fire) {
        m_spray->setPath({});
        return;
    }
    const skin::ProgramOptions& options = window.options();
    const config::ButtonCode code = gunButtonCode(m_gun, false, options.gun6Num, options.gun7Num, 0);
    const int first = gunPreset(m_gun).firstMacro;
    std::vector<std::span<const std::uint8_t>> played;
    for (int s = first; s < first + code[2]; ++s)
        played.push_back(fireMacroSteps(*fire, s));
    m_spray->setPath(sprayPath(played));
}

void GunPageView::parameterEdited(MainWindow& window, int group, FireParameter parameter)
{
    if (m_filling)
        return;
    QLineEdit* edit = box(window, boxOf(parameter), group);
    const QString text = edit->text();
    auto value = fireParameterValue(parameter, text.toStdString());
    // A box that refuses negative values refuses the "-" key itself.
    if (value && text.startsWith(QLatin1Char('-')) && !fireParameterValue(parameter, "-1"))
        value = userError("");
    if (!value) {
        // A refused value (a negative offset or interval) is taken out of the box again.
        const QSignalBlocker quiet(edit);
        edit->setText(edit->property("kept").toString());
        return;
    }
    const QString corrected = QString::number(*value);
    // An empty box or a lone "-" stays while typing; the value counts as 0.
    if (corrected != edit->text() && !edit->text().isEmpty() && edit->text() != QStringLiteral("-")) {
        const QSignalBlocker quiet(edit);
        edit->setText(corrected);
    }
    edit->setProperty("kept", edit->text());
    if (const auto fire = block(window))
        setFireParameter(*fire, window.state().config.dataBuf, gunPreset(m_gun).firstMacro + group - 1,
                         parameter, *value);
    showSpray(window);
}

void GunPageView::colourClicked(MainWindow& window, int group)
{
    const int s = gunPreset(m_gun).firstMacro + group - 1;
    config::DataBuf& dataBuf = window.state().config.dataBuf;
    const auto chosen = tarvik::ui::askColour(&window, config::readRgb(dataBuf, config::ledColourOffset(s)),
                                              window.text("Str125").arg(s));
    if (!chosen)
        return;
    config::writeRgb(dataBuf, config::ledColourOffset(s), *chosen);
    fillGroups(window);
}

void GunPageView::Btn_FireConfirmClick(MainWindow& window)
{
    Btn_FireExitClick(window);
    if (auto* steps = window.control<StepListView>(QStringLiteral("LB_macro")))
        steps->showLines({}, std::nullopt);
    shell::ShellState& state = window.state();
    const int profile = state.keyProfile;
    const GunPreset& preset = gunPreset(m_gun);
    if (auto* caption = window.control<HoverLabel>(QStringLiteral("Key%1").arg(m_button)))
        caption->setText(window.text(std::string(preset.nameId).c_str()));
    const bool keepLeft = window.control(QStringLiteral("cb_FireSelLeft"))->property("checked").toBool();
    const config::ButtonCode code =
        gunButtonCode(m_gun, keepLeft, window.options().gun6Num, window.options().gun7Num, m_gunCarryOver);
    if (storeGunButtonCode(state.config.dataBuf, profile, m_button, code))
        window.RefreshCodeTexts();
    if (state.refreshing || !state.deviceStorageKind)
        return;
    Status written = config::RebaseExtended(window.protocol(), *state.deviceStorageKind, state.config.dataBuf,
                                            state.stagedExtended);
    if (written)
        written =
            WriteFireConfirm(window.protocol(), *state.deviceStorageKind, state.config, state.stagedExtended);
    window.busyWindow().hide();
    if (!written)
        showError(window, written.error());
}

void GunPageView::Btn_FireExitClick(MainWindow& window)
{
    stopRecording(window);
    closeInsertPanel(window);
    window.HideAllMenu();
    for (const char* name : {"Btn_FireStart", "Img_FireStart", "LB_FireMacroName", "LB_FireMacro",
                             "GB_FireDelay", "Img_FireDelay"})
        if (QWidget* hidden = window.control(QString::fromLatin1(name)))
            hidden->hide();
    window.showOnlyPage(shell::Page::Keys);
}

} // namespace tarvik::macros::ui
