/*
 * Paints the two language flags into pixmaps of any requested size with QPainter, so every stripe
 * and bar scales with the size passed in.
 */
#include "app/forms/FlagPictures.h"

#include <QPainter>
#include <QPainterPath>

QPixmap GermanFlag(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    const int h = size.height();
    painter.fillRect(0, 0, size.width(), h / 3, QColor(0, 0, 0));
    // The middle stripe takes what the two outer thirds leave, so integer division loses no row:
    // for h = 22 the stripes are 7, 8 and 7 rows high.
    painter.fillRect(0, h / 3, size.width(), h - 2 * (h / 3), QColor(221, 0, 0));
    painter.fillRect(0, h - h / 3, size.width(), h / 3, QColor(255, 206, 0));
    return pixmap;
}

QPixmap EnglishFlag(QSize size)
{
    const QColor blue(1, 33, 105), red(200, 16, 46);
    QPixmap pixmap(size);
    pixmap.fill(blue);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Diagonals: white, then the thinner red over them.
    painter.setPen(QPen(Qt::white, h / 5));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(0, h), QPointF(w, 0));
    // The red diagonal pen is a third as wide as the white one drawn before it, so white shows on
    // both sides of the red line.
    painter.setPen(QPen(red, h / 15));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(0, h), QPointF(w, 0));
    // The upright cross.
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
    painter.fillRect(QRectF(w / 2 - h * 0.15, 0, h * 0.3, h), Qt::white);
    painter.fillRect(QRectF(0, h * 0.41, w, h * 0.18), red);
    painter.fillRect(QRectF(w / 2 - h * 0.09, 0, h * 0.18, h), red);
    return pixmap;
}
