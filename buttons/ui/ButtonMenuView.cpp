/*
 * Builds and drives the cascading button menu of a page. Each panel from menuPanels becomes a
 * hidden QFrame filled with HoverLabel entries, and two MenuList pop-ups hold the device macro
 * names and the fire macro names. applyLayout must run before the menu opens, because it gives the
 * panels their widths, colours, font and captions; setCuts then trims the rows a page shows.
 * Hovering an entry calls entryEntered, which closes deeper levels and opens the submenu or list
 * beside the entry. Clicking calls entryClicked, which turns the entry's tag into one of the
 * view's signals.
 */
#include "buttons/ui/ButtonMenuView.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/QtText.h"
#include "window/ui/SkinWidgets.h"
#include "buttons/ButtonCodes.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tarvik::buttons::ui {

using tarvik::ui::qs;
using tarvik::ui::rgb;
using tarvik::ui::HoverLabel;

namespace {

// The engineer page shows this entry in the place of "Fire Macro".
constexpr std::string_view kTLFireMacroEntry = "Key_TLFireMacro";
constexpr std::string_view kFireMacroEntry = "Key_FireMacro";
constexpr std::string_view kAssemblyEntry = "Key_Assembly";
// Tags from this value up belong to entries that carry a code and are reported by entryChosen.
// Lower tags are categories, which open a submenu or a list when the pointer rests on them.
constexpr int kFirstMenuEntryTag = 900;

// Turns the layout's integer colour under the key `triple` into a QColor.
QColor layoutColour(const skin::LayoutConfig& layout, std::string_view triple)
{
    return tarvik::ui::layoutColour(layout.colour(triple));
}

// The tag of an entry or category by its control name; nothing for "User-defined".
std::optional<int> tagOf(std::string_view name)
{
    // Entries are searched before categories, so a name found in both lists takes the entry's tag.
    if (const auto entry = std::ranges::find(menuEntries(), name, &MenuEntry::name);
        entry != menuEntries().end())
        return entry->tag;
    if (const auto category = std::ranges::find(menuCategories(), name, &MenuCategory::name);
        category != menuCategories().end())
        return category->tag;
    return std::nullopt;
}

// Finds the caption's text id in the same order as tagOf. An unknown name gives an empty id, which
// is passed to menuCaption unchanged.
std::string_view textIdOf(std::string_view name)
{
    if (const auto entry = std::ranges::find(menuEntries(), name, &MenuEntry::name);
        entry != menuEntries().end())
        return entry->textId;
    const auto category = std::ranges::find(menuCategories(), name, &MenuCategory::name);
    return category == menuCategories().end() ? std::string_view{} : category->textId;
}

} // namespace

// --- MenuList -----------------------------------------------------------------------------------

MenuList::MenuList(QWidget* parent) : QFrame(parent)
{
    // Mouse tracking delivers mouseMoveEvent with no button pressed, so the hover row follows the
    // pointer.
    setMouseTracking(true);
    // The list stays hidden until openBeside shows it next to its entry.
    hide();
}

void MenuList::setItems(const QStringList& items)
{
    m_items = items;
    // The old hover index may be past the end of the new items, so it is cleared.
    m_hoverRow = -1;
    // The width is kept and the height refits all rows, so the list grows or shrinks with its
    // items.
    resize(width(), fullHeight());
    update();
}

void MenuList::setLook(const MenuColours& colours, int rowHeight)
{
    m_colours = colours;
    // The height is clamped to at least 1, so rowAt never divides by zero when the layout gives 0
    // or a negative value.
    m_rowHeight = std::max(1, rowHeight);
    resize(width(), fullHeight());
    update();
}

// For example, 3 items at a row height of 16 give 48 pixels plus kMenuPanelFrame for the border.
int MenuList::fullHeight() const { return static_cast<int>(m_items.size()) * m_rowHeight + kMenuPanelFrame; }

int MenuList::rowAt(int y) const
{
    // Rows start below a 1-pixel top border. At a row height of 16, y 1..16 is row 0 and y 17 is
    // row 1. Integer division gives row 0 for y 0, so the y >= 1 test excludes the border. A y
    // below the last row gives -1.
    const int row = (y - 1) / m_rowHeight;
    return y >= 1 && row < m_items.size() ? row : -1;
}

void MenuList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colours.back);
    painter.setFont(font());
    const int ascent = painter.fontMetrics().ascent();
    for (int row = 0; row < m_items.size(); ++row) {
        // Each cell is inset by one pixel on the left, right and top, which leaves room for the
        // border drawn last.
        const QRect cell(1, 1 + row * m_rowHeight, width() - 2, m_rowHeight);
        const bool hovered = row == m_hoverRow;
        if (hovered)
            painter.fillRect(cell, m_colours.hoverBack);
        painter.setPen(hovered ? m_colours.hoverText : m_colours.text);
        // The baseline lies 4 pixels below the cell top plus the font ascent, and the text starts
        // 4 pixels in from the cell's left edge.
        painter.drawText(cell.left() + 4, cell.top() + 4 + ascent, m_items[row]);
    }
    // The border is drawn after the rows so that a hover fill cannot cover it.
    painter.setPen(m_colours.border);
    // A 1-pixel pen on the full rect would fall one pixel past the right and bottom edges, so the
    // rect shrinks by one there.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    // The list repaints only when the pointer crosses into another row.
    if (row != m_hoverRow) {
        m_hoverRow = row;
        update();
    }
}

void MenuList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clicks on the top border or below the last row emit nothing.
    if (const int row = rowAt(event->position().toPoint().y()); row >= 0)
        emit itemClicked(row);
}

void MenuList::leaveEvent(QEvent*)
{
    // When the pointer leaves, the hover highlight clears.
    m_hoverRow = -1;
    update();
}

// --- ButtonMenuView -----------------------------------------------------------------------------

ButtonMenuView* ButtonMenuView::sharedOn(QWidget* page)
{
    // Only direct children of `page` are searched. The new view is parented to the page, so every
    // later call for the same page finds it.
    if (auto* menu = page->findChild<ButtonMenuView*>(QString(), Qt::FindDirectChildrenOnly))
        return menu;
    return new ButtonMenuView(page);
}

// Each panel is created hidden and holds one entry per row. The engineer entry is then added to
// the main panel at the Fire Macro row, so that openAt can swap the two. The two lists are created
// last.
ButtonMenuView::ButtonMenuView(QWidget* page) : QObject(page), m_page(page)
{
    auto addEntry = [this](QFrame* frame, std::string_view name, int row) {
        auto* label = new HoverLabel(frame);
        label->setObjectName(qs(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (const auto tag = tagOf(name))
            label->setProperty("tag", *tag);
        // The width stays 0 until applyLayout sets it. Rows are kMenuEntryHeight tall below a
        // 1-pixel border, and the left offset is half of kMenuEntryInset.
        label->setGeometry(kMenuEntryInset / 2, 1 + row * kMenuEntryHeight, 0, kMenuEntryHeight);
        connect(label, &HoverLabel::entered, this, [this, label, name] { entryEntered(label, name); });
        connect(label, &HoverLabel::left, this, [this, label] { entryLeft(label); });
        connect(label, &HoverLabel::clicked, this, [this, name] { entryClicked(name); });
    };
    for (const MenuPanelContent& content : menuPanels()) {
        auto* frame = new QFrame(page);
        frame->setObjectName(qs(content.name));
        frame->hide();
        // The MenuPanel value is the index into m_panels; panel() reads it back the same way.
        m_panels[static_cast<std::size_t>(content.panel)] = frame;
        // The starting height fits every entry the panel has; setCuts can shrink it later.
        frame->resize(0, panelHeight(static_cast<int>(content.entries.size())));
        for (std::size_t row = 0; row < content.entries.size(); ++row)
            addEntry(frame, content.entries[row], static_cast<int>(row));
    }
    const auto fireRow = entryPlace(kFireMacroEntry);
    // The engineer entry takes the Fire Macro entry's row, or row 0 when that entry has no place.
    addEntry(panel(MenuPanel::Main), kTLFireMacroEntry, fireRow ? fireRow->row : 0);

    m_macroList = new MenuList(page);
    m_macroList->setObjectName(QStringLiteral("LB_Name"));
    // A clicked row is passed on directly as the macro index; the same holds for scripts below.
    connect(m_macroList, &MenuList::itemClicked, this, &ButtonMenuView::macroChosen);
    m_scriptList = new MenuList(page);
    m_scriptList->setObjectName(QStringLiteral("LB_Script"));
    connect(m_scriptList, &MenuList::itemClicked, this, &ButtonMenuView::scriptChosen);
}

// Searches all of the page's descendants by object name, so an entry on any panel is found.
HoverLabel* ButtonMenuView::entry(std::string_view name) const
{
    return m_page->findChild<HoverLabel*>(qs(name));
}

void ButtonMenuView::applyLayout(const skin::LayoutConfig& layout, const skin::LanguageTable& language,
                                 const QString& fontName)
{
    // The five colours fill MenuColours in field order: text, back, border, hoverText and
    // hoverBack.
    m_colours = {layoutColour(layout, "Color_G"), layoutColour(layout, "Color_G_Back"),
                 layoutColour(layout, "Color_G_Border"), layoutColour(layout, "Color_G_SF"),
                 layoutColour(layout, "Color_G_SP")};
    m_mainWidth = layout.value("M_L_W");
    m_specialWidth = layout.value("SP_L_W");
    m_otherWidth = layout.value("O_L_W");
    QFont font(fontName);
    // The point size is clamped to at least 1, so a zero or missing layout value still gives a
    // usable size.
    font.setPointSize(std::max(1, layout.value("Size_G")));
    for (const MenuPanelContent& content : menuPanels()) {
        QFrame* frame = panel(content.panel);
        // Each panel's width class picks one of the three layout widths.
        const int width = content.width == MenuWidth::Main      ? m_mainWidth
                          : content.width == MenuWidth::Special ? m_specialWidth
                                                                : m_otherWidth;
        // The object-name selector confines the background and border to the frame itself, so its
        // labels do not take on the border.
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                                 .arg(frame->objectName(), rgb(m_colours.back), rgb(m_colours.border)));
        // Only the width changes; the height stays as the constructor or setCuts left it.
        frame->resize(width, frame->height());
        for (HoverLabel* label : frame->findChildren<HoverLabel*>()) {
            // Labels are kMenuEntryInset narrower than the panel. Together with the half-inset
            // left offset from the constructor, this centres them.
            label->resize(width - kMenuEntryInset, kMenuEntryHeight);
            label->setFont(font);
            // A label's object name is its entry or category name, so the caption is looked up
            // through it.
            label->setText(qs(menuCaption(textIdOf(label->objectName().toStdString()), language)));
            styleEntry(label, false);
        }
    }
    for (MenuList* list : {m_macroList, m_scriptList}) {
        list->setFont(font);
        // The lists' row height comes from the layout's MacroNameHeight. Their width is then set
        // to the "other" width and their height is refitted.
        list->setLook(m_colours, layout.value("MacroNameHeight"));
        list->resize(m_otherWidth, list->fullHeight());
    }
}

void ButtonMenuView::resizePanel(MenuPanel which, int rows)
{
    QFrame* frame = panel(which);
    // The panel keeps its width and gets the height for `rows` rows, which hides the rows below
    // the cut.
    frame->resize(frame->width(), panelHeight(rows));
    // Entries below the cut cannot be reached, not even along the panel's border.
    for (HoverLabel* label : frame->findChildren<HoverLabel*>())
        label->setVisible(label->geometry().bottom() < frame->height());
}

void ButtonMenuView::setCuts(const MenuCuts& cuts)
{
    // The main and special panels are always cut. The profile panel changes, and its count is
    // remembered, only when the cuts carry a value for it.
    resizePanel(MenuPanel::Main, cuts.main);
    resizePanel(MenuPanel::Special, cuts.special);
    if (cuts.profile) {
        m_profileRows = *cuts.profile;
        resizePanel(MenuPanel::Profile, m_profileRows);
    }
}

void ButtonMenuView::open(const QRect& label, bool engineer)
{
    const QSize window = m_page->window()->size();
    const QSize main = mainPanelSize();
    // The label rect and the sizes are converted to skin types. mainPanelPlace chooses the corner
    // within the window.
    const skin::Point at = mainPanelPlace({label.x(), label.y(), label.width(), label.height()},
                                          {main.width(), main.height()}, {window.width(), window.height()});
    openAt(QPoint(at.x, at.y), engineer);
}

QSize ButtonMenuView::mainPanelSize() const { return panel(MenuPanel::Main)->size(); }

void ButtonMenuView::openAt(const QPoint& corner, bool engineer)
{
    // Everything is hidden first, so each opening starts with the main panel alone.
    hideAll();
    QFrame* main = panel(MenuPanel::Main);
    // Both Fire Macro variants share one row. That row counts as shown only above the panel's cut,
    // and then only the variant that matches the page is shown.
    const bool fireRowShown = entry(kFireMacroEntry)->geometry().bottom() < main->height();
    entry(kFireMacroEntry)->setVisible(!engineer && fireRowShown);
    entry(kTLFireMacroEntry)->setVisible(engineer && fireRowShown);
    main->move(corner);
    // The direction is fixed once per opening, from the main panel's rect, the submenu widths and
    // the window width. openBeside uses it at every level.
    m_opensRight = menuOpensRight({corner.x(), corner.y(), main->width(), main->height()}, m_specialWidth,
                                  m_otherWidth, m_page->window()->width());
    main->show();
    // Raising the panel puts it above the page's other children.
    main->raise();
}

void ButtonMenuView::hideAll()
{
    for (QFrame* frame : m_panels)
        frame->hide();
    m_macroList->hide();
    m_scriptList->hide();
}

void ButtonMenuView::setMacroNames(const QStringList& names)
{
    m_macroList->setItems(names);
    // An empty list is hidden at once, so a stale open list does not stay on screen. entryEntered
    // also never opens an empty list.
    if (names.isEmpty())
        m_macroList->hide();
}

void ButtonMenuView::setScriptNames(const QStringList& names)
{
    m_scriptList->setItems(names);
    if (names.isEmpty())
        m_scriptList->hide();
}

void ButtonMenuView::hideFrom(int level)
{
    for (const MenuPanelContent& content : menuPanels())
        if (content.level >= level)
            panel(content.panel)->hide();
    // The lists are hidden only when level 2 or a shallower level is closed. hideFrom(3) therefore
    // leaves an open list in place.
    if (level <= 2) {
        m_macroList->hide();
        m_scriptList->hide();
    }
}

void ButtonMenuView::openBeside(QWidget* popup, QFrame* parent, HoverLabel* label)
{
    // A popup with zero height is not shown at all.
    if (popup->height() <= 0)
        return;
    const QSize window = m_page->window()->size();
    // The entry's rect in page coordinates is the panel's position plus the label's position
    // inside it.
    const QRect entryRect(parent->pos() + label->pos(), label->size());
    const skin::Point at =
        subPanelPlace({parent->x(), parent->y(), parent->width(), parent->height()},
                      {entryRect.x(), entryRect.y(), entryRect.width(), entryRect.height()},
                      {popup->width(), popup->height()}, {window.width(), window.height()}, m_opensRight);
    popup->move(at.x, at.y);
    popup->show();
    popup->raise();
}

void ButtonMenuView::entryEntered(HoverLabel* label, std::string_view name)
{
    styleEntry(label, true);
    const auto place = entryPlace(name);
    // An entry with no place in the panel table counts as being on level 1.
    const int level = place ? menuPanel(place->panel).level : 1;
    auto* parent = qobject_cast<QFrame*>(label->parentWidget());
    const auto tag = tagOf(name);
    // A category first closes every deeper level. It then opens its own panel, or the macro or
    // script list when it has the matching tag and the list is not empty.
    if (tag && *tag < kFirstMenuEntryTag) {
        hideFrom(level + 1);
        if (const auto opened = panelOpenedBy(*tag))
            openBeside(panel(*opened), parent, label);
        else if (*tag == kTagBaseMacro && !m_macroList->items().isEmpty())
            openBeside(m_macroList, parent, label);
        else if (*tag == kTagTLFireMacro && !m_scriptList->items().isEmpty())
            openBeside(m_scriptList, parent, label);
    } else if (name == kAssemblyEntry) {
        // "User-defined" has no submenu, so every level below the main panel closes.
        hideFrom(2);
    } else if (place && place->panel == MenuPanel::Special) {
        hideFrom(3); // an entry without a submenu
    }
}

void ButtonMenuView::entryLeft(HoverLabel* label) { styleEntry(label, false); }

void ButtonMenuView::entryClicked(std::string_view name)
{
    const auto tag = tagOf(name);
    // Key_Assembly has no tag, so it is matched by name before the tag checks run.
    if (name == kAssemblyEntry)
        emit assemblyChosen();
    else if (tag && *tag >= kFirstMenuEntryTag)
        emit entryChosen(*tag);
    else if (tag && *tag == kTagFireMacro)
        emit fireMacroChosen();
    else if (auto* label = entry(name))
        entryEntered(label, name); // a category opens on a click as on hover
}

// Both the pop-up lists and the entries use the same MenuColours, so a highlighted entry looks
// like a hovered list row.
void ButtonMenuView::styleEntry(HoverLabel* label, bool highlighted) const
{
    // Transparent until the pointer rests on it, then opaque in the selection colours.
    label->setAttribute(Qt::WA_TranslucentBackground, !highlighted);
    label->setAttribute(Qt::WA_NoSystemBackground, !highlighted);
    label->setAutoFillBackground(highlighted);
    label->setStyleSheet(
        highlighted ? QStringLiteral("color: %1; background: %2;")
                          .arg(rgb(m_colours.hoverText), rgb(m_colours.hoverBack))
                    : QStringLiteral("color: %1; background: transparent;").arg(rgb(m_colours.text)));
    label->setProperty("highlighted", highlighted);
}

} // namespace tarvik::buttons::ui
