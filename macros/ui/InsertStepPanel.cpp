/*
 * Builds the insert panel and runs it over the step list of the open library macro. The
 * constructor makes the base picture, the group with its choice box, four edit boxes, delay-mode
 * choices, buttons and cover, all hidden until `open`. `choiceChanged` decides which boxes show:
 * choices 0–1 are a delay, 2–3 recorded keys, 4–5 a move and 6–7 a repeat. Start records keys into
 * `m_shared.capture` and `stopRecording` shows the result in the list. OK commits through the
 * library; Cancel reopens the library's copy. While a capture runs, OK, Cancel and delay-mode
 * changes are ignored.
 */
#include "macros/ui/InsertStepPanel.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "macros/MacroEditing.h"
#include "macros/MacroRecorder.h"
#include "macros/ui/MacroLibraryPanel.h"
#include "macros/ui/MacroRecorderPanel.h"
#include "macros/ui/MouseMacrosPanel.h"
#include "macros/ui/StepListView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::HoverLabel;
using tarvik::ui::rgb;

// The three delay-mode buttons, each with a button name, LED name, text id and mode. They are
// handed to `DelayModeChoices` in the constructor.
constexpr DelayModeChoice kModes[] = {
    {"IB_InsertRecDelay", "LED_InsertRecDelay", "Str414", DelayMode::Record},
    {"IB_InsertDelayTime", "LED_InsertDelayTime", "Str415", DelayMode::Fixed},
    {"IB_InsertNoDelay", "LED_InsertNoDelay", "Str416", DelayMode::None}};
// The captions of the boxes, in the order `applyLayout` places them.
struct Caption
{
    const char* name;
    const char* textId;
};
// The entry at index i pairs with `captionAt[i]` in `applyLayout`, so both arrays must keep the
// same order.
constexpr Caption kCaptions[] = {{"lbl_Delay", "Str417"},
                                 {"lbl_s_A", "Str418"},
                                 {"lbl_XAxisValue", "Str454"},
                                 {"lbl_YAxisValue", "Str455"},
                                 {"lbl_Repeat", "Str458"}};
// The base picture under each choice.
constexpr const char* kBase[kInsertChoiceCount] = {"InsertDelayBase", "InsertDelayBase", "InsertKeyBase",
                                                   "InsertKeyBase",   "InsertXYBase",    "InsertXYBase",
                                                   "InsertDelayBase", "InsertDelayBase"};

} // namespace

InsertStepPanel::InsertStepPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                                 MouseMacrosPanel& mouse, MacroRecorderPanel& recorder,
                                 std::function<void()> reopen)
    : m_shared(shared), m_library(library), m_mouse(mouse), m_recorder(recorder), m_reopen(std::move(reopen)),
      m_base(new QLabel(page)), m_group(new QWidget(page)), m_choice(new QComboBox(m_group))
{
    m_base->setObjectName(QStringLiteral("Img_InsertBase"));
    m_base->hide();
    m_group->setObjectName(QStringLiteral("Gb_Insert"));
    m_group->hide();
    m_choice->setObjectName(QStringLiteral("CB_Insert"));
    // The items start with empty text; `applyLayout` gives them the language's texts.
    for (int i = 0; i < kInsertChoiceCount; ++i)
        m_choice->addItem(QString());
    // This is connected after the items are added. Adding the first item moves the index from -1
    // to 0, and if the signal were connected earlier, `choiceChanged` would run before `m_delay`
    // and `m_modes` exist.
    QObject::connect(m_choice, &QComboBox::currentIndexChanged, page,
                     [this](int index) { choiceChanged(index); });
    // No pointers are kept for the captions; later code finds them by object name with
    // `findChild`.
    for (const Caption& caption : kCaptions)
        (new QLabel(m_group))->setObjectName(QLatin1String(caption.name));
    // Every user edit is replaced by `correct(text)`. `textEdited` is not emitted by `setText`, so
    // the correction does not trigger itself again. Signed axis boxes allow 4 characters and the
    // others 5.
    auto makeEdit = [&](const char* name, const char* value, std::string (*correct)(std::string_view),
                        bool signedValue) {
        auto* edit = new QLineEdit(QLatin1String(value), m_group);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(signedValue ? 4 : 5);
        QObject::connect(edit, &QLineEdit::textEdited, page, [edit, correct](const QString& text) {
            edit->setText(QString::fromStdString(correct(text.toStdString())));
        });
        return edit;
    };
    m_delay = makeEdit("Edt_InsertDelay", "50", correctDelayText, false);
    m_x = makeEdit("edt_XAxisValue", "12", correctAxisText, true);
    m_y = makeEdit("edt_YAxisValue", "12", correctAxisText, true);
    m_repeat = makeEdit("edt_Repeat", "10", correctRepeatText, false);
    // This is created after `m_delay`, because its callback `setDelayMode` sets the delay box's
    // read-only state.
    m_modes.emplace(m_group, kModes, [this](DelayMode mode) { setDelayMode(mode); });
    m_start = tarvik::ui::makePictureButton(m_group, QStringLiteral("Btn_InsertStart"),
                                            QStringLiteral("MacroS_01"));
    m_ok = tarvik::ui::makePictureButton(m_group, QStringLiteral("Btn_OK"), QStringLiteral("MacroBtnS_01"));
    m_cancel =
        tarvik::ui::makePictureButton(m_group, QStringLiteral("Btn_Cancel"), QStringLiteral("MacroBtnS_01"));
    m_cover = new QLabel(m_group);
    m_cover->setObjectName(QStringLiteral("GB_Dis"));
    m_cover->hide();
    QObject::connect(m_start.label, &HoverLabel::clicked, page, [this] { startClicked(); });
    QObject::connect(m_ok.label, &HoverLabel::clicked, page, [this] { ok(); });
    QObject::connect(m_cancel.label, &HoverLabel::clicked, page, [this] { cancel(); });
    hoverPictures(m_start, QStringLiteral("MacroS_0"));
    hoverPictures(m_ok, QStringLiteral("MacroBtnS_0"));
    hoverPictures(m_cancel, QStringLiteral("MacroBtnS_0"));
    // This runs last because it needs both `m_modes` and `m_delay`.
    setDelayMode(DelayMode::Record);
}

void InsertStepPanel::applyLayout(const MacroPageStyle& style)
{
    const tarvik::ui::PageHost& window = m_shared.window;
    const skin::LayoutConfig& layout = window.layout();
    const auto insert = layout.position("Insert");
    // The group and its base picture share the "Insert" point, so the group sits exactly over the
    // picture.
    m_group->setGeometry(insert.x, insert.y, 207, 162);
    m_base->move(insert.x, insert.y);
    const auto list = layout.position("InsertList");
    m_choice->setGeometry(list.x, list.y, 191, 22);
    m_choice->setStyleSheet(
        QStringLiteral("QComboBox, QComboBox QAbstractItemView { color: %1; background: %2; "
                       "border: 1px solid %3; }")
            .arg(rgb(layout.colour("Color_F")), rgb(layout.colour("Color_F_LBack")),
                 rgb(layout.colour("Color_F_LBorder"))));
    for (int i = 0; i < kInsertChoiceCount; ++i)
        m_choice->setItemText(i, window.text(kInsertChoiceTexts[static_cast<std::size_t>(i)]));
    m_modes->applyLayout(window, "InsertRecDelay", style.text);
    const auto insertDelay = layout.position("InsertDelayEdit");
    const auto axis = layout.position("InsertAxisEdit");
    m_delay->setGeometry(insertDelay.x, insertDelay.y, 48, 20);
    m_x->setGeometry(axis.x, axis.y, 56, 20);
    m_y->setGeometry(axis.x, axis.y + 24, 56, 20);
    // The repeat box takes the X box's place; `choiceChanged` never shows both.
    m_repeat->setGeometry(axis.x, axis.y, 56, 20);
    // Captions sit 12 from the left. `lbl_s_A` sits 52 right of the 48-wide delay box, which
    // leaves a 4-pixel gap.
    const QPoint captionAt[] = {{12, insertDelay.y},
                                {insertDelay.x + 52, insertDelay.y},
                                {12, axis.y},
                                {12, axis.y + 24},
                                {12, axis.y}};
    for (std::size_t i = 0; i < std::size(kCaptions); ++i) {
        auto* label = m_group->findChild<QLabel*>(QLatin1String(kCaptions[i].name));
        label->setText(window.text(kCaptions[i].textId));
        label->setStyleSheet(style.text);
        // The +2 lowers each caption to line up with the text of its 20-high box.
        label->move(captionAt[i].x(), captionAt[i].y() + 2);
    }
    for (QLineEdit* edit : {m_delay, m_x, m_y, m_repeat})
        edit->setStyleSheet(style.edit);
    for (const tarvik::ui::PictureButton* button : {&m_start, &m_ok, &m_cancel}) {
        button->label->setAlignment(Qt::AlignCenter);
        button->label->setStyleSheet(style.text);
    }
    // While this panel's recording runs, Start shows the stop caption.
    m_start.label->setText(window.text(m_shared.capture && m_shared.insertRecording ? "Str401" : "Str400"));
    m_ok.label->setText(window.text(keyChoice() ? "Str421" : "Str420"));
    m_cancel.label->setText(window.text("Str422"));
    m_start.place(layout.position("InsertBtnStart").x, layout.position("InsertBtnStart").y);
    m_ok.place(layout.position("InsertBtnOK").x, layout.position("InsertBtnOK").y);
    m_cancel.place(layout.position("InsertBtnCancel").x, layout.position("InsertBtnCancel").y);
    m_cover->setGeometry(0, 30, 207, 70);
}

void InsertStepPanel::fitToFont()
{
    // Sized once they have the language's font: a size taken in the font of the language before
    // would depend on what the page had shown.
    for (const Caption& caption : kCaptions)
        m_group->findChild<QLabel*>(QLatin1String(caption.name))->adjustSize();
    // Lays out again with the current choice, because `choiceChanged` moves the delay captions to
    // wherever the delay box now is.
    choiceChanged(m_choice->currentIndex());
}

bool InsertStepPanel::keyChoice() const
{
    const int choice = m_choice->currentIndex();
    // Index 2 records keys to insert at selected+1, and index 3 at selected+2 (see
    // `startClicked`).
    return choice == 2 || choice == 3;
}

void InsertStepPanel::setDelayMode(DelayMode mode)
{
    // Ignored during a capture, so the mode a recording started with cannot change under it.
    if (m_shared.capture)
        return;
    m_mode = mode;
    m_modes->show(mode);
    // The box stays editable for the delay choices, where it gives the inserted delay.
    m_delay->setReadOnly(mode != DelayMode::Fixed && keyChoice());
}

void InsertStepPanel::open()
{
    // Needs both a selected library macro and a selected step; otherwise the panel stays closed.
    if (!m_library.selected() || !m_shared.steps->selectedItem())
        return;
    m_mouse.list()->setEnabled(false);
    m_library.newButton().label->setEnabled(false);
    m_recorder.startButton().label->setEnabled(false);
    // The scroll position and selection are kept so that Cancel can restore them after `m_reopen`
    // refills the list.
    m_savedTop = m_shared.steps->verticalScrollBar()->value();
    m_savedSelection = m_shared.steps->selectedItem();
    // The panel takes the delay group's place, so that group is hidden until `close`.
    m_recorder.delayGroup()->hide();
    m_base->show();
    m_group->show();
    m_group->raise();
    m_shared.insertOpen = true;
    m_choice->setCurrentIndex(0);
    // `setCurrentIndex(0)` emits nothing when the index is already 0, so the layout is reset
    // explicitly.
    choiceChanged(0);
}

void InsertStepPanel::choiceChanged(int index)
{
    // The index is -1 when the box has no current item; this guard also keeps `kBase` in range.
    if (index < 0 || index >= kInsertChoiceCount)
        return;
    tarvik::ui::SetPicture(m_base, QLatin1String(kBase[index]));
    const bool delay = index <= 1, key = index == 2 || index == 3, axis = index == 4 || index == 5,
               repeat = index >= 6;
    auto show = [this](const char* name, bool shown) {
        m_group->findChild<QWidget*>(QLatin1String(name))->setVisible(shown);
    };
    show("lbl_Delay", delay);
    show("Edt_InsertDelay", delay || key);
    show("lbl_s_A", delay || key);
    m_modes->setShown(key);
    m_start.setShown(key);
    show("lbl_XAxisValue", axis);
    show("edt_XAxisValue", axis);
    show("lbl_YAxisValue", axis);
    show("edt_YAxisValue", axis);
    show("lbl_Repeat", repeat);
    show("edt_Repeat", repeat);
    // The repeat box shows for both 6 and 7 but can be edited only for 6.
    m_repeat->setEnabled(index == 6);
    const skin::LayoutConfig& layout = m_shared.window.layout();
    // For key choices the delay box sits at its own spot with the mode's read-only state. For
    // every other choice it moves to the axis spot and can be edited.
    if (key) {
        setDelayMode(m_mode);
        m_delay->move(layout.position("InsertDelayEdit").x, layout.position("InsertDelayEdit").y);
    } else {
        m_delay->setReadOnly(false);
        m_delay->move(layout.position("InsertAxisEdit").x, layout.position("InsertAxisEdit").y);
    }
    // The captions follow the delay box wherever the branch above placed it.
    m_group->findChild<QLabel*>(QStringLiteral("lbl_Delay"))->move(12, m_delay->y() + 2);
    m_group->findChild<QLabel*>(QStringLiteral("lbl_s_A"))->move(m_delay->x() + 52, m_delay->y() + 2);
    m_ok.label->setText(m_shared.window.text(key ? "Str421" : "Str420"));
}

void InsertStepPanel::setRecordingShown(bool recording)
{
    // While recording, everything but Start is blocked, and `GB_Dis` covers the choices.
    tarvik::ui::SetPicture(m_start.image,
                           recording ? QStringLiteral("MacroS_03") : QStringLiteral("MacroS_01"));
    m_start.label->setText(m_shared.window.text(recording ? "Str401" : "Str400"));
    m_choice->setEnabled(!recording);
    m_cover->setVisible(recording);
    m_modes->setEnabled(!recording);
    m_ok.label->setEnabled(!recording);
    m_cancel.label->setEnabled(!recording);
}

void InsertStepPanel::startClicked()
{
    // Start doubles as stop for this panel's own recording. A capture started elsewhere leaves
    // Start doing nothing.
    if (m_shared.capture) {
        if (m_shared.insertRecording)
            stopRecording();
        return;
    }
    const auto item = m_shared.steps->selectedItem();
    if (!item)
        return;
    const bool front = m_choice->currentIndex() == 2;
    // The recorder is seeded with the current lines and a start position. For example, with item 4
    // selected, choice 2 starts at 5 and choice 3 at 6.
    MacroRecorder recorder(recorderSettings(m_mode, m_delay->text()), m_shared.steps->lines(),
                           *item + (front ? 1 : 2));
    // When the recorder's used bytes already reach its capacity, nothing starts.
    if (recorder.usedBytes() >= recorder.capacity())
        return;
    m_shared.insertRecording = true;
    setRecordingShown(true);
    m_delay->setReadOnly(true);
    // The inserted steps belong to the open macro until OK or Cancel: no other macro may be opened,
    // made or recorded meanwhile.
    setOtherMacrosEnabled(false);
    // Shows the steps as they are recorded, and calls `stopRecording` when the capture ends on its
    // own.
    m_shared.capture = std::make_unique<RecordingCapture>(
        &m_shared.window, std::move(recorder), kStartButtons, [this] { showRecording(m_shared); },
        [this] { stopRecording(); });
    m_shared.steps->setFocus();
}

void InsertStepPanel::stopRecording()
{
    // Ends only a capture this panel started; a capture from the recorder panel is left running.
    if (!m_shared.capture || !m_shared.insertRecording)
        return;
    // The steps are taken before `reset` destroys the capture. They are only shown; the library
    // keeps its copy until OK commits.
    Recorded steps = recorded(*m_shared.capture);
    m_shared.capture.reset();
    m_shared.insertRecording = false;
    setRecordingShown(false);
    m_shared.steps->showLines(std::move(steps.lines), steps.selected);
}

void InsertStepPanel::ok()
{
    if (m_shared.capture)
        return;
    const int index = m_choice->currentIndex();
    const auto item = m_shared.steps->selectedItem();
    if (!item)
        return;
    // All four boxes are read whatever the choice is.
    const InsertValues values{delayValue(m_delay->text().toStdString()), axisValue(m_x->text().toStdString()),
                              axisValue(m_y->text().toStdString()),
                              repeatValue(m_repeat->text().toStdString())};
    const auto edit =
        insertStep(m_shared.steps->lines(), *item, static_cast<InsertChoice>(index), values, kMacroSlotSize);
    if (!edit) {
        // On a refusal the panel stays open so the values can be changed.
        m_library.showError(edit.error());
        return;
    }
    if (m_library.commitSteps(edit->lines, edit->selected))
        close();
}

void InsertStepPanel::cancel()
{
    if (m_shared.capture)
        return;
    close();
    // `close` runs first, then `m_reopen` refills the list from the library, which drops any
    // recorded but uncommitted steps.
    m_reopen();
    // The saved row is used only if it is still inside the refilled list.
    if (m_savedSelection && *m_savedSelection < static_cast<std::size_t>(m_shared.steps->count()))
        m_shared.steps->setCurrentRow(static_cast<int>(*m_savedSelection));
    m_shared.steps->verticalScrollBar()->setValue(m_savedTop);
}

void InsertStepPanel::setOtherMacrosEnabled(bool enabled)
{
    // `open` disables all of these but the library list; `startClicked` disables all four, and
    // `close` enables all four again.
    for (QWidget* widget : {static_cast<QWidget*>(m_library.list()), static_cast<QWidget*>(m_mouse.list()),
                            static_cast<QWidget*>(m_library.newButton().label),
                            static_cast<QWidget*>(m_recorder.startButton().label)})
        widget->setEnabled(enabled);
}

void InsertStepPanel::close()
{
    m_group->hide();
    m_base->hide();
    m_shared.insertOpen = false;
    m_recorder.delayGroup()->show();
    setOtherMacrosEnabled(true);
}

} // namespace tarvik::macros::ui
