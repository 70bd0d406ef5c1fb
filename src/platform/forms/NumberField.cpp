/*
 * A spin box whose validator lets any digit-and-minus text through while typing and whose fixup
 * clamps it into the range when editing ends.
 */
#include "platform/forms/NumberField.h"

#include <QLineEdit>

NumberField::NumberField(int minimum, int maximum, int step, int typedCharacters, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(step);
    // CorrectToNearestValue makes Qt call fixup on intermediate text when editing ends.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccelerated(true);
    lineEdit()->setMaxLength(typedCharacters);
    setAlignment(Qt::AlignRight);
}

QValidator::State NumberField::validate(QString& input, int&) const
{
    // Anything typed is acceptable while typing; fixup pulls it into the range when the user leaves.
    for (const QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('-'))
            return QValidator::Invalid;
    bool ok = false;
    const int value = input.toInt(&ok);
    // Partial or out-of-range text, such as "-" or a number past the maximum, is Intermediate
    // rather than Invalid, so the user can keep typing.
    if (!ok || value < minimum() || value > maximum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void NumberField::fixup(QString& input) const
{
    bool ok = false;
    // Parsed as long long, so a number too big for int, such as 99999999999 with a range of 0 to
    // 100, clamps to 100 instead of failing and falling to the minimum.
    const long long value = input.toLongLong(&ok);
    int pulled = minimum();
    if (ok)
        pulled = static_cast<int>(std::clamp<long long>(value, minimum(), maximum()));
    input = QString::number(pulled);
}
