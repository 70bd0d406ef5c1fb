#pragma once
// A point on the WGS84 ellipsoid in decimal degrees: latitude positive north (-90..90),
// longitude positive east. The latitude comes first, although KML text writes the longitude first.

struct tLatLon {
    double latitude = 0.0;
    double longitude = 0.0;
};
