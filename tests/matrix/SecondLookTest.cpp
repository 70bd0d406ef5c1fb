#include "matrix/SecondLook.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using tShifts = std::set<std::pair<int, int>>;

// Every window of the area as a displacement: window corner minus band corner.
tShifts Displacements(const tJoinSetup& setup, const tTargetArea& area)
{
    tShifts shifts;
    for (int y = area.minCentreY; y <= area.maxCentreY; ++y)
        for (int x = area.minCentreX; x <= area.maxCentreX; ++x)
            shifts.insert({x - setup.bandWidth / 2 - setup.bandLeft, y - setup.bandHeight / 2 - setup.bandTop});
    return shifts;
}

// A join of a source map over a target half, its band and start window as the geometry put them.
tJoinSetup Join(tPoint direction, const Bitmap& source, tRect targetHalf, tRect band, tPoint start)
{
    tJoinSetup setup;
    setup.direction = direction;
    setup.sourceMap = &source;
    setup.targetHalfRect = targetHalf;
    setup.bandLeft = band.left;
    setup.bandTop = band.top;
    setup.bandWidth = band.width();
    setup.bandHeight = band.height();
    setup.startWindow = start;
    return setup;
}

} // namespace

TEST(SecondLook, TheWidestBandLooksAtTheSamePlacesFromInsideTheTargetHalf)
{
    // 300 x 200 maps with 100 pixels of expected overlap, the usual 50 x 50 band.
    const struct {
        const char* name;
        tPoint direction;
        tRect targetHalf;
        tRect band;
        tPoint start;
        tRect widest;
    } cases[] = {
        // Windows move 25 either way: the band keeps 25 clear of the target half's far edge along
        // the join and of both ends across it.
        {"side by side", kHorizontalJoin, {150, 0, 300, 200}, {25, 75, 75, 125}, {75, 75}, {0, 25, 75, 175}},
        {"one above the other", kVerticalJoin, {0, 100, 300, 200}, {125, 25, 175, 75}, {125, 25}, {25, 25, 275, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source(300, 200, tPixelFormat::pf8bit);
        tJoinSetup setup = Join(c.direction, source, c.targetHalf, c.band, c.start);
        const tTargetArea first = ComputeTargetArea(setup, 2);
        const tShifts searched = Displacements(setup, first);
        const tPoint startShift{setup.startWindow.x - setup.bandLeft, setup.startWindow.y - setup.bandTop};

        const std::optional<tTargetArea> wide = WidenBandForSecondLook(setup, first);
        ASSERT_TRUE(wide);
        EXPECT_EQ((tRect{setup.bandLeft, setup.bandTop, setup.bandLeft + setup.bandWidth, setup.bandTop + setup.bandHeight}),
                  c.widest);
        EXPECT_EQ(Displacements(setup, *wide), searched);
        EXPECT_EQ((tPoint{setup.startWindow.x - setup.bandLeft, setup.startWindow.y - setup.bandTop}), startShift)
            << "the source map is still expected where it was";
        for (const auto& [dx, dy] : searched) {
            EXPECT_GE(setup.bandLeft + dx, 0);
            EXPECT_GE(setup.bandTop + dy, 0);
            EXPECT_LE(setup.bandLeft + setup.bandWidth + dx, c.targetHalf.width());
            EXPECT_LE(setup.bandTop + setup.bandHeight + dy, c.targetHalf.height());
        }
        EXPECT_FALSE(WidenBandForSecondLook(setup, *wide)) << "a band as wide as it gets stays";
    }
}

TEST(SecondLook, OnLargeMapsTheWidestBandStaysWithinItsLimits)
{
    // Large maps side by side or one above the other: the whole edge would be billions of comparisons.
    const struct {
        const char* name;
        tPoint direction;
        tMapExtent source;
        tRect targetHalf;
        tRect band;
        tPoint start;
        std::optional<tRect> widest;
    } cases[] = {
        // 51 x 51 windows: 50 along, and across what 10⁹ comparisons allow, around the band.
        {"held to the budget, around the band", kVerticalJoin, {20000, 200}, {0, 100, 20000, 200},
         {9975, 25, 10025, 75}, {9975, 25}, tRect{6156, 25, 13845, 75}},
        // 101 x 101 windows: 350 along, and across what 10⁹ comparisons allow.
        {"held to the budget", kHorizontalJoin, {3000, 3000}, {1500, 0, 3000, 3000}, {150, 1450, 250, 1550},
         {1250, 1450}, tRect{0, 1360, 350, 1640}},
        // 251 x 251 windows leave less than the band itself.
        {"no wider band within the budget", kHorizontalJoin, {3000, 3000}, {1500, 0, 3000, 3000}, {100, 1375, 350, 1625},
         {1200, 1375}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source(c.source.width, c.source.height, tPixelFormat::pf8bit);
        tJoinSetup setup = Join(c.direction, source, c.targetHalf, c.band, c.start);
        const tTargetArea first = ComputeTargetArea(setup, 2);
        const std::optional<tTargetArea> wide = WidenBandForSecondLook(setup, first);
        ASSERT_EQ(wide.has_value(), c.widest.has_value());
        const tRect band{setup.bandLeft, setup.bandTop, setup.bandLeft + setup.bandWidth, setup.bandTop + setup.bandHeight};
        EXPECT_EQ(band, c.widest.value_or(c.band));
        if (wide)
            EXPECT_LE(int64_t{setup.bandWidth} * setup.bandHeight * wide->positionCount, kSecondLookComparisons);
    }
}
