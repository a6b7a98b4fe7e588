/*
 * Provides the gun page's insert panel, which adds one delay, pointer move or repeat mark to the
 * open fire macro at the selected step. open saves the step list's scroll and selection and shows
 * the panel, and the combo choice decides which boxes and labels show. OK closes the panel, builds
 * the step with insertFireStep and has the editor show the result; Cancel closes it, reloads the
 * list and restores the saved view. An event filter closes the panel whenever the editor's step
 * list is hidden. Widgets are looked up by object name, so the names in the tables must match the
 * widgets created here.
 */
#include "macros/ui/FireInsertPanel.h"

#include "window/ui/PageHost.h"
#include "macros/MacroEditing.h"
#include "macros/ui/FireMacroEditorPanel.h"
#include "macros/ui/StepListView.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <functional>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;

// The panel takes the delay group's place, within the page's frame; its controls lie as on the
// macro page's panel.
constexpr QRect kFireInsert{498, 468, 207, 162};
// Sizes are in pixels; the choice list spans almost the whole 207-wide panel.
constexpr QSize kInsertList{191, 22};
constexpr QSize kInsertEdit{56, 20};
constexpr QSize kInsertDelayEdit{48, 20}; // leaves room for its unit
// The second row of boxes lies 24 px below the first.
constexpr int kInsertRowStep = 24;
constexpr int kInsertLabelX = 12;
// The delay box is 48 wide, so a label 52 px after the row's x starts 4 px past the box.
constexpr int kInsertUnitGap = 52; // "ms" after the delay box

// The panel's boxes: object name, value rule, the value they start with, the longest text.
struct InsertBox
{
    const char* name;
    // Each box has a rule that maps typed text to corrected text; maxLength caps what can be
    // typed.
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
// Only the Y label uses row 1, and only "lbl_Fires_A" sits after its box rather than at the left.
constexpr InsertLabel kInsertLabels[] = {{"lbl_FireDelay", "Str417", false, 0},
                                         {"lbl_Fires_A", "Str418", true, 0},
                                         {"lbl_FireXAxisValue", "Str454", false, 0},
                                         {"lbl_FireYAxisValue", "Str455", false, 1},
                                         {"lbl_FireRepeat", "Str458", false, 0}};

// Runs `hidden` when the watched control is hidden.
class HideWatch final : public QObject
{
public:
    explicit HideWatch(std::function<void()> hidden) : m_hidden(std::move(hidden)) {}
    // Returning false lets the Hide event still reach the watched list.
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

// The base picture and the group are siblings on the page and both start hidden; open raises the
// group above the base.
FireInsertPanel::FireInsertPanel(PageHost& window, QWidget* page, FireMacroEditorPanel& editor)
    : m_window(window), m_editor(editor), m_base(new QLabel(page)), m_group(new QWidget(page))
{
    m_base->setObjectName(QStringLiteral("Img_FireInsert"));
    m_base->hide();
    m_group->setObjectName(QStringLiteral("Gb_InsertFire"));
    m_group->hide();
    m_choice = new QComboBox(m_group);
    m_choice->setObjectName(QStringLiteral("CB_InsertFire"));
    // The items start empty; applyLayout fills in their texts from the window's strings.
    for (std::size_t i = 0; i < kFireInsertChoices.size(); ++i)
        m_choice->addItem(QString());
    QObject::connect(m_choice, &QComboBox::currentIndexChanged, page,
                     [this](int index) { CB_InsertFireChange(index); });
    for (const InsertLabel& label : kInsertLabels)
        (new QLabel(m_group))->setObjectName(QLatin1String(label.name));
    // Each box is corrected as it is typed into.
    const auto makeBox = [&](const InsertBox& box) {
        auto* edit = new QLineEdit(QString::number(box.initial), m_group);
        edit->setObjectName(QLatin1String(box.name));
        edit->setMaxLength(box.maxLength);
        // textEdited fires only for typing, not for the setText in the handler, so the correction
        // cannot start a loop.
        QObject::connect(edit, &QLineEdit::textEdited, page,
                         [edit, correct = box.correct](const QString& text) {
                             edit->setText(QString::fromStdString(correct(text.toStdString())));
                         });
        return edit;
    };
    m_delay = makeBox(kDelayBox);
    m_x = makeBox(kXBox);
    m_y = makeBox(kYBox);
    m_repeat = makeBox(kRepeatBox);
    m_ok =
        tarvik::ui::makePictureButton(m_group, QStringLiteral("Btn_FireOK"), QStringLiteral("MacroBtnS_01"));
    m_cancel = tarvik::ui::makePictureButton(m_group, QStringLiteral("Btn_FireCancel"),
                                             QStringLiteral("MacroBtnS_01"));
    // Each button's caption click calls its member handler through the pointer; hover swaps its
    // picture between the two button images.
    for (const auto& [button, handler] : {std::pair{&m_ok, &FireInsertPanel::Btn_FireOKClick},
                                          std::pair{&m_cancel, &FireInsertPanel::Btn_FireCancelClick}}) {
        QLabel* image = button->image;
        button->label->setAlignment(Qt::AlignCenter);
        QObject::connect(button->label, &HoverLabel::clicked, page, [this, handler] { (this->*handler)(); });
        QObject::connect(button->label, &HoverLabel::entered, image,
                         [image] { tarvik::ui::SetPicture(image, QStringLiteral("MacroBtnS_02")); });
        QObject::connect(button->label, &HoverLabel::left, image,
                         [image] { tarvik::ui::SetPicture(image, QStringLiteral("MacroBtnS_01")); });
    }
    // The filter is owned here and watches the editor's step list; hiding the list closes the
    // panel without restoring the list as Cancel does.
    m_stepsHidden = std::make_unique<HideWatch>([this] { close(); });
    editor.steps()->installEventFilter(m_stepsHidden.get());
}

FireInsertPanel::~FireInsertPanel() = default;

void FireInsertPanel::applyLayout(const GunPageStyle& style)
{
    const skin::LayoutConfig& layout = m_window.layout();
    const skin::Point page = layout.position("P6");
    // The panel's fixed rectangle is shifted by the page origin "P6", and the base picture is
    // moved to the group's top-left corner.
    m_group->setGeometry(kFireInsert.translated(page.x, page.y));
    m_base->move(m_group->pos());
    const skin::Point list = layout.position("InsertList");
    m_choice->setGeometry(QRect(QPoint(list.x, list.y), kInsertList));
    m_choice->setFont(style.font);
    // Each item's text is found by turning its choice into an index into kInsertChoiceTexts.
    for (std::size_t i = 0; i < kFireInsertChoices.size(); ++i)
        m_choice->setItemText(
            static_cast<int>(i),
            m_window.text(kInsertChoiceTexts[static_cast<std::size_t>(kFireInsertChoices[i])]));
    // The delay, X and repeat boxes share the first row, Y the second.
    const skin::Point box = layout.position("InsertAxisEdit");
    const QPoint row(box.x, box.y);
    const QPoint nextRow = row + QPoint(0, kInsertRowStep);
    // The delay, X and repeat boxes share one position; CB_InsertFireChange shows at most one of
    // them at a time, so they never overlap on screen.
    for (const auto& [edit, at, size] :
         {std::tuple{m_delay, row, kInsertDelayEdit}, std::tuple{m_x, row, kInsertEdit},
          std::tuple{m_y, nextRow, kInsertEdit}, std::tuple{m_repeat, row, kInsertEdit}}) {
        edit->setGeometry(QRect(at, size));
        edit->setFont(style.font);
        // The repeat box of a repeat stop is shown disabled, greyed as the macro page greys its boxes.
        edit->setStyleSheet(style.edit +
                            QStringLiteral(" QLineEdit:disabled { color: rgb(114, 113, 113); }"));
    }
    for (const auto& [name, textId, afterBox, labelRow] : kInsertLabels) {
        auto* label = m_group->findChild<QLabel*>(QLatin1String(name));
        label->setFont(style.font);
        label->setStyleSheet(style.text);
        label->setText(m_window.text(textId));
        // The Y label, in row 1, lands at row.y() + 24 + 2.
        label->move(afterBox ? row.x() + kInsertUnitGap : kInsertLabelX,
                    row.y() + labelRow * kInsertRowStep + 2);
        label->adjustSize();
    }
    m_ok.place(layout.position("InsertBtnOK").x, layout.position("InsertBtnOK").y);
    m_cancel.place(layout.position("InsertBtnCancel").x, layout.position("InsertBtnCancel").y);
    for (const auto& [button, textId] : {std::pair{&m_ok, "Str420"}, std::pair{&m_cancel, "Str422"}}) {
        button->label->setFont(style.font);
        button->label->setStyleSheet(style.text);
        button->label->setText(m_window.text(textId));
    }
    // Visibility is set again for the current choice after the layout.
    CB_InsertFireChange(m_choice->currentIndex());
}

bool FireInsertPanel::isOpen() const { return !m_group->isHidden(); }

void FireInsertPanel::open()
{
    StepListView* steps = m_editor.steps();
    // The panel does not open while recording, when the open slot is 0 or when no step is
    // selected.
    if (m_editor.recording() || m_editor.openSlot() == 0 || !steps->selectedItem())
        return;
    m_editor.setInsertPanelShown(true);
    // Scroll position and selection are kept for Cancel to restore.
    m_savedTop = steps->verticalScrollBar()->value();
    m_savedSelection = steps->selectedItem();
    m_base->show();
    m_base->raise();
    m_group->show();
    m_group->raise();
    // Every opening starts at the first choice; the call is made directly so the boxes are set
    // even when the index was already 0.
    m_choice->setCurrentIndex(0);
    CB_InsertFireChange(0);
}

void FireInsertPanel::CB_InsertFireChange(int index)
{
    // An index of -1, as Qt reports for no current item, is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= kFireInsertChoices.size())
        return;
    const InsertChoice choice = kFireInsertChoices[static_cast<std::size_t>(index)];
    const bool delay = choice == InsertChoice::DelayFront || choice == InsertChoice::DelayBack;
    const bool move = choice == InsertChoice::MoveFront || choice == InsertChoice::MoveBack;
    // Any choice that is neither a delay nor a move is taken as a repeat mark, start or stop.
    const bool repeat = !delay && !move;
    tarvik::ui::SetPicture(m_base, move ? QStringLiteral("InsertXYBase") : QStringLiteral("InsertDelayBase"));
    for (const auto& [name, shown] :
         {std::pair{"lbl_FireDelay", delay}, std::pair{"Edt_InsertFireDelay", delay},
          std::pair{"lbl_Fires_A", delay}, std::pair{"lbl_FireXAxisValue", move},
          std::pair{"edt_FireXAxisValue", move}, std::pair{"lbl_FireYAxisValue", move},
          std::pair{"edt_FireYAxisValue", move}, std::pair{"lbl_FireRepeat", repeat},
          std::pair{"edt_FireRepeat", repeat}})
        m_group->findChild<QWidget*>(QLatin1String(name))->setVisible(shown);
    // A repeat stop has no count: its box is shown disabled.
    m_repeat->setEnabled(choice == InsertChoice::RepeatStart);
}

void FireInsertPanel::close()
{
    // Closing twice does nothing, so the editor is told only once.
    if (m_group->isHidden())
        return;
    m_group->hide();
    m_base->hide();
    m_editor.setInsertPanelShown(false);
}

void FireInsertPanel::Btn_FireOKClick()
{
    // The panel closes before anything is checked, so a refused insert also leaves it closed; the
    // boxes keep their text for the values read below.
    close();
    const auto fire = fireBlock(m_window);
    const auto item = m_editor.steps()->selectedItem();
    const int index = m_choice->currentIndex();
    // Nothing is inserted without a fire block, an open slot, a selected step and a current
    // choice.
    if (!fire || m_editor.openSlot() == 0 || !item || index < 0)
        return;
    const InsertValues values{delayValue(m_delay->text().toStdString()), axisValue(m_x->text().toStdString()),
                              axisValue(m_y->text().toStdString()),
                              repeatValue(m_repeat->text().toStdString())};
    // Stored into the fire macro's slot in memory; Confirm sends it.
    const auto edit = insertFireStep(*fire, m_editor.openSlot(), *item,
                                     kFireInsertChoices[static_cast<std::size_t>(index)], values);
    // On error the message is shown and the step list is left as it was.
    if (!edit) {
        showFireError(m_window, edit.error());
        return;
    }
    // The editor redraws the steps and selects the entry the edit reports.
    m_editor.showEdited(edit->selected);
}

void FireInsertPanel::Btn_FireCancelClick()
{
    close();
    m_editor.showFireMacros();
    StepListView* steps = m_editor.steps();
    // The saved selection is restored only when it is still within the reloaded list; the scroll
    // position is restored in either case.
    if (m_savedSelection && *m_savedSelection < static_cast<std::size_t>(steps->count()))
        steps->setCurrentRow(static_cast<int>(*m_savedSelection));
    steps->verticalScrollBar()->setValue(m_savedTop);
}

} // namespace tarvik::macros::ui
