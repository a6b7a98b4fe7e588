#pragma once
// The texts of the engineer page: the captions of its controls, and the hint lines (each group
// carries a fixed hint, shown in `lbl_Content` while the pointer is over the group).
#include "skin/language/EngineerTermTable.h"

#include <span>

class QString;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

// A control whose caption is term `term` of the engineer terms.
struct TermCaption
{
    const char* name;
    int term;
};

// A control without a term: it keeps a fixed English caption.
struct FixedCaption
{
    const char* name;
    const char* caption;
};

// The caption of a group box (its title), a button or a label.
void setCaption(QWidget* control, const QString& text);
// Each control of `captions` gets its term in the window's column of the engineer terms.
void applyTermCaptions(tarvik::ui::PageHost& window, std::span<const TermCaption> captions);
void applyFixedCaptions(tarvik::ui::PageHost& window, std::span<const FixedCaption> captions);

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
void setGroupHint(tarvik::ui::PageHost& window, QWidget* group, const HintTexts& texts);

} // namespace tarvik::engineer::ui
