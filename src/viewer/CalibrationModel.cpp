#include "viewer/CalibrationModel.h"

#include "platform/KorvathError.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// A point may miss the linear model by this much (image pixels) and still count as on it: the
// calibration window puts edge midpoints at whole pixels (W div 2), so an odd width costs half a pixel.
constexpr double kLinearTolerance = 0.5 + 1e-9;

struct tPlaneFit {
    tAffine x, y;
    double worstPixels = 0; // the largest distance, in image pixels, between a point and the fit
};

// Least squares of value = c0 + cx x + cy y over the points, in coordinates centred on the points
// so that pixel numbers in the ten thousands do not cost precision.
tAffine FitAffine(const std::vector<tGeoPoint>& points, const std::function<double(const tGeoPoint&)>& value)
{
    const double n = static_cast<double>(points.size());
    double mx = 0, my = 0, mv = 0;
    for (const tGeoPoint& p : points) {
        mx += p.x;
        my += p.y;
        mv += value(p);
    }
    mx /= n;
    my /= n;
    mv /= n;
    double sxx = 0, sxy = 0, syy = 0, sxv = 0, syv = 0;
    for (const tGeoPoint& p : points) {
        const double dx = p.x - mx, dy = p.y - my, dv = value(p) - mv;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
        sxv += dx * dv;
        syv += dy * dv;
    }
    const double det = sxx * syy - sxy * sxy;
    tAffine fit;
    fit.cx = (syy * sxv - sxy * syv) / det;
    fit.cy = (sxx * syv - sxy * sxv) / det;
    fit.c0 = mv - fit.cx * mx - fit.cy * my;
    return fit;
}

// Throws unless the pixels of the points span an area.
void RequireSpreadPixels(const std::vector<tGeoPoint>& points)
{
    if (points.size() < 3)
        throw KorvathError("The calibration needs at_least %d points, it has %d", {"3", std::to_string(points.size())});
    double mx = 0, my = 0;
    for (const tGeoPoint& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const tGeoPoint& p : points) {
        sxx += (p.x - mx) * (p.x - mx);
        sxy += (p.x - mx) * (p.y - my);
        syy += (p.y - my) * (p.y - my);
    }
    if (!(sxx * syy - sxy * sxy > 1e-9 * sxx * syy) || sxx == 0 || syy == 0)
        throw KorvathError("The calibration_points lie on one line");
}

// Fits both plane coordinates and measures the worst miss in image pixels; no value when the
// coordinates do not span an area (every point on one meridian, say).
bool FitPlane(const std::vector<tGeoPoint>& points, const std::function<double(const tGeoPoint&)>& planeX,
              const std::function<double(const tGeoPoint&)>& planeY, tPlaneFit& fit)
{
    fit.x = FitAffine(points, planeX);
    fit.y = FitAffine(points, planeY);
    const double jacobian = fit.x.cx * fit.y.cy - fit.x.cy * fit.y.cx;
    const double scale = (std::abs(fit.x.cx) + std::abs(fit.x.cy)) * (std::abs(fit.y.cx) + std::abs(fit.y.cy));
    if (!std::isfinite(jacobian) || !(std::abs(jacobian) > 1e-12 * scale))
        return false;
    fit.worstPixels = 0;
    for (const tGeoPoint& p : points) {
        // The miss in plane units, taken back to pixels through the inverse of the linear part.
        const double dX = planeX(p) - fit.x.At(p.x, p.y);
        const double dY = planeY(p) - fit.y.At(p.x, p.y);
        const double ex = (fit.y.cy * dX - fit.x.cy * dY) / jacobian;
        const double ey = (-fit.y.cx * dX + fit.x.cx * dY) / jacobian;
        fit.worstPixels = std::max(fit.worstPixels, std::hypot(ex, ey));
    }
    return true;
}

} // namespace

double MercatorEasting(double longitude)
{
    return kMercatorRadius * longitude * kDegree;
}

double MercatorNorthing(double latitude)
{
    return kMercatorRadius * std::log(std::tan(std::numbers::pi / 4 + latitude * kDegree / 2));
}

double MercatorLongitude(double easting)
{
    return easting / kMercatorRadius / kDegree;
}

double MercatorLatitude(double northing)
{
    return (2 * std::atan(std::exp(northing / kMercatorRadius)) - std::numbers::pi / 2) / kDegree;
}

tCalibrationModel::tCalibrationModel(const std::vector<tGeoPoint>& points)
{
    RequireSpreadPixels(points);
    bool mercatorPossible = true;
    for (const tGeoPoint& p : points) {
        if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || std::abs(p.latitude) > 90)
            throw KorvathError("Invalid calibration_point %s / %s", {std::to_string(p.latitude), std::to_string(p.longitude)});
        // Mercator has no northing at the poles.
        if (std::abs(p.latitude) > 89.9)
            mercatorPossible = false;
    }

    tPlaneFit latLon;
    if (!FitPlane(points, [](const tGeoPoint& p) { return p.longitude; }, [](const tGeoPoint& p) { return p.latitude; }, latLon))
        throw KorvathError("The calibration_points do_not span an area");
    planeX_ = latLon.x;
    planeY_ = latLon.y;
    if (latLon.worstPixels <= kLinearTolerance) {
        linear_ = true;
        return;
    }
    tPlaneFit mercator;
    if (mercatorPossible
        && FitPlane(points, [](const tGeoPoint& p) { return MercatorEasting(p.longitude); },
                    [](const tGeoPoint& p) { return MercatorNorthing(p.latitude); }, mercator)
        && mercator.worstPixels <= kLinearTolerance) {
        projection_ = tCalibProjection::Mercator;
        linear_ = true;
        planeX_ = mercator.x;
        planeY_ = mercator.y;
        return;
    }
    curved_ = tBiquadraticFit(points);
}

double tCalibrationModel::LatitudeAt(double x, double y) const
{
    if (!linear_)
        return curved_.LatitudeAt(x, y);
    const double planeY = planeY_.At(x, y);
    return projection_ == tCalibProjection::Mercator ? MercatorLatitude(planeY) : planeY;
}

double tCalibrationModel::LongitudeAt(double x, double y) const
{
    if (!linear_)
        return curved_.LongitudeAt(x, y);
    const double planeX = planeX_.At(x, y);
    return projection_ == tCalibProjection::Mercator ? MercatorLongitude(planeX) : planeX;
}

double tCalibrationModel::MetresPerPixelX(double x, double y) const
{
    // One pixel step centred on (x, y); the same formula serves every model.
    const double latitude = LatitudeAt(x, y);
    const double dLatitude = LatitudeAt(x + 0.5, y) - LatitudeAt(x - 0.5, y);
    const double dLongitude = LongitudeAt(x + 0.5, y) - LongitudeAt(x - 0.5, y);
    const double metresPerDegree = kMercatorRadius * kDegree;
    return metresPerDegree * std::hypot(dLongitude * std::cos(latitude * kDegree), dLatitude);
}
