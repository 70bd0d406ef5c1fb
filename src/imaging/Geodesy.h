#pragma once
// UTM projection and ground distances on the WGS84 ellipsoid (a = 6378137 m, e² = 0.00669438),
// with the USGS series, which is accurate to well below a metre within a zone.

#include <cstdint>
#include <optional>

#include "imaging/LatLon.h"

// A UTM position in whole metres (both truncated toward zero). Zones are 1..60, each 6° wide,
// zone 1 starting at 180° W. The easting is 500000 on the zone's central meridian; south of the
// equator the northing carries the 10,000,000 m false northing.
struct tUtmPoint {
    int32_t zone = 0;
    int32_t easting = 0;
    int32_t northing = 0;
};

// The same longitude in [-180, 180) degrees: 190 -> -170, 180 -> -180, -190 -> 170.
double NormalizeLongitude(double degrees);

// Projects (latitude, longitude) into the zone that holds `zoneLongitude`, so that several points
// can share one zone whatever their own longitudes. No value when an input is not finite or a
// coordinate does not fit 32 bits.
std::optional<tUtmPoint> LatLonToUtm(double latitude, double longitude, double zoneLongitude);

// Ground distance in whole metres (truncated) between two points, both projected into a's zone;
// good for points some tens of kilometres apart, which is what map tiles span. 0 when the
// computation fails (an input not finite, or a projection or the result out of 32-bit range).
int32_t DistanceMeters(const tLatLon& a, const tLatLon& b);
