#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "imaging/Geodesy.h"

namespace {

TEST(GeodesyTest, NormalizeLongitudeMapsIntoTheHalfOpenCircle)
{
    struct Case {
        double degrees;
        double expected;
    };
    const Case cases[] = {
        {190.0, -170.0}, {180.0, -180.0}, {-170.0, -170.0}, {-180.0, -180.0}, {-190.0, 170.0},
        {540.0, -180.0}, {-540.0, -180.0}, {359.0, -1.0},    {720.0, 0.0},    {0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NormalizeLongitude(c.degrees), c.expected) << c.degrees;
}

TEST(GeodesyTest, ZoneComesFromTheZoneLongitude)
{
    struct Case {
        double zoneLongitude;
        int32_t zone;
    };
    const Case cases[] = {
        {3.0, 31},  {6.0, 32},   {5.999, 31},  {-0.0001, 30}, {-180.0, 1},
        {180.0, 1}, {179.9, 60}, {-179.9, 1},  {-190.0, 59},  {8.0, 32},
    };
    for (const Case& c : cases) {
        // The point itself stays at (47, 3): only the zone longitude decides the zone.
        const std::optional<tUtmPoint> p = LatLonToUtm(47.0, 3.0, c.zoneLongitude);
        ASSERT_TRUE(p.has_value()) << c.zoneLongitude;
        EXPECT_EQ(p->zone, c.zone) << c.zoneLongitude;
    }
}

TEST(GeodesyTest, LatLonToUtmOnTheCentralMeridianAndBesideIt)
{
    const std::optional<tUtmPoint> origin = LatLonToUtm(0.0, 3.0, 3.0);
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->zone, 31);
    EXPECT_EQ(origin->easting, 500000);
    EXPECT_EQ(origin->northing, 0);

    // The southern northing mirrors the northern one because both are truncated before the false
    // northing is added.
    const std::optional<tUtmPoint> north = LatLonToUtm(10.0, 3.0, 3.0);
    const std::optional<tUtmPoint> south = LatLonToUtm(-10.0, 3.0, 3.0);
    ASSERT_TRUE(north.has_value() && south.has_value());
    EXPECT_EQ(north->northing, 1105412);
    EXPECT_EQ(south->northing, 10000000 - north->northing);
    EXPECT_EQ(south->easting, north->easting);

    // West of zone 32's central meridian (9°).
    const std::optional<tUtmPoint> west = LatLonToUtm(47.0, 8.1, 8.0);
    ASSERT_TRUE(west.has_value());
    EXPECT_EQ(west->zone, 32);
    EXPECT_LT(west->easting, 500000);
    EXPECT_EQ(west->easting, 431577);
    EXPECT_EQ(west->northing, 5205557);
}

TEST(GeodesyTest, LatLonToUtmAgreesWithAnIndependentProjection)
{
    // Reference coordinates from the Krüger series in the third flattening (exact WGS84 flattening),
    // a different formulation from the one under test; both agree to millimetres inside a zone, so
    // a metre allows for the truncation to whole metres.
    struct Case {
        const char* name;
        double latitude;
        double longitude;
        int32_t zone;
        double easting;
        double northing;
    };
    const Case cases[] = {
        {"Eiffel Tower", 48.8583, 2.2945, 31, 448251.898, 5411943.794},
        {"Statue of Liberty", 40.6892, -74.0445, 18, 580735.871, 4504695.165},
        {"Sydney Opera House", -33.8568, 151.2153, 56, 334900.570, 6252288.753},
    };
    for (const Case& c : cases) {
        const std::optional<tUtmPoint> p = LatLonToUtm(c.latitude, c.longitude, c.longitude);
        ASSERT_TRUE(p.has_value()) << c.name;
        EXPECT_EQ(p->zone, c.zone) << c.name;
        EXPECT_NEAR(p->easting, c.easting, 1.0) << c.name;
        EXPECT_NEAR(p->northing, c.northing, 1.0) << c.name;
    }
}

TEST(GeodesyTest, LatLonToUtmFailsOnUnusableInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LatLonToUtm(nan, 8.0, 8.0).has_value());
    EXPECT_FALSE(LatLonToUtm(47.0, inf, 8.0).has_value());
    EXPECT_FALSE(LatLonToUtm(47.0, 8.0, -inf).has_value());
    // A latitude of a million degrees gives a meridian arc far beyond 32 bits of metres.
    EXPECT_FALSE(LatLonToUtm(1e6, 8.0, 8.0).has_value());
}

TEST(GeodesyTest, DistanceMeters)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        tLatLon a;
        tLatLon b;
        int32_t meters;
    };
    const Case cases[] = {
        {"eastWest", {47.0, 8.0}, {47.0, 8.1}, 7603},
        {"samePoint", {47.0, 8.0}, {47.0, 8.0}, 0},
        // One degree of meridian from 47° to 48° on the central meridian, scaled by k0: 111136 m by
        // the independent projection above.
        {"alongMeridian", {47.0, 9.0}, {48.0, 9.0}, 111136},
        // 0.1° across the antimeridian is as far as the same pair mirrored about zone 60's central
        // meridian (177°), one metre of truncation aside.
        {"acrossAntimeridian", {0.0, 179.95}, {0.0, -179.95}, 11143},
        {"mirroredInZone", {0.0, 174.05}, {0.0, 173.95}, 11143},
        // Symmetric about the equator on the central meridian: twice the truncated half, never the
        // southern false northing.
        {"acrossEquator", {0.005, 9.0}, {-0.005, 9.0}, 1104},
        {"notANumber", {nan, 8.0}, {47.0, 8.1}, 0},
        {"outOfRange", {1e6, 8.0}, {47.0, 8.0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistanceMeters(c.a, c.b), c.meters) << c.name;
}

} // namespace
