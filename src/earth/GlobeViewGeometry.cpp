/*
 * Maps between view pixels, screen coordinates and Mercator points around one centre, using a
 * single scale for both axes. The constructor clamps latitude, range and size before it derives
 * that scale.
 */
#include "earth/GlobeViewGeometry.h"

#include <algorithm>
#include <cmath>

GlobeViewGeometry::GlobeViewGeometry(double focusLatitude, double focusLongitude, double range, int viewWidth, int viewHeight)
    : centre_(LatLonToMercator(std::clamp(focusLatitude, -kMercatorMaxLatitude, kMercatorMaxLatitude),
                               NormalizedLongitude(focusLongitude))),
      width_(std::max(1, viewWidth)),
      height_(std::max(1, viewHeight))
{
    // With range 1000 and height 500, metresPerPixel() comes out as 1000 / 500 = 2 Mercator
    // metres.
    unitsPerPixel_ = std::clamp(range, kMinimumRange, kMaximumRange) * kMercatorHeightPerRange / kMercatorWorldMetres / height_;
}

tMercatorPoint GlobeViewGeometry::PixelToMercator(double px, double py) const
{
    // Pixel (w/2, h/2) is the centre. Each pixel moves unitsPerPixel_ in u and in v, and v grows
    // with py.
    return {centre_.u + (px - 0.5 * width_) * unitsPerPixel_, centre_.v + (py - 0.5 * height_) * unitsPerPixel_};
}

void GlobeViewGeometry::MercatorToPixel(const tMercatorPoint& m, double& px, double& py) const
{
    px = (m.u - centre_.u) / unitsPerPixel_ + 0.5 * width_;
    py = (m.v - centre_.v) / unitsPerPixel_ + 0.5 * height_;
}

tPointOnTerrain GlobeViewGeometry::ScreenToTerrain(double sx, double sy) const
{
    const tMercatorPoint m = PixelToMercator(ScreenToPixelX(sx), ScreenToPixelY(sy));
    return {MercatorVToLatitude(m.v), NormalizedLongitude(MercatorUToLongitude(m.u)), 0.0};
}

void GlobeViewGeometry::LatLonToScreen(double latitude, double longitude, double& sx, double& sy) const
{
    tMercatorPoint m = LatLonToMercator(latitude, longitude);
    // With centre u = 0.95 and a point at u = 0.02, round(-0.93) = -1 moves the point to 1.02,
    // beside the centre rather than a world away.
    m.u -= std::round(m.u - centre_.u); // the copy of the world nearest the centre
    double px = 0, py = 0;
    MercatorToPixel(m, px, py);
    sx = PixelToScreenX(px);
    sy = PixelToScreenY(py);
}

tViewExtents GlobeViewGeometry::Extents() const
{
    const tPointOnTerrain topLeft = ScreenToTerrain(-1, 1);
    const tPointOnTerrain bottomRight = ScreenToTerrain(1, -1);
    // Latitudes come from the top and bottom screen corners, and longitudes from the right and
    // left.
    return {topLeft.latitude, bottomRight.latitude, bottomRight.longitude, topLeft.longitude};
}
