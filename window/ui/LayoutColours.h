#pragma once
// Colours of the layout: each is R + 256 * G + 65536 * B, red in the low byte.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace tarvik::ui {

inline QColor layoutColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A colour as a style sheet writes it: "rgb(r, g, b)".
inline QString rgb(const QColor& colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

inline QString rgb(int layoutValue) { return rgb(layoutColour(layoutValue)); }

// The text colour of a label in every state, set in its palette: cheaper to make and to polish
// than a style sheet of its own, which each control would parse again.
inline void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace tarvik::ui
