/*
 * Helpers the macro page's panels share: turning a running recording into step lines and a
 * selection, building recorder settings from the chosen delay mode, making and placing name lists,
 * hover pictures, file choice, and the right-click ContextPanel. A ContextPanel is built hidden
 * with one HoverLabel per entry. Its applyLayout has to run before showAt, because it sets the
 * entries' texts, styles and places and the frame's size, and showAt uses that height to decide
 * whether to open upward. askFile takes its answer from the small-dialog hook when one is set, and
 * from a Qt file dialog otherwise.
 */
#include "macros/ui/MacroPageParts.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/SmallDialog.h"
#include "macros/MacroEditing.h"
#include "macros/ui/StepListView.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QListWidget>

namespace tarvik::macros::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::rgb;

const QStringList kStartButtons{QStringLiteral("Btn_Start"), QStringLiteral("Btn_InsertStart"),
                                QStringLiteral("Btn_New")};

Recorded recorded(const RecordingCapture& capture)
{
    // The recorder's last line becomes a step-list item by subtracting one, so a last line of 3
    // selects item 2; with no last line nothing is selected.
    const auto last = capture.recorder().lastLine();
    return {capture.recorder().lines(), last ? std::optional<std::size_t>(*last - 1) : std::nullopt};
}

void showRecording(MacroPageShared& shared)
{
    Recorded steps = recorded(*shared.capture);
    shared.steps->showLines(std::move(steps.lines), steps.selected);
}

RecorderSettings recorderSettings(DelayMode mode, const QString& fixedDelay)
{
    RecorderSettings settings;
    settings.mode = mode;
    settings.fixedDelay = delayValue(fixedDelay.toStdString());
    settings.slotSize = kMacroSlotSize;
    return settings;
}

QListWidget* makeNameList(QWidget* page, const QString& name)
{
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    // One selection at a time, so a list's selection always names at most one macro.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

void placeFromLayout(QWidget* widget, const tarvik::ui::PageHost& window, const char* key)
{
    const skin::LayoutConfig& layout = window.layout();
    const auto at = layout.position(key);
    // Width and height are read from the key with "_W" and "_H" appended, so a key "K" places at
    // position "K" with size "K_W" by "K_H".
    widget->setGeometry(at.x, at.y, layout.value(std::string(key) + "_W"),
                        layout.value(std::string(key) + "_H"));
}

void hoverPictures(const tarvik::ui::PictureButton& button, const QString& family)
{
    QLabel* image = button.image;
    // The image is the connections' context, so they end when the image is destroyed.
    QObject::connect(button.label, &HoverLabel::entered, image,
                     [image, family] { tarvik::ui::SetPicture(image, family + '2'); });
    QObject::connect(button.label, &HoverLabel::left, image,
                     [image, family] { tarvik::ui::SetPicture(image, family + '1'); });
}

std::optional<std::filesystem::path> askFile(QWidget* parent, const QString& dialogName, bool save)
{
    // When the hook is set, an absent or empty answer counts as cancelled, just as an empty dialog
    // result does below.
    if (const auto& hook = tarvik::ui::smallDialogHook()) {
        const auto answer = hook(dialogName);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        return std::filesystem::path(answer->toStdString());
    }
    // Both dialogs start in the home directory and offer only *.bin files.
    const QString chosen = save ? QFileDialog::getSaveFileName(parent, QString(), QDir::homePath(),
                                                               QStringLiteral("SaveFile(*.bin)"))
                                : QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(),
                                                               QStringLiteral("LoadFile(*.bin)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

ContextPanel::ContextPanel(tarvik::ui::PageHost& window, QWidget* page, const char* name,
                           std::vector<Entry> entries)
    : m_frame(new QFrame(page)), m_entries(std::move(entries))
{
    m_frame->setObjectName(QLatin1String(name));
    m_frame->setFrameShape(QFrame::Box);
    for (const Entry& entry : m_entries) {
        auto* label = new HoverLabel(m_frame);
        label->setObjectName(QLatin1String(entry.name));
        // The window is captured by reference, so it must outlive the panel. The action is copied.
        // Menus are hidden before it runs, so the action starts with no panel open.
        QObject::connect(label, &HoverLabel::clicked, page, [&window, action = entry.action] {
            window.HideAllMenu();
            action();
        });
    }
    // The panel stays hidden until showAt.
    m_frame->hide();
}

QWidget* ContextPanel::entry(const char* name) const
{
    // The search is by object name and reaches all descendants; an unknown name gives null.
    return m_frame->findChild<QWidget*>(QLatin1String(name));
}

void ContextPanel::applyLayout(const tarvik::ui::PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const QString entryStyle =
        QStringLiteral("color: %1; background: %2; font-size: %3pt; padding-left: 6px;")
            .arg(rgb(layout.colour("Color_F_Font")), rgb(layout.colour("Color_F_Back")))
            .arg(layout.value("Size_F"));
    m_frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                               .arg(m_frame->objectName(), rgb(layout.colour("Color_F_Back")),
                                    rgb(layout.colour("Color_F_LBorder"))));
    // Entries stack 24 px apart from y = 2. Three entries sit at 2, 26 and 50, and the frame is 4
    // + 3 × 24 = 76 high.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        auto* entry = m_frame->findChild<HoverLabel*>(QLatin1String(m_entries[i].name));
        entry->setText(window.text(m_entries[i].textId));
        entry->setStyleSheet(tarvik::ui::panelEntryStyle(entryStyle));
        entry->setGeometry(2, 2 + static_cast<int>(i) * 24, 126, 24);
    }
    m_frame->resize(130, 4 + static_cast<int>(m_entries.size()) * 24);
}

void ContextPanel::showAt(QPoint globalPos)
{
    QWidget* page = m_frame->parentWidget();
    QPoint at = page->mapFromGlobal(globalPos);
    // The panel flips above the point when its bottom would pass the page's. On a 400-high page, a
    // 76-high panel clicked at y 350 reaches 426, so it opens at y 274.
    if (at.y() + m_frame->height() > page->height())
        at.setY(at.y() - m_frame->height());
    m_frame->move(at);
    m_frame->raise();
    m_frame->show();
}

void ContextPanel::hide() { m_frame->hide(); }

} // namespace tarvik::macros::ui
