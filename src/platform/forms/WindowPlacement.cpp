#include "platform/forms/WindowPlacement.h"

#include <QSize>
#include <QWidget>

#include <algorithm>

void PlaceOverCaller(QWidget* window, QWidget* caller, const QSize& minimum)
{
    constexpr int offset = 50, shrink = 100;
    window->setWindowState(Qt::WindowNoState);
    if (!caller)
        return;
    const QRect frame = caller->window()->geometry();
    window->setGeometry(frame.x() + offset, frame.y() + offset, std::max(minimum.width(), frame.width() - shrink),
                        std::max(minimum.height(), frame.height() - shrink));
}
