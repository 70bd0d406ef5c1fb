#pragma once
// Spherical (Web) Mercator on the unit square: a point of the world is (u, v) with u = 0 at 180° W
// growing eastwards to 1 at 180° E, and v = 0 at the northern edge (85.0511° N) growing southwards to 1
// at the southern edge. This is the square that XYZ map tiles divide (tile x = floor(u * 2^z)), and
// it is Web Mercator metres scaled: metres = (u - 0.5, 0.5 - v) * kMercatorWorldMetres.

inline constexpr double kEarthRadiusMetres = 6378137.0;
// The width (and height) of the Mercator square in Web Mercator metres: the equator's length.
inline constexpr double kMercatorWorldMetres = 2 * 3.14159265358979323846 * kEarthRadiusMetres;
// The latitude of the square's edges.
inline constexpr double kMercatorMaxLatitude = 85.0511287798066;

struct tMercatorPoint {
    double u = 0, v = 0;
};

// Any latitude strictly between the poles; longitudes are taken as they are (u outside 0..1 for
// longitudes outside ±180°).
tMercatorPoint LatLonToMercator(double latitude, double longitude);
// Exact inverse of LatLonToMercator for any v (a v outside 0..1 gives a latitude beyond the square).
double MercatorVToLatitude(double v);
inline double MercatorUToLongitude(double u) { return u * 360.0 - 180.0; }
double LatitudeToMercatorV(double latitude);

// The longitude brought into [-180, 180).
double NormalizedLongitude(double longitude);
