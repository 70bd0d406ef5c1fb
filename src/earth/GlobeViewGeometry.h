#pragma once
// The globe's view: straight down and north up, spherical Mercator around the camera's focus point.
// View pixels map linearly to Mercator coordinates, and the view's height spans a stretch of the
// Mercator plane proportional to the camera range: kMercatorHeightPerRange Web Mercator metres per
// metre of range, whatever the focus latitude. A capture that tiles a view by ratios of the range
// therefore fits together exactly; on the ground, the view's height is range * cos(latitude) metres.
//
// View pixel coordinates are continuous: (0, 0) is the top-left corner of the view, (w, h) its
// bottom-right corner, and the centre of pixel (i, j) is (i + 0.5, j + 0.5). Screen coordinates are
// the contract's -1..1 with y up.

#include "earth/GlobeContract.h"
#include "earth/WebMercator.h"

// Web Mercator metres of view height per metre of range: the view is as high, in the Mercator plane,
// as the eye is above the ground (at the equator, a camera with a vertical field of view of 53.13°).
inline constexpr double kMercatorHeightPerRange = 1.0;
// The closest and farthest the camera goes.
inline constexpr double kMinimumRange = 50.0;
inline constexpr double kMaximumRange = 40'000'000.0;

class GlobeViewGeometry {
public:
    GlobeViewGeometry() = default;
    GlobeViewGeometry(double focusLatitude, double focusLongitude, double range, int viewWidth, int viewHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    const tMercatorPoint& centre() const { return centre_; }
    // Mercator units (the square is 1 wide) per view pixel.
    double unitsPerPixel() const { return unitsPerPixel_; }
    double metresPerPixel() const { return unitsPerPixel_ * kMercatorWorldMetres; }

    tMercatorPoint PixelToMercator(double px, double py) const;
    void MercatorToPixel(const tMercatorPoint& m, double& px, double& py) const;

    tPointOnTerrain ScreenToTerrain(double sx, double sy) const;
    // Screen coordinates of a latitude and longitude, taking the longitude nearest the view's centre.
    void LatLonToScreen(double latitude, double longitude, double& sx, double& sy) const;
    tViewExtents Extents() const;

    double ScreenToPixelX(double sx) const { return (sx + 1) * 0.5 * width_; }
    double ScreenToPixelY(double sy) const { return (1 - sy) * 0.5 * height_; }
    double PixelToScreenX(double px) const { return px / width_ * 2 - 1; }
    double PixelToScreenY(double py) const { return 1 - py / height_ * 2; }

private:
    tMercatorPoint centre_;
    double unitsPerPixel_ = 1;
    int width_ = 1, height_ = 1;
};
