#include "imaging/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kSemiMajorAxis = 6378137.0;        // metres
constexpr double kEccentricitySq = 0.00669438;       // e²
constexpr double kSecondEccentricitySq = 0.006739496752268451; // e'² = e² / (1 - e²)
constexpr double kScale = 0.9996;                    // k0 on the central meridian
constexpr double kFalseEasting = 500000.0;
constexpr int64_t kFalseNorthing = 10000000;

constexpr double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

bool FitsInt32(double x)
{
    return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
}

bool FitsInt32(int64_t x)
{
    return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
}

} // namespace

double NormalizeLongitude(double degrees)
{
    // floor rather than truncation: truncation would leave every longitude below -180 unchanged.
    return degrees + 180.0 - 360.0 * std::floor((degrees + 180.0) / 360.0) - 180.0;
}

std::optional<tUtmPoint> LatLonToUtm(double latitude, double longitude, double zoneLongitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(zoneLongitude))
        return std::nullopt;

    // Normalised longitudes give z in 0..59; the clamp guards against rounding at the ends of the
    // range (a longitude a hair below -180 normalises to 180) and against huge inputs.
    const int z = static_cast<int>(
        std::clamp(std::trunc((NormalizeLongitude(zoneLongitude) + 180.0) / 6.0), 0.0, 59.0));
    const double centralMeridian = 6.0 * z - 177.0;

    // The offset from the central meridian is taken the short way round the antimeridian: a point
    // at 179.9° E projected into zone 1 (central meridian 177° W) lies 3.1° west of it, not 356.9°
    // east, so pairs straddling the antimeridian still get a sensible distance.
    double offset = NormalizeLongitude(longitude) - centralMeridian;
    if (offset >= 180.0)
        offset -= 360.0;
    else if (offset < -180.0)
        offset += 360.0;

    const double phi = Radians(latitude);
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);

    const double ep2 = kSecondEccentricitySq;
    const double N = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySq * sinPhi * sinPhi);
    const double T = tanPhi * tanPhi;
    const double C = ep2 * cosPhi * cosPhi;
    const double A = cosPhi * Radians(offset);
    const double A2 = A * A;
    const double A3 = A2 * A;
    const double A4 = A2 * A2;
    const double A5 = A4 * A;
    const double A6 = A4 * A2;

    // Meridian arc length from the equator.
    const double M = kSemiMajorAxis * (0.9983242984503243783 * phi
                                       - 0.002514607064228144045 * std::sin(2.0 * phi)
                                       + 2.6390466021299826e-6 * std::sin(4.0 * phi)
                                       - 3.4180461016968582e-9 * std::sin(6.0 * phi));

    const double easting = kScale * N
                               * (A + (1.0 - T + C) * A3 / 6.0
                                  + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0)
                           + kFalseEasting;
    const double northing = kScale
                            * (M + N * tanPhi
                                       * (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0
                                          + (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6
                                                / 720.0));
    const double east = std::trunc(easting);
    const double northTruncated = std::trunc(northing);
    if (!FitsInt32(east) || !FitsInt32(northTruncated)) // also false for NaN
        return std::nullopt;

    // Truncate first, then add the false northing: the southern northing mirrors the northern one.
    int64_t north = static_cast<int64_t>(northTruncated);
    if (latitude < 0.0)
        north += kFalseNorthing;
    if (!FitsInt32(north))
        return std::nullopt;
    return tUtmPoint{z + 1, static_cast<int32_t>(east), static_cast<int32_t>(north)};
}

int32_t DistanceMeters(const tLatLon& a, const tLatLon& b)
{
    const std::optional<tUtmPoint> pa = LatLonToUtm(a.latitude, a.longitude, a.longitude);
    const std::optional<tUtmPoint> pb = LatLonToUtm(b.latitude, b.longitude, a.longitude);
    if (!pa || !pb)
        return 0;
    // The southern false northing belongs to each point's own hemisphere; a pair across the equator
    // must not be 10,000 km apart.
    const auto northOfEquator = [](const tLatLon& p, const tUtmPoint& utm) {
        return static_cast<double>(utm.northing) - (p.latitude < 0.0 ? kFalseNorthing : 0.0);
    };
    const double dn = northOfEquator(a, *pa) - northOfEquator(b, *pb);
    const double de = static_cast<double>(pa->easting) - pb->easting;
    const double distance = std::trunc(std::sqrt(dn * dn + de * de));
    if (!FitsInt32(distance))
        return 0;
    return static_cast<int32_t>(distance);
}
