/*
 * Builds a caption label stacked over a line edit, both owned by this widget, and passes text
 * straight through to the edit.
 */
#include "platform/forms/LabeledEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QWidget(parent), label_(new QLabel(caption, this)), edit_(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    // Zero margins and 2-pixel spacing keep the pair as tight as a single control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    // The buddy link makes the label's mnemonic move focus to the edit.
    label_->setBuddy(edit_);
}

QString LabeledEdit::text() const
{
    return edit_->text();
}

void LabeledEdit::setText(const QString& text)
{
    edit_->setText(text);
}
