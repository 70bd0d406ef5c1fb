#pragma once
// The about box: product name, version, web and e-mail address.

#include <QDialog>

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);
};
