#pragma once
// The hint lines of the engineer page: each group carries a fixed hint, shown in `lbl_Content`
// while the pointer is over the group.
#include "skin/language/EngineerTermTable.h"

class QWidget;

namespace tarvik::ui {
class MainWindow;
}

namespace tarvik::engineer::ui {

struct HintTexts
{
    const char* english;
    const char* simplifiedChinese;
    const char* traditionalChinese;
};

// The hint in the page's language: the simplified Chinese column of the terms gives simplified
// Chinese; otherwise the window's second language (traditional Chinese) gives traditional Chinese,
// and the others English.
[[nodiscard]] const char* hintText(const HintTexts& texts, skin::EngineerColumn column, int languageIndex);

// Shows `texts` in `lbl_Content` while the pointer is over `group` or any control inside it; the
// innermost group with a hint wins. `texts` must outlive the group (give a static table entry).
void setGroupHint(tarvik::ui::MainWindow& window, QWidget* group, const HintTexts& texts);

} // namespace tarvik::engineer::ui
