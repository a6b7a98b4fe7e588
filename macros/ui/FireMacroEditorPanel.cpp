/*
 * Runs the gun page's hidden mode: a list of named fire macros, the open macro's step list, the
 * delay group that sets up a recording, and two right-click panels. A name row maps to a slot
 * through m_listedSlots, which becomes m_openSlot; showFireMacros rebuilds both lists from that
 * slot. A recording exists only while m_capture is set, and stopRecording stores its lines into
 * the open slot. Step deletion goes through storeSteps, which stores the lines and calls
 * showEdited, so the lists and the parameter boxes both re-read memory. The fire block is fetched
 * anew with fireBlock on each call.
 */
#include "macros/ui/FireMacroEditorPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "window/ui/SmallDialog.h"
#include "macros/MacroEditing.h"
#include "macros/MacroName.h"
#include "macros/MacroRecorder.h"
#include "macros/ui/FireInsertPanel.h"
#include "macros/ui/GunParametersPanel.h"
#include "macros/ui/RecordingCapture.h"
#include "macros/ui/StepListView.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>
#include <span>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::qs;

// The delay modes of `cb_FireDelay`, in its order.
struct DelayChoice
{
    DelayMode mode;
    const char* textId;
};
// Row i of `cb_FireDelay` is kDelayChoices[i]: applyLayout fills the box in this order and
// Btn_FireStartClick reads the mode back by index, so both follow any reordering here.
constexpr std::array<DelayChoice, 3> kDelayChoices{
    {{DelayMode::Record, "Str414"}, {DelayMode::Fixed, "Str415"}, {DelayMode::None, "Str416"}}};

// Where the hidden-mode controls lie on the page picture: over the panel below the table.
constexpr QRect kFireStart{165, 468, 0, 0};
// Offsets from the layout's "P6" point, which applyLayout adds. kFireStart has zero size because
// only its corner is used, to move the start picture.
constexpr QRect kFireNames{165, 506, 140, 110};
constexpr QRect kFireSteps{312, 468, 180, 148};
constexpr QRect kFireDelay{498, 468, 140, 60};

// The context panels' entries: object name, language-table text, handler.
struct PanelEntry
{
    // Object name of the entry's label.
    const char* name;
    // Language-table id, kept on the label so applyLayout can set the text again in the current
    // language.
    const char* textId;
    // Member function run on this editor when the entry is clicked.
    void (FireMacroEditorPanel::*handler)();
};
constexpr PanelEntry kNameEntries[] = {
    {"Btn_NewFireName", "Str402", &FireMacroEditorPanel::Btn_NewFireNameClick}};
constexpr PanelEntry kStepEntries[] = {
    {"Btn_FireDel", "Str408", &FireMacroEditorPanel::Btn_FireDelClick},
    {"Btn_FireInsert", "Str409", &FireMacroEditorPanel::Btn_FireInsertClick}};
// A panel is entries × 22 px plus 2 px for its 1 px margins. For example, the step panel's two
// entries give 46 px.
constexpr int kPanelEntryHeight = 22;
constexpr int kPanelWidth = 90;

} // namespace

// Every widget is a child of `page`, which deletes it. The connections use `page` as their
// context, so they end with it. A click on the start button goes to Btn_FireStartClick, which
// starts or stops a recording.
FireMacroEditorPanel::FireMacroEditorPanel(PageHost& window, QWidget* page, GunParametersPanel& parameters)
    : m_window(window), m_parameters(parameters),
      m_start(
          tarvik::ui::makePictureButton(page, QStringLiteral("Btn_FireStart"), QStringLiteral("MacroS_01")))
{
    m_start.label->setAlignment(Qt::AlignCenter);
    QObject::connect(m_start.label, &HoverLabel::clicked, page, [this] { Btn_FireStartClick(); });
    m_names = new QListWidget(page);
    m_names->setObjectName(QStringLiteral("LB_FireMacroName"));
    QObject::connect(m_names, &QListWidget::currentRowChanged, page,
                     [this](int row) { LB_FireMacroNameClick(row); });
    // The step list gets its object name through its constructor rather than setObjectName.
    m_steps = new StepListView(page, QStringLiteral("LB_FireMacro"));
    m_delayGroup = new QGroupBox(page);
    m_delayGroup->setObjectName(QStringLiteral("GB_FireDelay"));
    m_delayMode = new QComboBox(m_delayGroup);
    m_delayMode->setObjectName(QStringLiteral("cb_FireDelay"));
    // Starts at 50. The validator takes zero to five digits, so the most is 99999, which
    // Btn_FireStartClick clamps to 65535. An empty box reads as 0.
    m_delay = new QLineEdit(QStringLiteral("50"), m_delayGroup);
    m_delay->setObjectName(QStringLiteral("Edt_FireDelay"));
    m_delay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_delay));
    // Right clicks open the context panels at the pointer.
    const auto makePanel = [&](const char* name, std::span<const PanelEntry> entries,
                               QAbstractItemView* list) {
        // Each panel is a framed column of clickable labels. An entry hides its panel before it
        // runs its handler.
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
            // Kept as a property so applyLayout can look the text up again on every layout or
            // language change.
            label->setProperty("textId", QLatin1String(entry.textId));
            column->addWidget(label);
            // The handler is copied into the lambda, so the loop's `entry` need not outlive it.
            QObject::connect(label, &HoverLabel::clicked, page, [this, panel, handler = entry.handler] {
                panel->hide();
                (this->*handler)();
            });
        }
        // Sized by hand because the panel is a free child of the page and no layout sizes it.
        panel->resize(kPanelWidth, kPanelEntryHeight * static_cast<int>(entries.size()) + 2);
        panel->hide();
        // With this policy the list emits customContextMenuRequested with the click point in its
        // viewport's coordinates.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, page,
                         [this, panel, list, page](QPoint at) {
                             // No panel opens during a recording, with no macro open or while the
                             // insert panel is shown. This also holds for the name list, so
                             // renaming needs a macro opened first.
                             if (m_capture || m_openSlot == 0 || m_insert->isOpen())
                                 return;
                             // Keeps at most one panel shown at a time.
                             hideMenus();
                             // `at` is in viewport coordinates. It is mapped to global and back
                             // into the page's coordinates because the panel is a child of the
                             // page.
                             panel->move(page->mapFromGlobal(list->viewport()->mapToGlobal(at)));
                             // Puts the panel above its siblings, such as the lists it covers.
                             panel->raise();
                             panel->show();
                         });
        return panel;
    };
    m_namePanel = makePanel("Pnl_DevFireMacro", kNameEntries, m_names);
    m_stepPanel = makePanel("Pnl_DevFireContent", kStepEntries, m_steps);
    // Made after the lists and panels exist, and given this editor so it can call back into it.
    m_insert = std::make_unique<FireInsertPanel>(window, page, *this);
    // Shown only in the hidden mode.
    for (QWidget* hidden : {static_cast<QWidget*>(m_start.image), static_cast<QWidget*>(m_start.label),
                            static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_steps), m_delayGroup})
        hidden->hide();
}

// Defined here, where FireInsertPanel and RecordingCapture are complete types, as
// std::unique_ptr's deleter needs.
FireMacroEditorPanel::~FireMacroEditorPanel() = default;

void FireMacroEditorPanel::applyLayout(const GunPageStyle& style)
{
    // Every hidden-mode position is an offset from this point.
    const skin::Point page = m_window.layout().position("P6");
    m_start.image->move(kFireStart.x() + page.x, kFireStart.y() + page.y);
    m_start.label->setGeometry(m_start.image->geometry());
    m_start.label->setFont(style.font);
    m_start.label->setStyleSheet(style.text);
    // The caption follows the recording state, so a relayout during a recording keeps the text
    // that Btn_FireStartClick set.
    m_start.label->setText(m_window.text(m_capture ? "Str401" : "Str400"));
    for (QWidget* hidden : {static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_steps), m_delayGroup}) {
        hidden->setStyleSheet(style.list);
        hidden->setFont(style.font);
    }
    m_delay->setStyleSheet(style.edit);
    m_insert->applyLayout(style);
    for (QWidget* panel : {m_namePanel, m_stepPanel}) {
        panel->setStyleSheet(style.list);
        // Finds the entry labels that makePanel created, and sets their texts from their stored
        // ids.
        for (auto* entry : panel->findChildren<HoverLabel*>()) {
            entry->setFont(style.font);
            entry->setStyleSheet(
                tarvik::ui::panelEntryStyle(style.text + QStringLiteral(" padding-left: 6px;")));
            entry->setText(m_window.text(entry->property("textId").toString().toLatin1().constData()));
        }
    }
    m_names->setGeometry(kFireNames.translated(page.x, page.y));
    m_steps->setGeometry(kFireSteps.translated(page.x, page.y));
    m_delayGroup->setGeometry(kFireDelay.translated(page.x, page.y));
    // Placed inside the group: inset 4 px, with width 140 − 8 = 132.
    m_delayMode->setGeometry(4, 4, kFireDelay.width() - 8, 22);
    m_delay->setGeometry(4, 28, kFireDelay.width() - 8, 20);
    // The combo is refilled in the current language, and the chosen row is kept. An empty combo,
    // as on the first layout, reports −1, so this clamps to 0.
    const int chosen = std::max(0, m_delayMode->currentIndex());
    m_delayMode->clear();
    for (const DelayChoice& choice : kDelayChoices)
        m_delayMode->addItem(m_window.text(choice.textId));
    m_delayMode->setCurrentIndex(chosen);
}

void FireMacroEditorPanel::hideMenus()
{
    for (QWidget* panel : {m_namePanel, m_stepPanel})
        panel->hide();
}

void FireMacroEditorPanel::setInsertPanelShown(bool shown)
{
    m_names->setEnabled(!shown);
    m_start.label->setEnabled(!shown);
    // The delay group comes back only while the step list is still shown, that is, while the
    // hidden mode is on screen.
    m_delayGroup->setVisible(!shown && !m_steps->isHidden());
}

void FireMacroEditorPanel::closeInsertPanel() { m_insert->close(); }

void FireMacroEditorPanel::showFireMacros()
{
    // Without a fire block both lists are left as they are.
    const auto fire = fireBlock(m_window);
    if (!fire)
        return;
    // Rebuilt alongside the rows: row i opens slot m_listedSlots[i].
    m_listedSlots.clear();
    // Stops clear and setCurrentRow from emitting currentRowChanged, which would call
    // LB_FireMacroNameClick and so this function again.
    const QSignalBlocker quiet(m_names);
    m_names->clear();
    for (int s = 1; s <= kFireMacroCount; ++s) {
        const auto name = fireNameField(*fire, s);
        // A slot whose first two name bytes are both 0x00 or both 0xFF is not listed. For example,
        // if only slots 1 and 3 pass, rows 0 and 1 map to slots 1 and 3.
        if ((name[0] == 0x00 && name[1] == 0x00) || (name[0] == 0xFF && name[1] == 0xFF))
            continue;
        m_listedSlots.push_back(s);
        m_names->addItem(qs(decodeName(name)));
        // Selects the open slot's row again after the rebuild.
        if (s == m_openSlot)
            m_names->setCurrentRow(m_names->count() - 1);
    }
    if (m_openSlot == 0) {
        // With no macro open the step list is emptied.
        m_steps->showLines({}, std::nullopt);
        return;
    }
    m_steps->showLines(fireMacroLines(*fire, m_openSlot), std::nullopt);
}

void FireMacroEditorPanel::LB_FireMacroNameClick(int row)
{
    // Ignored during a recording, for row −1 (no current row) and for rows past the listed slots.
    if (m_capture || row < 0 || static_cast<std::size_t>(row) >= m_listedSlots.size())
        return;
    m_openSlot = m_listedSlots[static_cast<std::size_t>(row)];
    showFireMacros();
}

void FireMacroEditorPanel::Btn_FireStartClick()
{
    if (m_capture) {
        stopRecording();
        return;
    }
    // A recording needs an open fire macro to go into.
    if (m_openSlot == 0)
        return;
    RecorderSettings settings;
    // The delay mode comes from the combo's row. −1 is clamped to the first choice.
    settings.mode = kDelayChoices[static_cast<std::size_t>(std::max(0, m_delayMode->currentIndex()))].mode;
    // Clamped before narrowing to 16 bits: "99999" gives 65535. The validator allows no sign, so
    // the value is never negative.
    settings.fixedDelay = static_cast<std::uint16_t>(std::min(m_delay->text().toInt(), 65535));
    // Limits the recording to the size of a fire macro slot.
    settings.slotSize = kFireMacroSlotSize;
    // Keys and other buttons are turned off for fire macro recordings.
    settings.keys = false;
    settings.otherButtons = false;
    m_start.label->setText(m_window.text("Str401"));
    // Locks the name list so the open slot cannot change during the recording.
    m_names->setEnabled(false);
    m_capture = std::make_unique<RecordingCapture>(
        &m_window, MacroRecorder(settings), QStringList{QStringLiteral("Btn_FireStart")},
        [this] {
            // A live view of what has been recorded so far, with the row before lastLine selected.
            // For example, lastLine 4 selects row 3.
            const auto last = m_capture->recorder().lastLine();
            m_steps->showLines(m_capture->recorder().lines(), last ? std::optional(*last - 1) : std::nullopt);
        },
        [this] { stopRecording(); });
}

void FireMacroEditorPanel::stopRecording()
{
    // Does nothing when not recording, so exit paths can call it at any time.
    if (!m_capture)
        return;
    // Copied before reset, because the recorder belongs to m_capture and dies with it.
    const std::vector<std::string> lines = m_capture->recorder().lines();
    m_capture.reset();
    m_start.label->setText(m_window.text("Str400"));
    m_names->setEnabled(true);
    // The recording replaces the open fire macro in memory; Confirm sends it.
    if (const auto fire = fireBlock(m_window); fire && lines.size() > 1)
        if (auto stored = storeMacro(fireMacroSlot(*fire, m_openSlot), lines); !stored)
            showFireError(m_window, stored.error());
    // Both lists and the parameter boxes are refreshed, whether or not the lines were stored.
    showFireMacros();
    m_parameters.fillGroups();
}

void FireMacroEditorPanel::Btn_NewFireNameClick()
{
    const auto fire = fireBlock(m_window);
    if (!fire || m_openSlot == 0)
        return;
    tarvik::ui::SmallDialog dialog(&m_window, QStringLiteral("TForm3"), m_window.layout(),
                                   m_window.language(), QStringLiteral("lbl_MacroName"), "Str510",
                                   QStringLiteral("Edt_MacroName"));
    // The dialog stops typing at kMaxNameUnits. left() cuts the answer to the same length again
    // before it is encoded.
    dialog.edit()->setMaxLength(static_cast<int>(kMaxNameUnits));
    const auto name = dialog.ask();
    // A cancelled dialog or an empty name leaves the macro's name unchanged.
    if (!name || name->isEmpty())
        return;
    if (Status renamed =
            renameFireMacro(*fire, m_openSlot, name->left(static_cast<int>(kMaxNameUnits)).toStdString());
        !renamed) {
        showFireError(m_window, renamed.error());
        return;
    }
    showFireMacros();
}

void FireMacroEditorPanel::Btn_FireDelClick()
{
    const auto item = m_steps->selectedItem();
    if (!item)
        return;
    // An error is shown. An empty result means nothing changed and nothing is stored. Otherwise
    // the new lines and selection are stored.
    const auto edit = deleteStep(m_steps->lines(), *item);
    if (!edit) {
        showFireError(m_window, edit.error());
        return;
    }
    if (*edit)
        storeSteps((*edit)->lines, (*edit)->selected);
}

void FireMacroEditorPanel::Btn_FireInsertClick() { m_insert->open(); }

void FireMacroEditorPanel::storeSteps(const std::vector<std::string>& lines,
                                      std::optional<std::size_t> selected)
{
    const auto fire = fireBlock(m_window);
    if (!fire || m_openSlot == 0)
        return;
    // On refusal the error is shown and the lists are not refreshed.
    if (auto stored = storeMacro(fireMacroSlot(*fire, m_openSlot), lines); !stored) {
        showFireError(m_window, stored.error());
        return;
    }
    showEdited(selected);
}

void FireMacroEditorPanel::showEdited(std::optional<std::size_t> selected)
{
    // The steps as stored, the edited one selected; the parameter boxes follow the new steps.
    showFireMacros();
    // A selection at or past the reloaded row count is ignored. For example, 5 with five rows, 0
    // to 4, selects nothing new.
    if (selected && *selected < static_cast<std::size_t>(m_steps->count()))
        m_steps->setCurrentRow(static_cast<int>(*selected));
    m_parameters.fillGroups();
}

} // namespace tarvik::macros::ui
