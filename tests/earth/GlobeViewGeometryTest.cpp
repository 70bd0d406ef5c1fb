#include "earth/GlobeViewGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

// Screen -> terrain point -> screen lands within half a pixel, at ranges from 10 km to 5000 km and
// latitudes to 80° either side, over the whole view including its corners.
TEST(GlobeViewGeometry, ScreenTerrainRoundTrip)
{
    const int width = 1024, height = 768;
    for (double range : {10'000.0, 300'000.0, 5'000'000.0})
        for (double latitude : {-80.0, -45.0, 0.0, 33.3, 80.0})
            for (double longitude : {-179.9, 11.5, 179.9}) {
                const GlobeViewGeometry view(latitude, longitude, range, width, height);
                for (double sy : {-1.0, -0.5, 0.0, 0.37, 1.0})
                    for (double sx : {-1.0, -0.2, 0.0, 0.81, 1.0}) {
                        const tPointOnTerrain p = view.ScreenToTerrain(sx, sy);
                        double bx = 0, by = 0;
                        view.LatLonToScreen(p.latitude, p.longitude, bx, by);
                        EXPECT_NEAR(view.ScreenToPixelX(bx), view.ScreenToPixelX(sx), 0.5)
                            << range << " m at " << latitude << "," << longitude << " screen " << sx << "," << sy;
                        EXPECT_NEAR(view.ScreenToPixelY(by), view.ScreenToPixelY(sy), 0.5);
                        EXPECT_EQ(p.altitude, 0.0);
                    }
            }
}

// The view's height on the ground is the range times the constant, shrinking with the cosine of the
// latitude (Mercator stretches the ground away from the equator); its centre is the focus point.
TEST(GlobeViewGeometry, GroundExtentFollowsRange)
{
    for (double latitude : {0.0, 45.0, 60.0})
        for (double range : {10'000.0, 100'000.0}) {
            const GlobeViewGeometry view(latitude, 8.0, range, 800, 600);
            const tPointOnTerrain top = view.ScreenToTerrain(0, 1), bottom = view.ScreenToTerrain(0, -1);
            const double expected = range * kMercatorHeightPerRange * std::cos(latitude * 3.14159265358979 / 180);
            // along the meridian on the sphere the projection is made for
            const double metres = (top.latitude - bottom.latitude) * 3.14159265358979 / 180 * kEarthRadiusMetres;
            EXPECT_NEAR(metres, expected, expected * 0.01)
                << latitude << " " << range;
            const tPointOnTerrain centre = view.ScreenToTerrain(0, 0);
            EXPECT_NEAR(centre.latitude, latitude, 1e-9);
            EXPECT_NEAR(centre.longitude, 8.0, 1e-9);
        }
}

TEST(GlobeViewGeometry, ExtentsAcrossTheDateline)
{
    const GlobeViewGeometry view(0, 179.99, 100'000, 400, 400);
    const tViewExtents e = view.Extents();
    EXPECT_GT(e.north, 0);
    EXPECT_LT(e.south, 0);
    EXPECT_NEAR(e.north, -e.south, 1e-9);
    EXPECT_GT(e.west, 179); // west of the dateline
    EXPECT_LT(e.east, -179); // east of it, in [-180, 180)
}
