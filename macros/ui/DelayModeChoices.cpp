/*
 * Creates an indicator and a clickable caption for each choice inside a group widget, then finds
 * them again by object name for every later change, so each name must be unique within the group.
 * Only a span of the choices is kept, so the choice array must outlive this object. show,
 * setShown, setEnabled and applyLayout each walk all the choices.
 */
#include "macros/ui/DelayModeChoices.h"

#include "window/ui/PageHost.h"
#include "window/ui/SkinWidgets.h"

#include <QLabel>

namespace tarvik::macros::ui {

using tarvik::ui::HoverLabel;

DelayModeChoices::DelayModeChoices(QWidget* group, std::span<const DelayModeChoice> choices,
                                   std::function<void(DelayMode)> clicked)
    : m_group(group), m_choices(choices)
{
    for (const DelayModeChoice& choice : m_choices) {
        // Both widgets get the group as their Qt parent, which owns and deletes them.
        auto* led = new QLabel(group);
        led->setObjectName(QLatin1String(choice.led));
        auto* label = new HoverLabel(group);
        label->setObjectName(QLatin1String(choice.label));
        // The group's parent widget is the connection's context, so clicks stop being delivered
        // once that widget is destroyed; the mode is captured by value for each caption.
        QObject::connect(label, &HoverLabel::clicked, group->parentWidget(),
                         [clicked, mode = choice.mode] { clicked(mode); });
    }
}

void DelayModeChoices::show(DelayMode mode) const
{
    for (const DelayModeChoice& choice : m_choices)
        tarvik::ui::SetPicture(m_group->findChild<QLabel*>(QLatin1String(choice.led)),
                               choice.mode == mode ? QStringLiteral("RdS_E") : QStringLiteral("RdS_D"));
}

void DelayModeChoices::setShown(bool shown) const
{
    for (const DelayModeChoice& choice : m_choices) {
        // Caption and indicator are shown or hidden together.
        m_group->findChild<QWidget*>(QLatin1String(choice.label))->setVisible(shown);
        m_group->findChild<QWidget*>(QLatin1String(choice.led))->setVisible(shown);
    }
}

void DelayModeChoices::setEnabled(bool enabled) const
{
    for (const DelayModeChoice& choice : m_choices)
        m_group->findChild<QWidget*>(QLatin1String(choice.label))->setEnabled(enabled);
}

void DelayModeChoices::applyLayout(const tarvik::ui::PageHost& window, const char* rows,
                                   const QString& captionStyle) const
{
    const skin::LayoutConfig& layout = window.layout();
    const auto first = layout.position(rows);
    const int step = layout.value(std::string(rows) + "_H");
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        // With the rows position at y 100 and a step of 20, the third choice sits at y 140.
        const int y = first.y + static_cast<int>(i) * step;
        m_group->findChild<QLabel*>(QLatin1String(m_choices[i].led))->move(first.x, y);
        auto* label = m_group->findChild<HoverLabel*>(QLatin1String(m_choices[i].label));
        label->setText(QStringLiteral("   ") + window.text(m_choices[i].textId));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(captionStyle + QStringLiteral(" padding-left: 12px;"));
        // The caption starts at the indicator's x, 2 px higher, 160 wide and at least 18 high; the
        // blanks and the 12 px padding push its text to the right of the indicator.
        label->setGeometry(first.x, y - 2, 160, std::max(step, 18));
    }
}

} // namespace tarvik::macros::ui
