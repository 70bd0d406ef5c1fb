/*
 * Provides a widget that paints one QImage stretched over its whole area and can follow its
 * parent's size through an event filter, plus a helper that places such a widget inside a scroll
 * area.
 */
#include "imaging/forms/PictureControl.h"

#include <QScrollArea>

#include <QEvent>
#include <QPainter>

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers every pixel, with either the image or the window colour, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureControl::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void PictureControl::setFillsParent(bool fills)
{
    // Returning early keeps the filter from being installed twice on the same parent.
    if (fills == fillsParent_)
        return;
    fillsParent_ = fills;
    if (QWidget* parent = parentWidget()) {
        if (fills) {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        } else {
            parent->removeEventFilter(this);
        }
    }
}

bool PictureControl::eventFilter(QObject* watched, QEvent* event)
{
    // Follows each resize of the parent while filling it.
    if (fillsParent_ && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PictureControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (picture_.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(rect(), picture_);
}

PictureControl* ScrolledPicture(QWidget* window, QScrollArea*& scroll, QObject* mouseFilter)
{
    auto* picture = new PictureControl;
    picture->setObjectName(QStringLiteral("iMap"));
    if (mouseFilter) {
        picture->setMouseTracking(true);
        picture->setFocusPolicy(Qt::StrongFocus);
        picture->installEventFilter(mouseFilter);
    }
    scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("sbMap"));
    // The scroll area takes ownership of the parentless picture.
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Mid);
    return picture;
}
