#include "imaging/Bitmap.h"
#include "imaging/Geodesy.h"
#include "viewer/CalibrationCut.h"
#include "viewer/SquarePixels.h"

#include <gtest/gtest.h>

namespace {

// Nine points of a map of width x height whose corners lie at the given coordinates, as a capture
// sets them (status 1, corners at the image's corner coordinates, the others halfway).
tCalibPointSet MapPoints(int width, int height, double north, double south, double west, double east)
{
    tCalibPointSet set;
    set.available = true;
    auto& p = set.points;
    p[1] = {north, west, 0, 0, kCalibSet};
    p[2] = {north, east, width, 0, kCalibSet};
    p[3] = {south, west, 0, height, kCalibSet};
    p[4] = {south, east, width, height, kCalibSet};
    const double midLat = (north + south) / 2, midLon = (west + east) / 2;
    p[5] = {north, midLon, width / 2, 0, kCalibSet};
    p[6] = {south, midLon, width / 2, height, kCalibSet};
    p[7] = {midLat, west, 0, height / 2, kCalibSet};
    p[8] = {midLat, east, width, height / 2, kCalibSet};
    p[9] = {midLat, midLon, width / 2, height / 2, kCalibSet};
    return set;
}

} // namespace

TEST(RecomputeForCut, CutMapKeepsItsCoordinates)
{
    tCalibPointSet p = MapPoints(1000, 800, 50, 49, 10, 11);
    p.points[3].status = kCalibGiven;
    ASSERT_TRUE(RecomputeForCut(p, {100, 80}, {599, 479}));
    EXPECT_NEAR(p.points[1].latitude, 49.9, 1e-12);
    EXPECT_NEAR(p.points[1].longitude, 10.1, 1e-12);
    EXPECT_EQ(p.points[1].pixelX, 0);
    EXPECT_EQ(p.points[1].pixelY, 0);
    EXPECT_NEAR(p.points[4].latitude, 49.40125, 1e-12);
    EXPECT_NEAR(p.points[4].longitude, 10.599, 1e-12);
    EXPECT_EQ(p.points[4].pixelX, 499);
    EXPECT_EQ(p.points[4].pixelY, 399);
    EXPECT_EQ(p.points[9].pixelX, 249); // 100 + 499 div 2, in the cut map
    EXPECT_EQ(p.points[9].pixelY, 199);
    EXPECT_EQ(p.points[3].status, kCalibGiven);

    // A skewed map: every new point reads the coordinates the old corners gave its place.
    tCalibPointSet skew = MapPoints(1000, 800, 50, 49, 10, 11);
    skew.points[2].latitude = 50.2;
    skew.points[4] = {49.1, 11.3, 1000, 800, kCalibSet};
    const tCalibPointSet before = skew;
    ASSERT_TRUE(RecomputeForCut(skew, {200, 100}, {700, 500}));
    // Bilinear between the old corners, at old pixel (700, 500).
    const double u = 0.7, v = 500.0 / 800;
    EXPECT_NEAR(skew.points[4].latitude, (1 - v) * (50 + u * 0.2) + v * (49 + u * 0.1), 1e-12);
    EXPECT_NEAR(skew.points[4].longitude, (1 - v) * (10 + u * 1) + v * (10 + u * 1.3), 1e-12);
    // The whole map cut out of itself keeps its corners' coordinates.
    tCalibPointSet whole = before;
    ASSERT_TRUE(RecomputeForCut(whole, {0, 0}, {1000, 800}));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(whole.points[k].latitude, before.points[k].latitude, 1e-12) << k;
        EXPECT_NEAR(whole.points[k].longitude, before.points[k].longitude, 1e-12) << k;
    }
    EXPECT_NE(skew.points[4].latitude, before.points[4].latitude);
}

TEST(RecomputeForCut, DegenerateCornersAreRefusedUntouched)
{
    tCalibPointSet p = MapPoints(1000, 800, 50, 49, 10, 11);
    p.points[2].pixelX = 0; // point 2 in point 1's column: no width to scale by
    const tCalibPointSet before = p;
    EXPECT_FALSE(RecomputeForCut(p, {10, 10}, {20, 20}));
    EXPECT_EQ(p, before);
    p = MapPoints(1000, 800, 50, 49, 10, 11);
    p.points[4].status = kCalibNotSet;
    EXPECT_FALSE(RecomputeForCut(p, {10, 10}, {20, 20}));
}

TEST(SquarePixels, StretchesByTheRatioFurthestFromOne)
{
    // A ground square shown 1000 x 800: every ratio is about 1.25.
    const double north = 45.005, south = 44.995;
    const double across = DistanceMeters({45, 0}, {45, 0.1});
    const double down = DistanceMeters({north, 0}, {south, 0});
    const double east = 0.1 * down / across;
    Bitmap map(1000, 800, tPixelFormat::pf24bit);
    map.fill(MakeColour(10, 200, 30));
    tCalibPointSet p = MapPoints(1000, 800, north, south, 0, east);
    ASSERT_EQ(SquarePixels(map, p), tSquareOutcome::Squared);
    EXPECT_EQ(map.width(), 1000);
    EXPECT_NEAR(map.height(), 1000, 2);
    EXPECT_EQ(map.pixelColour(500, map.height() - 1), MakeColour(10, 200, 30));
    for (int k : {3, 4, 6})
        EXPECT_EQ(p.points[static_cast<std::size_t>(k)].pixelY, map.height());
    for (int k : {7, 8, 9})
        EXPECT_EQ(p.points[static_cast<std::size_t>(k)].pixelY, map.height() / 2);
    EXPECT_EQ(p.points[1].pixelY, 0);
    EXPECT_EQ(p.points[5].status, kCalibSet);
}

TEST(SquarePixels, SquareDegenerateAndOversizedMapsStayAsTheyAre)
{
    for (const double ratio : {0.999995, 1.000005, 1.0}) {
        Bitmap square(1000, 800, tPixelFormat::pf8bit);
        tCalibPointSet same = MapPoints(1000, 800, 50, 49, 10, 11);
        const tCalibPointSet before = same;
        EXPECT_EQ(SquarePixelsByRatio(square, same, ratio), tSquareOutcome::Unchanged) << ratio;
        EXPECT_EQ(same, before);
        EXPECT_EQ(square.height(), 800);
    }
    Bitmap map(1000, 800, tPixelFormat::pf24bit);
    tCalibPointSet p = MapPoints(1000, 800, 50, 49, 10, 11);
    EXPECT_EQ(SquarePixelsByRatio(map, p, 1.25), tSquareOutcome::Squared);
    EXPECT_EQ(map.height(), 1000);
    EXPECT_EQ(p.points[6].pixelY, 1000);
    EXPECT_EQ(p.points[8].pixelY, 500);

    // Two points of a pair on the same spot: no horizontal distance.
    tCalibPointSet flat = MapPoints(1000, 800, 50, 49, 10, 10);
    EXPECT_EQ(SquarePixels(map, flat), tSquareOutcome::Degenerate);
    EXPECT_EQ(map.height(), 1000);
    tCalibPointSet unset = MapPoints(1000, 800, 50, 49, 10, 11);
    unset.points[6].status = kCalibNotSet;
    EXPECT_EQ(SquarePixels(map, unset), tSquareOutcome::Degenerate);

    // A sliver of ground shown square would have to grow past the map limit.
    Bitmap wide(40000, 1000, tPixelFormat::pf8bit);
    tCalibPointSet tall = MapPoints(40000, 1000, 10, 9, 0, 0.01);
    EXPECT_EQ(SquarePixels(wide, tall), tSquareOutcome::TooLarge);
    EXPECT_EQ(wide.height(), 1000);
}
