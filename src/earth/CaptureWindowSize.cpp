/*
 * Starts from a 689 x 510 client area and enlarges it for setting 2. The view then gets the client
 * area less the page column, or a fixed 256-pixel square for setting 0.
 */
#include "earth/CaptureWindowSize.h"

#include <algorithm>

tCaptureWindowSize CaptureWindowSize(int viewArea, int screenWidth, int screenHeight)
{
    tCaptureWindowSize size;
    size.clientWidth = 689;
    size.clientHeight = 510;
    if (viewArea == 2) {
        // The enlarged size is capped by the screen but never drops below 689 x 510.
        size.clientWidth = std::min(size.clientWidth + 512, std::max(screenWidth, size.clientWidth));
        size.clientHeight = std::min(size.clientHeight + 512, std::max(screenHeight, size.clientHeight));
    }
    if (viewArea == 0) {
        size.viewFollowsWindow = false;
        size.viewWidth = size.viewHeight = 256;
    } else {
        size.viewWidth = size.clientWidth - kCapturePageWidth;
        size.viewHeight = size.clientHeight;
    }
    return size;
}
