/*
 * Builds the engineer page's tab control with its three sheets and the hint caption and line below
 * it, sets the tabs' font, and shows or hides the tabs that need the hidden mode. `build` creates
 * every control under an object name, and the other two methods find the controls again through
 * the window by those names, so `build` must run before them.
 */
#include "engineer/ui/EngineerPageView.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"

#include <QLabel>
#include <QTabWidget>

namespace tarvik::engineer::ui {

namespace {

// The tabs in their order on the page, with their fixed captions.
struct Tab
{
    const char* name;
    const char* caption;
    bool unlockedOnly; // shown only after the hidden mode was opened with the engineer's code
};
// The array order is the tab order, because `build` adds the sheets in this sequence, so the
// operator sheet gets index 0.
constexpr Tab kTabs[] = {
    {"ts_Operator", "  Operator  ", false},
    {"ts_Gun", "  Gun Confirm  ", true},
    {"ts_Engineer", "  Advanced    ", true},
};

QTabWidget* parameterTabs(tarvik::ui::PageHost& window)
{
    return window.control<QTabWidget>(QStringLiteral("Pg_Parameter"));
}

} // namespace

void EngineerPageView::build(tarvik::ui::PageHost& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("Pg_Parameter"));
    tabs->setGeometry(kParameterTabsArea);
    for (const Tab& tab : kTabs) {
        auto* sheet = new QWidget(tabs);
        sheet->setObjectName(QLatin1String(tab.name));
        tabs->addTab(sheet, QLatin1String(tab.caption));
        // Locked sheets are still added, only hidden, so that `indexOf` and `window.control` can
        // find them when the mode changes.
        if (tab.unlockedOnly)
            tabs->setTabVisible(tabs->indexOf(sheet), false);
    }
    auto* caption = new QLabel(QStringLiteral("a"), page);
    caption->setObjectName(QStringLiteral("lbl_a"));
    caption->setGeometry(kHintCaptionArea);
    auto* content = new QLabel(page);
    content->setObjectName(QStringLiteral("lbl_Content"));
    content->setGeometry(kHintArea);
}

void EngineerPageView::applyLayout(tarvik::ui::PageHost& window)
{
    parameterTabs(window)->setFont(engineerFont());
}

void EngineerPageView::hiddenModeChanged(tarvik::ui::PageHost& window, bool engineerUnlocked)
{
    QTabWidget* tabs = parameterTabs(window);
    for (const Tab& tab : kTabs) {
        if (!tab.unlockedOnly)
            continue;
        // The index is looked up through the sheet's name on each call rather than taken from the
        // array position. `setTabVisible` hides only the tab, so the sheet stays in the control.
        const int index = tabs->indexOf(window.control(QLatin1String(tab.name)));
        tabs->setTabVisible(index, engineerUnlocked);
    }
}

} // namespace tarvik::engineer::ui
