#pragma once
// `THexEdit` and `TIntEdit`: one-line edits that take only hexadecimal or decimal digits, typed or
// pasted, and read and set their text as a number (engineer page).
#include "engineer/EditRules.h"

#include <QLineEdit>

namespace tarvik::engineer::ui {

class NumberEdit : public QLineEdit
{
public:
    NumberEdit(EditBase base, int maxDigits, QWidget* parent);
    // The text as a number; an empty text counts as 0.
    std::uint32_t value() const;
    // Empties the text for 0 or less, otherwise writes the number without leading zeros.
    void setValue(long long value);

private:
    EditBase m_base;
};

class THexEdit final : public NumberEdit
{
public:
    THexEdit(int maxDigits, QWidget* parent) : NumberEdit(EditBase::Hex, maxDigits, parent) {}
};

class TIntEdit final : public NumberEdit
{
public:
    TIntEdit(int maxDigits, QWidget* parent) : NumberEdit(EditBase::Decimal, maxDigits, parent) {}
};

} // namespace tarvik::engineer::ui
