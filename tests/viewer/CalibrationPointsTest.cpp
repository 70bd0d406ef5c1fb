/*
 * Checks three calibration helpers. SetToMidpoint writes the average of two points into a target,
 * and the target keeps its own status. HandOverCalibPoints offers set points to a callback only
 * when the set is available, and marks the points it accepts as given. FormatDegrees prints fixed
 * decimals with a point and a degree sign, whatever the global locale is.
 */
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"

#include <gtest/gtest.h>
#include <locale>
#include <stdexcept>

TEST(CalibrationPoints, MidpointsTruncateTowardZeroAndKeepTheStatus)
{
    // Pixel midpoints are integers, so (0 + 801) / 2 gives 400 rather than 400.5, while latitude
    // and longitude keep their halves.
    const tCalibPoint a{50, 10, 0, 0, kCalibGiven}, b{49, 11, 1000, 801, kCalibGiven};
    tCalibPoint centre{0, 0, 0, 0, kCalibSet};
    SetToMidpoint(centre, a, b);
    EXPECT_EQ(centre, (tCalibPoint{49.5, 10.5, 500, 400, kCalibSet}));

    const tCalibPoint unplaced{0, 0, kUnplacedPixel, kUnplacedPixel, kCalibNotSet};
    const tCalibPoint placed{0, 0, 0, 3, kCalibNotSet};
    // Argument order matters. The expectations fit first + (second - first) / 2, so the unplaced
    // point first gives -5000 and the swapped call gives -4999, while pixelY comes to -4998 both
    // ways.
    SetToMidpoint(centre, unplaced, placed);
    EXPECT_EQ(centre.pixelX, -5000);
    EXPECT_EQ(centre.pixelY, -4998);
    SetToMidpoint(centre, placed, unplaced);
    EXPECT_EQ(centre.pixelX, -4999); // 0 + (-9999 div 2): toward zero
    EXPECT_EQ(centre.pixelY, -4998);
    EXPECT_EQ(centre.status, kCalibSet);
}

TEST(CalibrationPoints, HandOverGivesEachSetPointOnce)
{
    tCalibPointSet set;
    auto& calibPoints = set.points;
    calibPoints[1] = {50, 10, 0, 0, kCalibSet};
    calibPoints[2] = {50, 11, 1000, 0, kCalibSet};
    calibPoints[3] = {49, 10, 0, 800, kCalibGiven};
    calibPoints[4] = {49, 11, 1000, 800, kCalibSet};

    int offered = 0;
    set.available = false;
    HandOverCalibPoints(set, [&](const tCalibPoint&) { return ++offered, true; });
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(calibPoints[1].status, kCalibSet);

    // Point 2 is refused by an error, point 4 by the view's answer: both stay to be given.
    set.available = true;
    HandOverCalibPoints(set, [&](const tCalibPoint& p) {
        ++offered;
        if (p.pixelX == 1000 && p.pixelY == 0)
            throw std::runtime_error("refused");
        return p.pixelY != 800;
    });
    // Points 1, 2 and 4 are offered. Point 3 is already given, and points left at their defaults
    // are not set, so none of them is offered.
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(calibPoints[1].status, kCalibGiven);
    EXPECT_EQ(calibPoints[2].status, kCalibSet);
    EXPECT_EQ(calibPoints[3].status, kCalibGiven);
    EXPECT_EQ(calibPoints[4].status, kCalibSet);
    EXPECT_EQ(calibPoints[5].status, kCalibNotSet);
}

namespace {

struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(FormatDegrees, FixedDecimalsWithAPointInAnyLocale)
{
    // A global locale whose decimal point is a comma shows that FormatDegrees does not follow it;
    // the previous locale is put back once the cases are done.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {48.2083333, 5, "48.20833°"}, {-122.4194155, 5, "-122.41942°"}, {10.25, 5, "10.25000°"},
        {7.5, 0, "8°"},                {0.123456789, 12, "0.12345679°"}, {3.14159, -2, "3°"},
        {-0.000001, 5, "0.00000°"},    {-0.00001, 5, "-0.00001°"},       {180, 2, "180.00°"},
    };
    // Among the cases, 12 decimals give only 8 and -2 gives none, 7.5 at no decimals rounds up to
    // 8, and a value that rounds to zero loses its minus sign.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDegrees(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    std::locale::global(previous);
}
