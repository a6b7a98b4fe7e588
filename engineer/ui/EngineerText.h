#pragma once
// The engineer page's captions and font: terms of `EngineerTermTable` in the column the window
// chose, in the page's own font.
#include "app/ui/MainWindow.h"

#include <QFont>
#include <QString>

namespace tarvik::engineer::ui {

inline QString engineerTerm(const tarvik::ui::MainWindow& window, int k)
{
    const std::string_view text = window.engineerTerms().EngineerTerm(k);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QFont engineerFont()
{
    return QFont(QString::fromUtf8(skin::kEngineerFontName.data(),
                                   static_cast<qsizetype>(skin::kEngineerFontName.size())));
}

} // namespace tarvik::engineer::ui
