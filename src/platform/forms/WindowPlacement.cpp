/*
 * Sets the geometry of tool windows, either relative to the calling window or from a saved
 * placement fitted to the screens present now.
 */
#include "platform/forms/WindowPlacement.h"

#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

void PlaceOverCaller(QWidget* window, QWidget* caller, const QSize& minimum)
{
    constexpr int offset = 50, shrink = 100;
    // The window is put in normal state first, so a maximised or minimised window takes the
    // geometry set below.
    window->setWindowState(Qt::WindowNoState);
    if (!caller)
        return;
    // The caller's top-level window is used, so a caller that is a child control still places over
    // its whole window: a frame of 800 by 600 at (100, 100) gives 700 by 500 at (150, 150).
    const QRect frame = caller->window()->geometry();
    window->setGeometry(frame.x() + offset, frame.y() + offset, std::max(minimum.width(), frame.width() - shrink),
                        std::max(minimum.height(), frame.height() - shrink));
}

void PlaceOnScreen(QWidget* window, int left, int top, int width, int height)
{
    std::vector<tScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // availableGeometry leaves out task bars and docks.
        const QRect free = screen->availableGeometry();
        screens.push_back({free.x(), free.y(), free.width(), free.height()});
    }
    const tScreenRect fitted = FitOnScreens({left, top, width, height}, screens);
    // Moved and resized separately: move places the frame, while resize sets the client area.
    window->move(static_cast<int>(fitted.left), static_cast<int>(fitted.top));
    window->resize(static_cast<int>(fitted.width), static_cast<int>(fitted.height));
}
