#pragma once
// The engineer page's captions and font: terms of `EngineerTermTable` in the column the window
// chose, in the page's own font.
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvik::engineer::ui {

inline QString engineerTerm(const tarvik::ui::PageHost& window, int k)
{
    return tarvik::ui::qs(window.engineerTerms().EngineerTerm(k));
}

inline QFont engineerFont(int pointSize = -1)
{
    return QFont(tarvik::ui::qs(skin::kEngineerFontName), pointSize);
}

// The items "1" to `count` of a number list.
inline QStringList numberItems(int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << QString::number(n);
    return items;
}

} // namespace tarvik::engineer::ui
