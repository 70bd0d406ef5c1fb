#pragma once
// Latitude and longitude as functions of the image pixel, fitted to calibration points: for each of
// the two, f(x, y) = a1 + a2 x + a3 y + a4 x^2 + a5 x y + a6 y^2 by least squares, solved by singular
// value decomposition.
//
// The fit works in coordinates centred on the points and scaled to about -1..1, with the three
// quadratic columns weighted down. With six or more points in general position that changes nothing
// (the least-squares solution is unique) but the conditioning; with fewer points, or degenerate ones,
// the solution of smallest norm is then the flattest surface through them: the four corners of a
// map give bilinear interpolation, three give a plane. In raw pixel units the smallest-norm solution
// would bend the surface instead — the four corners 10 and 11 degrees east would put the map's
// centre at 10.25.

#include <array>
#include <vector>

struct tGeoPoint {
    int x = 0, y = 0;      // image pixel
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

class tBiquadraticFit {
public:
    // The zero surface: latitude and longitude 0 everywhere.
    tBiquadraticFit() = default;
    // Fits both surfaces to the points. A solve whose decomposition does not converge leaves that
    // surface at 0.
    explicit tBiquadraticFit(const std::vector<tGeoPoint>& points);

    double LatitudeAt(double x, double y) const { return Evaluate(latitude_, x, y); }
    double LongitudeAt(double x, double y) const { return Evaluate(longitude_, x, y); }

private:
    // mean + c1 + c2 u + c3 v + w (c4 u^2 + c5 u v + c6 v^2) with u = (x - centreX) / scale, likewise v.
    struct Surface {
        double mean = 0;
        std::array<double, 6> c{};
    };
    double Evaluate(const Surface& surface, double x, double y) const;

    double centreX_ = 0, centreY_ = 0, scale_ = 1;
    Surface latitude_, longitude_;
};
