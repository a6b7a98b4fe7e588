/*
 * Records into the selected library macro. Btn_Start toggles: it starts a recording when none runs
 * and stops its own. Starting clears the step list, locks the delay group and the other lists, and
 * puts a RecordingCapture into the shared state. The capture takes its settings from the current
 * mode and the typed delay, and it calls back to show each change and to stop. Stopping takes the
 * recorded lines, drops the capture, restores the widgets and commits the lines to the library
 * file. The delay mode stays fixed while any recording runs.
 */
#include "macros/ui/MacroRecorderPanel.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "macros/MacroEditing.h"
#include "macros/ui/MacroLibraryPanel.h"
#include "macros/ui/MouseMacrosPanel.h"
#include "macros/ui/StepListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace tarvik::macros::ui {

namespace {

// Each row pairs two widget names and a text id with the delay mode they select; m_modes passes
// that mode to setDelayMode.
constexpr DelayModeChoice kModes[] = {{"IB_RecDelay", "LED_RecDelay", "Str414", DelayMode::Record},
                                      {"IB_DelayTime", "LED_DelayTime", "Str415", DelayMode::Fixed},
                                      {"IB_NoDelay", "LED_NoDelay", "Str416", DelayMode::None}};

QWidget* makeGroup(QWidget* page)
{
    auto* group = new QWidget(page);
    group->setObjectName(QStringLiteral("Gb_Delay"));
    return group;
}

} // namespace

MacroRecorderPanel::MacroRecorderPanel(MacroPageShared& shared, QWidget* page, MacroLibraryPanel& library,
                                       MouseMacrosPanel& mouse)
    : m_shared(shared), m_library(library), m_mouse(mouse),
      m_start(tarvik::ui::makePictureButton(page, QStringLiteral("Btn_Start"), QStringLiteral("MacroS_01"))),
      m_delayGroup(makeGroup(page)),
      m_modes(m_delayGroup, kModes, [this](DelayMode mode) { setDelayMode(mode); }),
      m_delay(new QLineEdit(QStringLiteral("50"), m_delayGroup)), m_hint(new QLabel(page))
{
    QObject::connect(m_start.label, &tarvik::ui::HoverLabel::clicked, page, [this] { startClicked(); });
    m_delay->setObjectName(QStringLiteral("Edt_Delay"));
    // At most five characters. Each edit is replaced by correctDelayText's form of the typed text.
    m_delay->setMaxLength(5);
    QObject::connect(m_delay, &QLineEdit::textEdited, page, [this](const QString& text) {
        m_delay->setText(QString::fromStdString(correctDelayText(text.toStdString())));
    });
    m_hint->setObjectName(QStringLiteral("lbl_RecordHint"));
    m_hint->setWordWrap(true);
    // Hovering swaps MacroS_01 and MacroS_02; start and stop set MacroS_03 and MacroS_01 directly.
    hoverPictures(m_start, QStringLiteral("MacroS_0"));
    // Record is the starting mode, so the delay box begins read-only.
    setDelayMode(DelayMode::Record);
}

void MacroRecorderPanel::applyLayout(const MacroPageStyle& style)
{
    const tarvik::ui::PageHost& window = m_shared.window;
    const skin::LayoutConfig& layout = window.layout();
    m_start.place(layout.position("BtnStart").x, layout.position("BtnStart").y);
    m_start.label->setAlignment(Qt::AlignCenter);
    m_start.label->setStyleSheet(style.text);
    // The label depends on whether this panel's own recording runs, so a relayout during one keeps
    // the stop text.
    m_start.label->setText(window.text(m_shared.capture && !m_shared.insertRecording ? "Str401" : "Str400"));
    const auto group = layout.position("DelayTime");
    m_delayGroup->setGeometry(group.x, group.y, 207, 162);
    m_modes.applyLayout(window, "RecDelay", style.text);
    const auto delayEdit = layout.position("DelayEdit");
    m_delay->setGeometry(delayEdit.x, delayEdit.y, 56, 22);
    m_delay->setStyleSheet(style.edit);
    m_hint->setText(window.text("Str419"));
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2pt;")
                              .arg(tarvik::ui::rgb(layout.colour("Color_F")))
                              .arg(layout.value("Size_F") - 1));
    m_hint->setGeometry(group.x + 8, group.y + 245, 195, 40);
}

void MacroRecorderPanel::showDelay(DelayMode mode, std::uint16_t fixedDelay)
{
    // Only the fixed mode replaces the typed delay; the other modes leave the previous text in the
    // box.
    if (mode == DelayMode::Fixed)
        m_delay->setText(QString::number(fixedDelay));
    setDelayMode(mode);
}

void MacroRecorderPanel::setDelayMode(DelayMode mode)
{
    // While any recording runs, the mode and the box's read-only state stay as they are.
    if (m_shared.capture)
        return;
    m_mode = mode;
    m_modes.show(mode);
    m_delay->setReadOnly(mode != DelayMode::Fixed);
}

void MacroRecorderPanel::startClicked()
{
    // An insert recording leaves the button without effect: it neither stops that recording nor
    // starts another.
    if (m_shared.capture && !m_shared.insertRecording)
        stop();
    else if (!m_shared.capture)
        start();
}

void MacroRecorderPanel::setOthersEnabled(bool enabled)
{
    for (QWidget* widget :
         {static_cast<QWidget*>(m_library.list()), static_cast<QWidget*>(m_mouse.list()),
          static_cast<QWidget*>(m_shared.steps), static_cast<QWidget*>(m_library.newButton().label)})
        widget->setEnabled(enabled);
}

void MacroRecorderPanel::start()
{
    // A recording needs a selected library macro to store into, and Gb_Insert must be closed.
    if (!m_library.selected() || m_shared.insertOpen)
        return;
    tarvik::ui::PageHost& window = m_shared.window;
    window.HideAllMenu();
    // The selected macro shows empty; the recording replaces it in the library file when it stops,
    // so that nothing on disk is lost while it runs.
    m_shared.steps->showLines({}, std::nullopt);
    m_shared.insertRecording = false;
    tarvik::ui::SetPicture(m_start.image, QStringLiteral("MacroS_03"));
    m_start.label->setText(window.text("Str401"));
    m_delayGroup->setEnabled(false);
    m_delay->setReadOnly(true);
    setOthersEnabled(false);
    // The capture is created after the widgets are locked. Its settings read m_mode and the typed
    // delay at this moment, and the start labels are left out of what it records.
    m_shared.capture = std::make_unique<RecordingCapture>(
        &window, MacroRecorder(recorderSettings(m_mode, m_delay->text())), kStartButtons,
        [this] { showRecording(m_shared); }, [this] { stop(); });
    m_shared.steps->setFocus();
}

void MacroRecorderPanel::stop()
{
    if (!m_shared.capture || m_shared.insertRecording)
        return;
    // The lines are taken before reset, because the reset destroys the recorder that holds them.
    Recorded steps = recorded(*m_shared.capture);
    m_shared.capture.reset();
    tarvik::ui::SetPicture(m_start.image, QStringLiteral("MacroS_01"));
    m_start.label->setText(m_shared.window.text("Str400"));
    m_delayGroup->setEnabled(true);
    // Must follow the reset, since setDelayMode returns early while a capture exists; it restores
    // the box's read-only state for m_mode.
    setDelayMode(m_mode);
    setOthersEnabled(true);
    // The lines and their last item go into the still-selected library slot, which also writes the
    // library file.
    m_library.commitSteps(std::move(steps.lines), steps.selected);
}

} // namespace tarvik::macros::ui
