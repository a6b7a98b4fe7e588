#include "engineer/ui/EditWidgets.h"

#include <QValidator>

namespace tarvik::engineer::ui {

namespace {

// Drops every character the edit does not take, so that a typed one changes nothing and a pasted
// text keeps only its digits.
class DigitFilter final : public QValidator
{
public:
    DigitFilter(EditBase base, QObject* parent) : QValidator(parent), m_base(base) {}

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
        input = kept;
        position = keptBeforeCursor;
        return Acceptable;
    }

private:
    EditBase m_base;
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
