#pragma once
// A number field that keeps its value within its range: a value set or typed outside it is pulled
// to the nearest limit when the user leaves the field, and text that is no number counts as the
// minimum. typedCharacters limits what can be typed.

#include <QSpinBox>

class NumberField : public QSpinBox {
    Q_OBJECT
public:
    NumberField(int minimum, int maximum, int step, int typedCharacters, QWidget* parent = nullptr);

    // Pulls the value to the range (QSpinBox::setValue would do so too; named for the readers).
    void SetPulledValue(int value) { setValue(value); }

protected:
    void fixup(QString& input) const override;
    QValidator::State validate(QString& input, int& pos) const override;
};
