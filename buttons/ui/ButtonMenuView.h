#pragma once
// The cascading button menu on a page: the panels `Pnl_Main` .. `Pnl_AdjustXY` with their entry
// labels, and the pop-up lists `LB_Name` (device macros) and `LB_Script` (fire macros). Submenus
// open when the pointer rests on their entry; a chosen entry is reported by a signal.
#include "buttons/ButtonMenu.h"

#include <QColor>
#include <QFrame>
#include <QObject>
#include <QStringList>

#include <array>

namespace tarvik::skin {
class LayoutConfig;
class LanguageTable;
} // namespace tarvik::skin

namespace tarvik::ui {
class HoverLabel;
}

namespace tarvik::buttons::ui {

// The menu's colours from the layout.
struct MenuColours
{
    QColor text, back, border, hoverText, hoverBack;
};

// A list drawn like a menu panel, one row per item; the row under the pointer is drawn in the
// hover colours.
class MenuList final : public QFrame
{
    Q_OBJECT
public:
    explicit MenuList(QWidget* parent);
    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    void setLook(const MenuColours& colours, int rowHeight);
    int rowHeight() const { return m_rowHeight; }
    // The row under the pointer, -1 for none.
    int hoverRow() const { return m_hoverRow; }
    // Height of the list with all its rows.
    int fullHeight() const;

signals:
    void itemClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowAt(int y) const;

    QStringList m_items;
    MenuColours m_colours;
    int m_rowHeight = 16;
    int m_hoverRow = -1;
};

class ButtonMenuView final : public QObject
{
    Q_OBJECT
public:
    // Creates the panels and lists, hidden, on `page`; window and page share their origin.
    explicit ButtonMenuView(QWidget* page);
    // The one menu of `page`, made by the first view that asks for it: views that open it from
    // different controls share it and tell by `owner` whose choice it is.
    static ButtonMenuView* sharedOn(QWidget* page);
    // The view that opened the menu last; only it acts on the choice.
    void setOwner(const void* owner) { m_owner = owner; }
    bool ownedBy(const void* owner) const { return m_owner == owner; }

    // Widths, colours, font and captions for the layout and language.
    void applyLayout(const skin::LayoutConfig& layout, const skin::LanguageTable& language,
                     const QString& fontName);
    // The entries a page shows; the profile panel keeps its rows where `cuts` leaves it open.
    void setCuts(const MenuCuts& cuts);
    int profileRows() const { return m_profileRows; }
    // Opens `Pnl_Main` at the label `label` (window pixels). `engineer`: the engineer page's menu,
    // with the fire macro list entry in place of "Fire Macro".
    void open(const QRect& label, bool engineer);
    // Opens `Pnl_Main` with its top left corner at `corner` (window pixels).
    void openAt(const QPoint& corner, bool engineer);
    QSize mainPanelSize() const;
    void hideAll();
    // The device macro names (`LB_Name`) and the fire macro names (`LB_Script`).
    void setMacroNames(const QStringList& names);
    void setScriptNames(const QStringList& names);

signals:
    void entryChosen(int tag);    // an entry with a code (tags 900 and up)
    void assemblyChosen();        // "User-defined"
    void fireMacroChosen();       // "Fire Macro" of the key page
    void macroChosen(int index);  // an item of `LB_Name`
    void scriptChosen(int index); // an item of `LB_Script`

private:
    const void* m_owner = nullptr;
    QFrame* panel(MenuPanel which) const { return m_panels[static_cast<std::size_t>(which)]; }
    tarvik::ui::HoverLabel* entry(std::string_view name) const;
    void entryEntered(tarvik::ui::HoverLabel* label, std::string_view name);
    void entryLeft(tarvik::ui::HoverLabel* label);
    void entryClicked(std::string_view name);
    // Hides the panels of `level` and deeper, and both lists.
    void hideFrom(int level);
    // Shows `popup` next to entry `label` of the panel `parent`.
    void openBeside(QWidget* popup, QFrame* parent, tarvik::ui::HoverLabel* label);
    void styleEntry(tarvik::ui::HoverLabel* label, bool highlighted) const;
    void resizePanel(MenuPanel which, int rows);

    QWidget* m_page;
    std::array<QFrame*, kMenuPanelCount> m_panels{};
    MenuList* m_macroList;
    MenuList* m_scriptList;
    MenuColours m_colours;
    int m_mainWidth = 190, m_specialWidth = 190, m_otherWidth = 140;
    int m_profileRows = 0;
    bool m_opensRight = true;
};

} // namespace tarvik::buttons::ui
