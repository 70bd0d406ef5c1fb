#pragma once
// The picture of the map matrix: shows the window's matrix image and reports presses, double
// clicks, keys and size changes to the window.

#include <QImage>
#include <QWidget>

class MatrixView : public QWidget {
    Q_OBJECT
public:
    explicit MatrixView(QWidget* parent = nullptr);

    QImage& image() { return image_; }

signals:
    void Pressed(QPoint at);
    void DoubleClicked(QPoint at);
    void KeyPressed(int key);
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};
