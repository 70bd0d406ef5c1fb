#include "viewer/ViewGeometry.h"

#include <algorithm>
#include <cmath>

long long RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which the program never changes from
    // round-to-nearest-even.
    return std::llrint(value);
}

namespace {

int RoundToInt(double value)
{
    return static_cast<int>(std::clamp<long long>(RoundHalfEven(value), -2147483647LL - 1, 2147483647LL));
}

// Limits one offset: first to at most the map extent less the view's extent in image pixels, then to
// at least 0.
int ConfinedOffset(int offset, int mapExtent, int viewExtent, double magnification)
{
    const double highest = mapExtent - viewExtent / magnification;
    if (offset > highest)
        offset = RoundToInt(highest);
    return std::max(offset, 0);
}

} // namespace

double ClampMagnification(double magnification, double current)
{
    if (std::isnan(magnification))
        return current;
    return std::clamp(magnification, kMinMagnification, kMaxMagnification);
}

tPoint ScreenToMap(const tMapView& view, tPoint screen)
{
    return {RoundToInt(screen.x / view.magnification) + view.offsetX,
            RoundToInt(screen.y / view.magnification) + view.offsetY};
}

tPoint MapToScreen(const tMapView& view, tPoint map)
{
    return {RoundToInt((static_cast<double>(map.x) - view.offsetX) * view.magnification),
            RoundToInt((static_cast<double>(map.y) - view.offsetY) * view.magnification)};
}

bool InsideView(const tMapView& view, tPoint screen)
{
    return screen.x >= 0 && screen.x <= view.viewWidth && screen.y >= 0 && screen.y <= view.viewHeight;
}

void ConfineView(tMapView& view)
{
    view.offsetX = ConfinedOffset(view.offsetX, view.mapWidth, view.viewWidth, view.magnification);
    view.offsetY = ConfinedOffset(view.offsetY, view.mapHeight, view.viewHeight, view.magnification);
}

void CenterView(tMapView& view, tPoint map)
{
    view.offsetX = map.x - RoundToInt(view.viewWidth / view.magnification / 2);
    view.offsetY = map.y - RoundToInt(view.viewHeight / view.magnification / 2);
    ConfineView(view);
}

tPoint PannedOffsets(const tMapView& view, tPoint anchor, tPoint anchorOffsets, tPoint mouse)
{
    return {RoundToInt((anchor.x - mouse.x) / view.magnification) + anchorOffsets.x,
            RoundToInt((anchor.y - mouse.y) / view.magnification) + anchorOffsets.y};
}

bool ZoomToWindow(tMapView& view, tPoint start, tPoint release)
{
    if (start.x == release.x || start.y == release.y)
        return false;
    tRect window{start.x, start.y, 0, 0};
    NormalizeRect(window, release);
    const tPoint p1 = ScreenToMap(view, {window.left, window.top});
    const tPoint p2 = ScreenToMap(view, release);
    if (p1.x == p2.x || p1.y == p2.y)
        return false;
    const double dx = std::abs(p2.x - p1.x);
    const double dy = std::abs(p2.y - p1.y);
    // The smaller of the two fits shows the whole window whatever the control's shape.
    const double fit = std::min(view.viewWidth / dx, view.viewHeight / dy);
    view.magnification = ClampMagnification(fit, view.magnification);
    view.offsetX = RoundToInt(((p2.x - p1.x) - view.viewWidth / view.magnification) / 2) + p1.x;
    view.offsetY = RoundToInt(((p2.y - p1.y) - view.viewHeight / view.magnification) / 2) + p1.y;
    return true;
}

void ZoomDragStep(tMapView& view, tPoint previous, tPoint mouse)
{
    if (view.viewWidth <= 0 || view.viewHeight <= 0)
        return;
    const double before = view.magnification;
    // An exponential of the distance moved, not a factor per move event: the zoom then depends only on
    // how far the mouse travelled, however many move events the system delivered on the way.
    const double exponent = static_cast<double>(previous.y - mouse.y) / view.viewHeight
        - 0.05 * (previous.x - mouse.x) / view.viewWidth;
    view.magnification = ClampMagnification(before * std::exp(exponent), before);
    view.offsetX += RoundToInt(view.viewWidth / before / 2) - RoundToInt(view.viewWidth / view.magnification / 2);
    view.offsetY += RoundToInt(view.viewHeight / before / 2) - RoundToInt(view.viewHeight / view.magnification / 2);
}
