#pragma once
// How the calibration files see a calibrated map: which projection its points follow and the
// coordinates at any pixel. Pixel numbers are image corner coordinates: (0, 0) is the top-left
// corner of the image, (W, H) its bottom-right corner.
//
// A map is "linear" in a projection when one affine mapping from pixels to the projection's plane
// meets every point within half an image pixel. Plain latitude/longitude is tried first, then
// spherical Mercator (what web maps and the globe's captures use). A map that fits neither is
// described in latitude/longitude with all its points, and its coordinates between the points come
// from the biquadratic fit that the map view reads out, so files and read-out agree.

#include "viewer/CalibrationFit.h"

#include <cstdint>
#include <vector>

// c0 + cx * x + cy * y, x and y in image pixels.
struct tAffine {
    double c0 = 0, cx = 0, cy = 0;
    double At(double x, double y) const { return c0 + cx * x + cy * y; }
};

enum class tCalibProjection : std::uint8_t {
    LatLon,   // plane coordinates are degrees: x longitude, y latitude
    Mercator, // plane coordinates are metres of spherical Mercator (EPSG:3857)
};

class tCalibrationModel {
public:
    // Throws KorvathError when fewer than three points are given, when they lie on one line, or
    // when their coordinates do not span an area.
    explicit tCalibrationModel(const std::vector<tGeoPoint>& points);

    tCalibProjection projection() const { return projection_; }
    bool linear() const { return linear_; }

    // The least-squares affine mapping from pixels to the projection's plane (exact when linear()).
    const tAffine& planeX() const { return planeX_; }
    const tAffine& planeY() const { return planeY_; }

    double LatitudeAt(double x, double y) const;
    double LongitudeAt(double x, double y) const;

    // Ground metres per image pixel along the image's x axis at pixel (x, y), on the sphere.
    double MetresPerPixelX(double x, double y) const;

private:
    tCalibProjection projection_ = tCalibProjection::LatLon;
    bool linear_ = false;
    tAffine planeX_, planeY_;
    tBiquadraticFit curved_; // used only when !linear_
};

// Spherical Mercator on the sphere of radius 6378137 m; longitude and latitude in degrees.
inline constexpr double kMercatorRadius = 6378137.0;
double MercatorEasting(double longitude);
double MercatorNorthing(double latitude);
double MercatorLongitude(double easting);
double MercatorLatitude(double northing);
