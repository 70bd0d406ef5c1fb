#include "viewer/CalibrationFit.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The nine places of the calibration points on a W x H map: corners, edge midpoints, centre.
std::vector<tGeoPoint> NinePoints(int w, int h, double (*lat)(double, double), double (*lon)(double, double))
{
    std::vector<tGeoPoint> points;
    for (int x : {0, w / 2, w})
        for (int y : {0, h / 2, h})
            points.push_back({x, y, lat(x, y), lon(x, y)});
    return points;
}

void ExpectReproduces(const tBiquadraticFit& fit, const std::vector<tGeoPoint>& points, double tolerance)
{
    for (const tGeoPoint& p : points) {
        EXPECT_NEAR(fit.LatitudeAt(p.x, p.y), p.latitude, tolerance) << p.x << "," << p.y;
        EXPECT_NEAR(fit.LongitudeAt(p.x, p.y), p.longitude, tolerance) << p.x << "," << p.y;
    }
}

} // namespace

TEST(CalibrationFit, FourCornersInterpolateBilinearly)
{
    // The corners of a 1000 x 800 map, 50..49 north and 10..11 east.
    const std::vector<tGeoPoint> corners = {{0, 0, 50, 10}, {1000, 0, 50, 11}, {0, 800, 49, 10}, {1000, 800, 49, 11}};
    const tBiquadraticFit fit(corners);
    ExpectReproduces(fit, corners, 1e-9);
    EXPECT_NEAR(fit.LatitudeAt(500, 400), 49.5, 1e-9);
    EXPECT_NEAR(fit.LongitudeAt(500, 400), 10.5, 1e-9);
    EXPECT_NEAR(fit.LatitudeAt(250, 200), 49.75, 1e-9);
    EXPECT_NEAR(fit.LongitudeAt(250, 200), 10.25, 1e-9);

    // Corners of a sheared, non-affine quadrilateral: inside, the bilinear blend of the corners.
    const std::vector<tGeoPoint> skewed = {{0, 0, 48.2, 16.3}, {20000, 0, 48.25, 16.9}, {0, 15000, 47.8, 16.28},
                                           {20000, 15000, 47.9, 16.95}};
    const tBiquadraticFit skewedFit(skewed);
    ExpectReproduces(skewedFit, skewed, 1e-9);
    const double s = 0.25, t = 0.6; // pixel (5000, 9000)
    const double lat = (1 - s) * (1 - t) * 48.2 + s * (1 - t) * 48.25 + (1 - s) * t * 47.8 + s * t * 47.9;
    const double lon = (1 - s) * (1 - t) * 16.3 + s * (1 - t) * 16.9 + (1 - s) * t * 16.28 + s * t * 16.95;
    EXPECT_NEAR(skewedFit.LatitudeAt(5000, 9000), lat, 1e-9);
    EXPECT_NEAR(skewedFit.LongitudeAt(5000, 9000), lon, 1e-9);
}

TEST(CalibrationFit, NinePointsRecoverPlanesAndQuadraticSurfacesExactly)
{
    const auto planeLat = [](double x, double y) { return 50 - y / 800 + x * 1e-6; };
    const auto planeLon = [](double x, double y) { return 10 + x / 1000 - y * 2e-6; };
    const auto plane = NinePoints(1000, 800, planeLat, planeLon);
    const tBiquadraticFit planeFit(plane);
    ExpectReproduces(planeFit, plane, 1e-9);
    EXPECT_NEAR(planeFit.LatitudeAt(500, 400), planeLat(500, 400), 1e-9);
    EXPECT_NEAR(planeFit.LongitudeAt(123, 777), planeLon(123, 777), 1e-9);

    // A surface with every quadratic term on a 20000 x 15000 map: nine points determine it, and the
    // fit gives it back far from the points too.
    const auto curvedLat = [](double x, double y) {
        return 47.5 - 4e-5 * y + 1e-6 * x + 2e-12 * x * x - 3e-12 * x * y + 1.5e-12 * y * y;
    };
    const auto curvedLon = [](double x, double y) { return 8.25 + 6e-5 * x + 4e-13 * x * x + 7e-13 * x * y - 1e-13 * y * y; };
    const auto curved = NinePoints(20000, 15000, curvedLat, curvedLon);
    const tBiquadraticFit curvedFit(curved);
    ExpectReproduces(curvedFit, curved, 1e-9);
    EXPECT_NEAR(curvedFit.LatitudeAt(3333, 12345), curvedLat(3333, 12345), 1e-9);
    EXPECT_NEAR(curvedFit.LongitudeAt(-500, 16000), curvedLon(-500, 16000), 1e-9);
}

TEST(CalibrationFit, MorePointsThanTermsGiveTheLeastSquaresFit)
{
    // A plane with the centre point raised: no biquadratic surface passes through all nine, and the
    // least-squares residuals are orthogonal to every term of the model.
    auto points = NinePoints(
        1000, 800, [](double, double y) { return 50 - y / 800; }, [](double x, double) { return 10 + x / 1000; });
    points[4].latitude += 0.009; // the centre, (500, 400)
    const tBiquadraticFit fit(points);
    EXPECT_GT(std::abs(fit.LatitudeAt(500, 400) - points[4].latitude), 1e-4);
    double terms[6] = {};
    for (const tGeoPoint& p : points) {
        const double residual = fit.LatitudeAt(p.x, p.y) - p.latitude;
        const double x = p.x / 1000.0, y = p.y / 1000.0;
        const double basis[6] = {1, x, y, x * x, x * y, y * y};
        for (int j = 0; j < 6; ++j)
            terms[j] += residual * basis[j];
    }
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(terms[j], 0.0, 1e-9) << "term " << j;
}

TEST(CalibrationFit, FewOrDegeneratePointsGiveTheFlattestSurface)
{
    const tBiquadraticFit none(std::vector<tGeoPoint>{});
    EXPECT_EQ(none.LatitudeAt(10, 10), 0.0);
    EXPECT_EQ(none.LongitudeAt(10, 10), 0.0);

    const tBiquadraticFit one({{300, 200, 48.1, 11.6}});
    EXPECT_NEAR(one.LatitudeAt(0, 0), 48.1, 1e-12);
    EXPECT_NEAR(one.LongitudeAt(5000, 4000), 11.6, 1e-12);

    // Three corners: the plane through them, so the fourth corner follows the parallelogram.
    const tBiquadraticFit three({{0, 0, 50, 10}, {1000, 0, 50, 11}, {0, 800, 49, 10}});
    EXPECT_NEAR(three.LatitudeAt(1000, 800), 49, 1e-9);
    EXPECT_NEAR(three.LongitudeAt(1000, 800), 11, 1e-9);
    EXPECT_NEAR(three.LongitudeAt(500, 400), 10.5, 1e-9);

    // Six points on one row: the fit passes through them and stays finite off the row.
    std::vector<tGeoPoint> row;
    for (int i = 0; i < 6; ++i)
        row.push_back({i * 100, 50, 45.0, 7.0 + i * 0.01});
    const tBiquadraticFit rowFit(row);
    ExpectReproduces(rowFit, row, 1e-9);
    EXPECT_TRUE(std::isfinite(rowFit.LatitudeAt(250, 900)));
    EXPECT_NEAR(rowFit.LongitudeAt(250, 50), 7.025, 1e-9);
}
