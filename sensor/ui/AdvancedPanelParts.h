#pragma once
// What the Advanced page's panels share: numbered object names, the page's text style, pictures
// and click targets, step-bar scales, and how a rapid-fire or AIM change reaches DataBuf and the mouse.
#include "buttons/ButtonRewrites.h"
#include "skin/layout/LayoutConfig.h"
#include "window/ui/SkinWidgets.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

// `pattern` with its "%1" replaced by `level`: "lbl_DPI%1" -> "lbl_DPI3".
QString levelName(const char* pattern, int level);

// A text of the page in the page's font size and `colour`.
void setTextStyle(QWidget* widget, const tarvik::ui::PageHost& window, const QColor& colour);

// A transparent click target named `name` on `page`.
tarvik::ui::HoverLabel* clickable(QWidget* page, const QString& name);
// An image named `name` on `page` showing `pictureName`.
QLabel* picture(QWidget* page, const QString& name, const QString& pictureName);

// The bars of a step scale: bar k is picture `<prefix>k`, lit up to `chosen` as the options say.
void drawBars(tarvik::ui::PageHost& window, const QString& prefix, int count, int chosen, const QString& family);

// The page's two text colours and the size of a CPI step bar, read from the layout.
struct AdvancedLook
{
    explicit AdvancedLook(const tarvik::ui::PageHost& window);

    // A caption or value at `at`, centred on the bar column that starts at `barX`.
    void centre(QWidget* text, skin::Point at, int barX) const;

    QColor notSelected;
    QColor selected;
    skin::Size barSize;
};

// The buttons' display texts for the current DataBuf.
buttons::ButtonNames namesOf(tarvik::ui::PageHost& window);

// The current profile (1 based) and the buttons' display texts, when DataBuf names a valid profile.
struct ProfileButtons
{
    int profile = 1;
    buttons::ButtonNames names;
};
std::optional<ProfileButtons> currentProfileButtons(tarvik::ui::PageHost& window);

// The button rewrite of a rapid-fire or AIM change into DataBuf and, unless the screen is being
// filled, into the mouse.
void applyRewrite(tarvik::ui::PageHost& window, const buttons::Rewrite& rewrite);

} // namespace tarvik::sensor::ui
