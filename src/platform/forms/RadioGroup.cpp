/*
 * Keeps the radio buttons in an exclusive QButtonGroup whose ids are the item indices 0 to n-1,
 * and lays them out column by column in a grid. SetItems and SetColumns rebuild the grid; the
 * group's signals are passed on as ItemIndexChanged, for the newly checked button only, and
 * ItemClicked.
 */
#include "platform/forms/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    buttons_->setExclusive(true);
    // idToggled fires both for the button losing the check and for the one gaining it; only the
    // one gaining it is reported.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemIndexChanged(id);
    });
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::ItemClicked);
}

void RadioGroup::SetItems(const QStringList& items)
{
    // Old buttons are deleted, not just removed, because they are children of this widget and
    // would otherwise stay on it.
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i)
        buttons_->addButton(new QRadioButton(items[i], this), i);
    Rebuild();
}

void RadioGroup::Rebuild()
{
    // takeAt detaches the layout items; deleting them leaves the buttons themselves, which are
    // placed again below.
    while (QLayoutItem* item = layout_->takeAt(0))
        delete item; // the layout item only; the button stays
    const QList<QAbstractButton*> all = buttons_->buttons();
    // Rows per column, rounded up: 7 items in 3 columns give 3 rows, so column 0 holds items 0 to
    // 2, column 1 items 3 to 5 and column 2 item 6.
    const int rows = columns_ > 0 ? (static_cast<int>(all.size()) + columns_ - 1) / columns_ : 1;
    for (int i = 0; i < all.size(); ++i)
        layout_->addWidget(buttons_->button(i), rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < ItemCount(); ++i)
        items << ItemText(i);
    return items;
}

int RadioGroup::ItemCount() const
{
    return static_cast<int>(buttons_->buttons().size());
}

QString RadioGroup::ItemText(int index) const
{
    const QAbstractButton* button = buttons_->button(index);
    // An unknown index gives an empty text.
    return button ? button->text() : QString();
}

void RadioGroup::SetItemText(int index, const QString& text)
{
    if (QAbstractButton* button = buttons_->button(index))
        button->setText(text);
}

int RadioGroup::ItemIndex() const
{
    // checkedId is -1 when no button is checked.
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button directly.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(false);
    buttons_->setExclusive(true);
}

void RadioGroup::SetColumns(int columns)
{
    // Zero or negative column counts fall back to one.
    columns_ = columns > 0 ? columns : 1;
    Rebuild();
}
