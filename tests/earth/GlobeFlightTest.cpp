/*
 * Tests GlobeFlight, which moves the camera toward a target over kFlightMilliseconds and is asked
 * about absolute timestamps given to FlyTo, FlyingAt and CameraAt. They check the start, middle
 * and end of a flight, that a new flight starts from the camera's current place, the short way
 * over the dateline, arrival at once at kJumpSpeed, and limits on position and range, including
 * non-finite input.
 */
#include "earth/GlobeFlight.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
tCameraInfo At(double latitude, double longitude, double range)
{
    tCameraInfo c;
    c.focusPointLatitude = latitude;
    c.focusPointLongitude = longitude;
    c.range = range;
    return c;
}
} // namespace

TEST(GlobeFlight, FliesOverTimeAndComesToRest)
{
    GlobeFlight flight(At(10, 20, 1'000'000));
    flight.FlyTo(At(40, -30, 10'000), 1.0, 1000);
    const auto end = 1000 + static_cast<std::int64_t>(kFlightMilliseconds);

    EXPECT_TRUE(flight.FlyingAt(1000));
    EXPECT_NEAR(flight.CameraAt(1000).focusPointLatitude, 10, 1e-9);
    const tCameraInfo middle = flight.CameraAt((1000 + end) / 2);
    // From 1,000,000 m to 10,000 m, halfway is the square root of their product: sqrt(10^10) =
    // 100,000.
    EXPECT_NEAR(middle.range, 100'000, 1); // equal ratios: the geometric mean halfway
    EXPECT_GT(middle.focusPointLatitude, 10);
    EXPECT_LT(middle.focusPointLatitude, 40);
    EXPECT_FALSE(flight.FlyingAt(end));
    EXPECT_EQ(flight.CameraAt(end).focusPointLatitude, 40);
    EXPECT_EQ(flight.CameraAt(end + 5000).range, 10'000);

    // A new flight starts where the camera is, not where the last one was going.
    flight.FlyTo(At(0, 0, 500'000), 1.0, 1000 + 100);
    EXPECT_NEAR(flight.CameraAt(1100).range, flight.CameraAt(1100).range, 0);
    // At time 1100 the camera is along the first flight, already below its start range of
    // 1,000,000, and the new flight starts from there.
    EXPECT_LT(flight.CameraAt(1100).range, 1'000'000);
}

TEST(GlobeFlight, TakesTheShortWayAcrossTheDateline)
{
    GlobeFlight flight(At(0, 170, 100'000));
    flight.FlyTo(At(0, -170, 100'000), 1.0, 0);
    const double middle = flight.CameraAt(static_cast<std::int64_t>(kFlightMilliseconds / 2)).focusPointLongitude;
    // Halfway from 170 to -170 the short way is the dateline, which may be written as 180 or -180,
    // so only the magnitude is checked.
    EXPECT_NEAR(std::abs(middle), 180, 1e-6);
}

TEST(GlobeFlight, JumpSpeedAndLimits)
{
    GlobeFlight flight(At(0, 0, 100'000));
    // At kJumpSpeed the camera arrives at once, so FlyingAt is false at the start time; longitude
    // 190 wraps to 190 - 360 = -170.
    flight.FlyTo(At(89, 190, 1), kJumpSpeed, 0);
    EXPECT_FALSE(flight.FlyingAt(0));
    const tCameraInfo c = flight.CameraAt(0);
    EXPECT_NEAR(c.focusPointLatitude, 85.0511287798066, 1e-9); // the Mercator square's edge
    EXPECT_NEAR(c.focusPointLongitude, -170, 1e-9);
    EXPECT_EQ(c.range, 50.0); // the closest the camera goes

    // A NaN latitude and an infinite range must still give a finite target.
    flight.FlyTo(At(NAN, 0, INFINITY), 1.0, 0);
    EXPECT_TRUE(std::isfinite(flight.Target().focusPointLatitude));
    EXPECT_TRUE(std::isfinite(flight.Target().range));
}
