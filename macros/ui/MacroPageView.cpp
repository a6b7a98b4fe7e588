/*
 * Builds and wires the macro page. It makes the shared state and five panels, handing later panels
 * references to earlier ones, and opens macros from either name list into the step list. The
 * library panel comes first because every other panel takes a reference to it. The callbacks given
 * to the library and step panels reach m_mouse and m_insert through this only when they run, after
 * those panels exist. One event filter on the three lists' viewports closes menus on left presses,
 * selects and opens on right presses and shows context panels on right releases. While any
 * recording runs, it lets every mouse event through.
 */
#include "macros/ui/MacroPageView.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "macros/ui/InsertStepPanel.h"
#include "macros/ui/MacroLibraryPanel.h"
#include "macros/ui/MacroPageParts.h"
#include "macros/ui/MacroRecorderPanel.h"
#include "macros/ui/MouseMacrosPanel.h"
#include "macros/ui/StepEditPanel.h"
#include "macros/ui/StepListView.h"

#include <QListWidget>
#include <QMouseEvent>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::PageHost;
using tarvik::ui::rgb;

// Lets a lambda serve as a Qt event filter; returning true consumes the event.
class ListFilter final : public QObject
{
public:
    explicit ListFilter(std::function<bool(QObject*, QEvent*)> filter) : m_filter(std::move(filter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

} // namespace

MacroPageView::MacroPageView() = default;
MacroPageView::~MacroPageView() = default;

void MacroPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Macro);
    m_shared = std::make_unique<MacroPageShared>(window);
    // m_mouse is still empty here; the callback reads it only when the "Add to mouse" entry runs.
    m_library = std::make_unique<MacroLibraryPanel>(*m_shared, page, [this] { m_mouse->addFromLibrary(); });
    m_mouse = std::make_unique<MouseMacrosPanel>(*m_shared, page, *m_library);
    m_steps = std::make_unique<StepEditPanel>(*m_shared, page, *m_library, [this] { m_insert->open(); });
    m_recorder = std::make_unique<MacroRecorderPanel>(*m_shared, page, *m_library, *m_mouse);
    m_insert = std::make_unique<InsertStepPanel>(*m_shared, page, *m_library, *m_mouse, *m_recorder,
                                                 [this] { openLibraryMacro(); });
    m_listFilter = std::make_unique<ListFilter>(
        [this](QObject* watched, QEvent* event) { return listMouseEvent(watched, event); });
    // Item views receive their mouse events on the viewport, so the filter goes there and not on
    // the view.
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(m_library->list()),
          static_cast<QAbstractItemView*>(m_mouse->list()), static_cast<QAbstractItemView*>(m_shared->steps)})
        list->viewport()->installEventFilter(m_listFilter.get());
    // A left click on an item opens it, just as a right press does in listMouseEvent.
    QObject::connect(m_library->list(), &QListWidget::itemClicked, page, [this] { openLibraryMacro(); });
    QObject::connect(m_mouse->list(), &QListWidget::itemClicked, page, [this] { openDeviceMacro(); });
}

void MacroPageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    MacroPageStyle style;
    // Rows are at least 1 px high: a value of 0 or below gives 1.
    style.rowHeight = std::max(1, layout.value("MacroNameHeight"));
    const QString text = rgb(layout.colour("Color_F"));
    // The first arg fills %1 and %2 with the colours, the next %3 with the font size, and the last
    // %4 with the row height.
    style.list = QStringLiteral("QListWidget { background: %1; color: %2; border: none; font-size: %3pt; }"
                                "QListWidget::item { height: %4px; }")
                     .arg(rgb(layout.colour("Color_F_LBack")), text)
                     .arg(layout.value("Size_F"))
                     .arg(style.rowHeight);
    style.text = QStringLiteral("color: %1; font-size: %2pt;").arg(text).arg(layout.value("Size_F"));
    style.edit = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }"
                                "QLineEdit:read-only { color: rgb(114, 113, 113); }")
                     .arg(rgb(layout.colour("Color_F_Font")), rgb(layout.colour("Color_F_LBack")),
                          rgb(layout.colour("Color_F_LBorder")));
    m_library->applyLayout(style);
    m_mouse->applyLayout(style);
    m_steps->applyLayout(style);
    m_recorder->applyLayout(style);
    m_insert->applyLayout(style);
    // Only a language that names a font replaces the page's fonts, and each widget keeps its own
    // point size.
    const QString font = QString::fromStdString(window.language().fontName());
    if (!font.isEmpty())
        for (QWidget* widget : window.page(shell::Page::Macro)->findChildren<QWidget*>())
            widget->setFont(QFont(font, widget->font().pointSize()));
    // Runs last, after the language's font has reached every widget on the page.
    m_insert->fitToFont();
}

void MacroPageView::refresh(PageHost&, tarvik::ui::RefreshStep step)
{
    // Only a current-profile refresh reloads the mouse list, with no selection; other steps change
    // nothing here.
    if (step == tarvik::ui::RefreshStep::CurrentProfile)
        m_mouse->refresh(std::nullopt);
}

// The library list is reloaded with nothing selected.
void MacroPageView::beforeWholeRead(PageHost&) { m_library->refresh(std::nullopt); }

void MacroPageView::deviceLost(PageHost&)
{
    // Stopping the Btn_Start recording still commits what it recorded to the library; the insert
    // recording is stopped separately because stop() ignores it.
    m_recorder->stop();
    m_insert->stopRecording();
    m_mouse->list()->clear();
}

void MacroPageView::hideMenus(PageHost&)
{
    m_library->menu().hide();
    m_mouse->menu().hide();
    m_steps->menu().hide();
}

void MacroPageView::importBaseMacro() { m_mouse->importBaseMacro(); }

void MacroPageView::openLibraryMacro()
{
    m_shared->window.HideAllMenu();
    // The step list is cleared first, so it stays empty when the selection has no macro or an
    // empty one.
    m_shared->steps->showLines({}, std::nullopt);
    // The other list loses its selection, so only one list marks the open macro.
    m_mouse->list()->clearSelection();
    if (auto decoded = m_library->selectedMacro())
        showDecoded(std::move(*decoded));
}

void MacroPageView::openDeviceMacro()
{
    m_shared->window.HideAllMenu();
    m_shared->steps->showLines({}, std::nullopt);
    m_library->list()->clearSelection();
    if (auto decoded = m_mouse->selectedMacro())
        showDecoded(std::move(*decoded));
}

void MacroPageView::showDecoded(DecodedMacro decoded)
{
    // The next recording takes the delay mode the macro was recorded with.
    m_recorder->showDelay(decoded.mode, decoded.fixedDelay);
    m_shared->steps->showLines(std::move(decoded.lines), std::nullopt);
}

bool MacroPageView::listMouseEvent(QObject* watched, QEvent* event)
{
    // Only presses and releases are handled; every other event passes on.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QListWidget* libraryList = m_library->list();
    QListWidget* deviceList = m_mouse->list();
    QAbstractItemView* list = nullptr;
    // Finds which list's viewport got the event; a viewport that is none of the three passes the
    // event on.
    for (QAbstractItemView* candidate :
         {static_cast<QAbstractItemView*>(libraryList), static_cast<QAbstractItemView*>(deviceList),
          static_cast<QAbstractItemView*>(m_shared->steps)})
        if (candidate->viewport() == watched)
            list = candidate;
    // During a recording, clicks reach the views and the recorder unchanged, and no menu opens.
    if (!list || m_shared->capture)
        return false;
    // A left press closes the menus but still passes on, so the view selects as usual and
    // itemClicked opens the macro.
    if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress) {
        m_shared->window.HideAllMenu();
        return false;
    }
    if (mouse->button() != Qt::RightButton)
        return false;
    // The event arrives at the viewport, so its position is already in the coordinates indexAt
    // expects.
    const QModelIndex index = list->indexAt(mouse->position().toPoint());
    // A right press selects and opens the item under the pointer, or clears the selection over
    // empty space. It is consumed so the view does no selection of its own.
    if (event->type() == QEvent::MouseButtonPress) {
        m_shared->window.HideAllMenu();
        if (list == libraryList)
            deviceList->clearSelection();
        if (list == deviceList)
            libraryList->clearSelection();
        if (index.isValid()) {
            list->setCurrentIndex(index);
            if (list == libraryList)
                openLibraryMacro();
            else if (list == deviceList)
                openDeviceMacro();
        } else {
            list->clearSelection();
        }
        return true;
    }
    // A right release opens the list's panel. The step list's panel opens only with a library
    // macro selected, a step selected and Gb_Insert closed.
    const QPoint global = mouse->globalPosition().toPoint();
    if (list == libraryList)
        m_library->menu().showAt(global);
    else if (list == deviceList)
        m_mouse->menu().showAt(global);
    else if (m_library->selected() && m_shared->steps->selectedItem() && !m_shared->insertOpen)
        m_steps->menu().showAt(global);
    return true;
}

} // namespace tarvik::macros::ui
