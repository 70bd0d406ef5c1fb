#pragma once
// An edit field with its caption label attached above it; the window translator translates the label.

#include <QWidget>

class QLabel;
class QLineEdit;

class LabeledEdit : public QWidget {
    Q_OBJECT
public:
    explicit LabeledEdit(const QString& caption = QString(), QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QLineEdit* edit() const { return edit_; }

    QString text() const;
    void setText(const QString& text);

private:
    QLabel* label_;
    QLineEdit* edit_;
};
