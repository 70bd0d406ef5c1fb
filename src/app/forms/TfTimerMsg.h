#pragma once
// A one-line notice in a borderless window on top of the others; it closes itself after a time,
// or earlier on any key or click.

#include <QDialog>

#include <cstdint>

class QLabel;
class QTimer;

class TfTimerMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfTimerMsg(QWidget* parent = nullptr);

    // milliseconds below 500 keep the default 1000; a font size below 6 keeps the default 18 points.
    void Prepare(const QString& text, int milliseconds, int fontSize, const QColor& colour, const QWidget* centreOn);

    uint8_t broken() const { return broken_; }
    int interval() const;
    QLabel* panel() const { return panel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BreakOff();

    QLabel* panel_;
    QTimer* timer_;
    uint8_t broken_ = 0;
};

uint8_t ShowTimedMessage(const QString& text, int milliseconds, int fontSize, const QColor& colour,
                         QWidget* parent = nullptr);
