/*
 * Supplies the engineer page's caption and hint helpers. A `HintFilter` installed on a group
 * writes the group's hint into `lbl_Content` each time the pointer enters the group. It picks the
 * language with `hintText` and lets the event continue. `setCaption` sets the text a control shows
 * according to its widget type, and the two apply functions run it over a table of control names.
 */
#include "engineer/ui/EngineerHints.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

namespace {

// Entering a group (or a group inside it) shows the innermost group's hint.
class HintFilter final : public QObject
{
public:
    // The group is the filter's Qt parent, so the filter is deleted with the group.
    HintFilter(tarvik::ui::PageHost& window, const HintTexts& texts, QObject* parent)
        : QObject(parent), m_window(window), m_texts(texts)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter) {
            // Without an `lbl_Content` control the hint is dropped.
            if (auto* content = m_window.control<QLabel>(QStringLiteral("lbl_Content")))
                content->setText(QString::fromUtf8(
                    hintText(m_texts, m_window.engineerTerms().column(), m_window.state().languageIndex)));
        }
        // Returning false lets the watched control handle the Enter event as usual.
        return false;
    }

private:
    tarvik::ui::PageHost& m_window;
    // Held by reference, so the texts must outlive the group.
    const HintTexts& m_texts;
};

} // namespace

const char* hintText(const HintTexts& texts, skin::EngineerColumn column, int languageIndex)
{
    // The simplified Chinese column wins whatever the language index; otherwise index 2 gives
    // traditional Chinese and any other index English.
    if (column == skin::EngineerColumn::Chinese)
        return texts.simplifiedChinese;
    return languageIndex == 2 ? texts.traditionalChinese : texts.english;
}

void setGroupHint(tarvik::ui::PageHost& window, QWidget* group, const HintTexts& texts)
{
    group->installEventFilter(new HintFilter(window, texts, group));
}

void setCaption(QWidget* control, const QString& text)
{
    // Checked as group box, then button, then label; a control of any other type keeps its
    // caption.
    if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

void applyTermCaptions(tarvik::ui::PageHost& window, std::span<const TermCaption> captions)
{
    for (const TermCaption& caption : captions)
        setCaption(window.control(QLatin1String(caption.name)), engineerTerm(window, caption.term));
}

void applyFixedCaptions(tarvik::ui::PageHost& window, std::span<const FixedCaption> captions)
{
    for (const FixedCaption& caption : captions)
        setCaption(window.control(QLatin1String(caption.name)), QLatin1String(caption.caption));
}

} // namespace tarvik::engineer::ui
