#pragma once
// The three delay modes of a recording as indicators with captions in a group; a click on a
// caption chooses its mode.
#include "macros/MacroCode.h"

#include <QString>

#include <functional>
#include <span>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

struct DelayModeChoice
{
    const char* label; // the caption, which takes the clicks
    const char* led;   // the indicator
    const char* textId;
    DelayMode mode;
};

class DelayModeChoices
{
public:
    DelayModeChoices(QWidget* group, std::span<const DelayModeChoice> choices,
                     std::function<void(DelayMode)> clicked);

    // Lights the indicator of `mode`.
    void show(DelayMode mode) const;
    void setShown(bool shown) const;
    void setEnabled(bool enabled) const;
    // In rows from the layout's `rows` position, `rows`_H apart, each caption after three blanks.
    void applyLayout(const tarvik::ui::PageHost& window, const char* rows,
                     const QString& captionStyle) const;

private:
    QWidget* m_group;
    std::span<const DelayModeChoice> m_choices;
};

} // namespace tarvik::macros::ui
