/*
 * Shows image_, which the owning window fills through image(), and turns presses, double clicks,
 * the eight move keys and resizes into signals for that window.
 */
#include "matrix/forms/MatrixView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

MatrixView::MatrixView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every rect it is given, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
}

void MatrixView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    // Only the part of image_ inside the rect is drawn; beyond the image's edge the window colour
    // stays.
    painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

void MatrixView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Taking the focus on a press lets the move keys reach keyPressEvent.
    emit Pressed(event->position().toPoint());
}

void MatrixView::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DoubleClicked(event->position().toPoint());
}

void MatrixView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        emit KeyPressed(event->key());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MatrixView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}
