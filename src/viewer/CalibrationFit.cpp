#include "viewer/CalibrationFit.h"

#include "viewer/Svd.h"

#include <algorithm>
#include <cmath>

namespace {

// Weight of the quadratic columns: a quadratic term costs 1/kQuadraticWeight^2 times as much norm as
// a linear one, so an underdetermined fit uses curvature only where the points demand it. What still
// leaks into curvature is of the order kQuadraticWeight^2 of the data (1e-12 degrees); the price is a
// condition number near 1e6, which costs a full fit about 1e-10 degrees.
constexpr double kQuadraticWeight = 1e-6;

std::array<double, 6> Basis(double u, double v)
{
    return {1, u, v, kQuadraticWeight * u * u, kQuadraticWeight * u * v, kQuadraticWeight * v * v};
}

} // namespace

tBiquadraticFit::tBiquadraticFit(const std::vector<tGeoPoint>& points)
{
    if (points.empty())
        return;
    const double n = static_cast<double>(points.size());
    double sumX = 0, sumY = 0, sumLat = 0, sumLon = 0;
    for (const tGeoPoint& p : points) {
        sumX += p.x;
        sumY += p.y;
        sumLat += p.latitude;
        sumLon += p.longitude;
    }
    centreX_ = sumX / n;
    centreY_ = sumY / n;
    double spread = 0;
    for (const tGeoPoint& p : points)
        spread = std::max({spread, std::abs(p.x - centreX_), std::abs(p.y - centreY_)});
    scale_ = spread > 0 ? spread : 1;

    tMatrix a(static_cast<int>(points.size()), 6);
    std::vector<double> lat(points.size()), lon(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto row = Basis((points[i].x - centreX_) / scale_, (points[i].y - centreY_) / scale_);
        for (int j = 0; j < 6; ++j)
            a(static_cast<int>(i), j) = row[j];
        lat[i] = points[i].latitude - sumLat / n;
        lon[i] = points[i].longitude - sumLon / n;
    }
    tSvd svd;
    if (!DecomposeSvd(a, svd))
        return;
    latitude_.mean = sumLat / n;
    longitude_.mean = sumLon / n;
    const std::vector<double> latCoefficients = SolveWithSvd(svd, lat);
    const std::vector<double> lonCoefficients = SolveWithSvd(svd, lon);
    std::copy(latCoefficients.begin(), latCoefficients.end(), latitude_.c.begin());
    std::copy(lonCoefficients.begin(), lonCoefficients.end(), longitude_.c.begin());
}

double tBiquadraticFit::Evaluate(const Surface& surface, double x, double y) const
{
    const auto row = Basis((x - centreX_) / scale_, (y - centreY_) / scale_);
    double value = surface.mean;
    for (int j = 0; j < 6; ++j)
        value += surface.c[j] * row[j];
    return value;
}
