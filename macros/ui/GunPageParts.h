#pragma once
// What the gun page's panels share: the fire macro block in memory, how errors are said, and the
// page's styles from its layout.
#include "common/Result.h"
#include "macros/FireMacros.h"

#include <QFont>
#include <QString>

#include <optional>

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

// The fire macro block in memory, or nothing when the image has none.
std::optional<FireBlock> fireBlock(tarvik::ui::PageHost& window);
// Refusals name a language-table text; other errors are shown as they are.
void showFireError(tarvik::ui::PageHost& window, const Error& error);

struct GunPageStyle
{
    QFont font;     // the language's font at "Size_J"
    QFont cardFont; // two points smaller: the gun cards' names
    QString text;   // captions
    QString edit;   // number boxes
    QString list;   // the hidden mode's lists, delay group and choices
};

} // namespace tarvik::macros::ui
