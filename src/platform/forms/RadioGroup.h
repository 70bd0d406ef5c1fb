#pragma once
// A framed group of radio buttons with one caption and a list of item texts, one of which is
// chosen (itemIndex, -1 for none). The buttons belong to the group, not to the window, so the
// window translator handles them as the group's items.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const;
    int ItemCount() const;
    QString ItemText(int index) const;
    void SetItemText(int index, const QString& text);

    int ItemIndex() const;
    void SetItemIndex(int index); // an index outside the items clears the choice

    void SetColumns(int columns);

signals:
    void ItemIndexChanged(int index);
    void ItemClicked(int index); // also for a click on the item already chosen

private:
    void Rebuild();

    QButtonGroup* buttons_;
    QGridLayout* layout_;
    int columns_ = 1;
};
