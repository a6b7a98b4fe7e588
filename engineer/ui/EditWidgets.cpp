#include "engineer/ui/EditWidgets.h"

#include <QValidator>

namespace tarvik::engineer::ui {

namespace {

// Drops every character the edit does not take, so that a pasted text keeps only its digits. A
// keystroke that leaves nothing new (a rejected character) is refused outright: Qt would otherwise
// report the unchanged text as a change, and the edit's handler would send its value again.
class DigitFilter final : public QValidator
{
public:
    DigitFilter(EditBase base, QLineEdit* edit) : QValidator(edit), m_base(base)
    {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_held = text; });
    }

    State validate(QString& input, int& position) const override
    {
        QString kept;
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!editCharacter(m_base, input.at(i).unicode()))
                continue;
            kept.append(input.at(i));
            if (i < position)
                ++keptBeforeCursor;
        }
        if (kept.size() != input.size() && kept == m_held)
            return Invalid;
        input = kept;
        position = keptBeforeCursor;
        return Acceptable;
    }

private:
    EditBase m_base;
    QString m_held; // the text the edit last showed
};

} // namespace

NumberEdit::NumberEdit(EditBase base, int maxDigits, QWidget* parent) : QLineEdit(parent), m_base(base)
{
    setMaxLength(maxDigits);
    setValidator(new DigitFilter(base, this));
}

std::uint32_t NumberEdit::value() const { return editValue(m_base, text().toStdString()); }

void NumberEdit::setValue(long long value) { setText(QString::fromStdString(editText(m_base, value))); }

} // namespace tarvik::engineer::ui
