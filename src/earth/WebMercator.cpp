/*
 * Closed-form conversions between degrees and the unit Mercator square, plus longitude wrapping;
 * none of the functions holds state.
 */
#include "earth/WebMercator.h"

#include <cmath>
#include <numbers>

double LatitudeToMercatorV(double latitude)
{
    const double phi = latitude * std::numbers::pi / 180.0;
    return 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
}

double MercatorVToLatitude(double v)
{
    return std::atan(std::sinh((0.5 - v) * 2 * std::numbers::pi)) * 180.0 / std::numbers::pi;
}

tMercatorPoint LatLonToMercator(double latitude, double longitude)
{
    return {(longitude + 180.0) / 360.0, LatitudeToMercatorV(latitude)};
}

double NormalizedLongitude(double longitude)
{
    double l = std::fmod(longitude + 180.0, 360.0);
    // std::fmod keeps the dividend's sign: -190 gives fmod(-10, 360) = -10, lifted to 350, so the
    // answer is 170.
    if (l < 0)
        l += 360.0;
    return l - 180.0;
}
