/*
 * Tests the geometry that prepares one join of the map matrix: the join direction, the target and
 * near halves, where the band sits in the source map and where the search starts in the target
 * half, and how the expected overlap comes from the settings or from an already placed pair. A
 * small Matrix helper builds a map list with placements and a size table that stands in for
 * picture sizes. Further tests cover grid joins and the factors and edge shifting of the search
 * area. A round trip runs from PrepareMatrixJoin through ComputeTargetArea to the placed source
 * position.
 */
#include "matrix/JoinSetup.h"
#include "matrix/GridJoin.h"
#include "matrix/TargetArea.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>

// These printers let a failing EXPECT_EQ show the coordinates rather than the raw bytes of the
// geometry types.
static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}
static std::ostream& operator<<(std::ostream& out, const tRect& r)
{
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
static std::ostream& operator<<(std::ostream& out, const tBandPlacement& p)
{
    return out << "band " << p.bandLeft << "," << p.bandTop << " start " << p.startWindow;
}

namespace {

// A matrix whose maps have sizes and positions but no pictures: sizes come from a table, as the
// driver's size lookup gives them for maps whose pictures were released.
struct Matrix {
    // RebuildMapList makes the rows x cols cells, and each of them gets the same size in the
    // table, so ExtentOf finds an entry for every map; no map is placed yet.
    Matrix(int rows, int cols, tMapExtent size)
    {
        RebuildMapList(list, rows, cols);
        for (tSingleMap& map : list.maps)
            sizes[{map.row, map.col}] = size;
    }
    // Places map (row, col) at (x, y) in the result.
    Matrix& Place(int row, int col, int x, int y)
    {
        // Row and col must lie inside the matrix, since mapIndex gives -1 outside it, as the
        // MapList test shows.
        tSingleMap& map = list.maps[static_cast<size_t>(mapIndex(list, row, col))];
        map.x = x;
        map.y = y;
        // Marks the map as placed; the unplaced case below shows that ExpectedOverlap measures
        // only from placed maps.
        map.stitched = true;
        return *this;
    }
    Matrix& Size(int row, int col, tMapExtent size)
    {
        sizes[{row, col}] = size;
        return *this;
    }
    tMapExtentOf ExtentOf() const
    {
        // The lookup captures this, so the Matrix must outlive it. sizes.at throws for a cell
        // missing from the table, and a size of {0, 0} acts as an unknown size.
        return [this](const tSingleMap& map) { return sizes.at({map.row, map.col}); };
    }

    tMapList list;
    std::map<std::pair<int, int>, tMapExtent> sizes;
};

} // namespace

TEST(JoinGeometry, DirectionAndHalves)
{
    EXPECT_EQ(JoinDirection(1), kHorizontalJoin);
    EXPECT_EQ(JoinDirection(2), kVerticalJoin);
    // Integer halving gives the middle column or row to the target half: 801 / 2 = 400, so the
    // target half starts at x 400, where the near half ends.
    EXPECT_EQ(TargetHalfRect(kHorizontalJoin, {801, 601}), (tRect{400, 0, 801, 601}));
    EXPECT_EQ(TargetHalfRect(kVerticalJoin, {801, 601}), (tRect{0, 300, 801, 601}));
    EXPECT_EQ(SourceNearHalfRect(kHorizontalJoin, {801, 601}), (tRect{0, 0, 400, 601}));
    EXPECT_EQ(SourceNearHalfRect(kVerticalJoin, {801, 601}), (tRect{0, 0, 801, 300}));

    // The direction must be set first, because SetBandSize turns along and across into width and
    // height according to it.
    tJoinSetup setup;
    setup.direction = kVerticalJoin;
    SetBandSize(setup, {40, 60}); // along 40, across 60: a vertical band is wide and low
    EXPECT_EQ(setup.bandWidth, 60);
    EXPECT_EQ(setup.bandHeight, 40);
}

TEST(JoinGeometry, MatrixBandAndStartWindow)
{
    const struct {
        const char* name;
        tPoint direction;
        tBandExtents extents;
        int32_t expectedOverlap;
        tMapExtent source, target;
        tBandPlacement placement;
        int startOverlap; // how far the start window makes the maps overlap (0: odd sizes, not checked)
    } cases[] = {
        {"second column, m = 2A", kHorizontalJoin, {50, 50}, 100, {800, 600}, {800, 600}, {25, 275, {325, 275}}, 100},
        {"m below 2A: flush at A", kHorizontalJoin, {50, 50}, 60, {800, 600}, {800, 600}, {25, 275, {325, 275}}, 100},
        {"m = 300: middle of it", kHorizontalJoin, {50, 50}, 300, {800, 600}, {800, 600}, {125, 275, {225, 275}}, 300},
        {"vertical", kVerticalJoin, {50, 50}, 100, {800, 600}, {800, 600}, {375, 25, {375, 225}}, 100},
        {"vertical, A 40, C 60", kVerticalJoin, {40, 60}, 200, {800, 600}, {800, 600}, {370, 80, {370, 180}}, 200},
        {"odd sizes", kHorizontalJoin, {51, 31}, 100, {801, 601}, {799, 599}, {26, 285, {323, 285}}, 0},
        {"m beyond the near half", kHorizontalJoin, {50, 50}, 10000, {800, 600}, {800, 600}, {350, 275, {0, 275}}, 750},
        {"negative m", kVerticalJoin, {50, 50}, -40, {800, 600}, {800, 600}, {375, 25, {375, 225}}, 100},
        {"map narrower than the band", kHorizontalJoin, {50, 50}, 100, {60, 600}, {800, 600}, {0, 275, {350, 275}}, 0},
    };
    for (const auto& c : cases) {
        // With even sizes and m at least 2A, the band's centre lies m / 2 into the source, and the
        // window is the half's width less m plus bandLeft. For m = 300 that gives 150 - 25 = 125
        // and 400 - 300 + 125 = 225. An m below 2A, negative included, acts as 2A = 100. An m too
        // big for the near half pins the band at 400 - 50 = 350 and the window at 0.
        const tBandPlacement placement = PlaceMatrixBand(c.direction, c.extents, c.expectedOverlap, c.source, c.target);
        EXPECT_EQ(placement, c.placement) << c.name;
        if (c.startOverlap == 0)
            continue;
        // Accepting the start window puts the source map 2·g0 into the target map, level with it.
        const tRect half = TargetHalfRect(c.direction, c.target);
        // SourcePosition adds the half's corner and the window to the origin and takes away the
        // band offset: 0 + 400 + 325 - 25 = 700, so an 800-wide target is overlapped by 100.
        const tPoint at = SourcePosition({0, 0}, half, placement.startWindow, placement.bandLeft, placement.bandTop);
        const bool horizontal = IsHorizontalJoin(c.direction);
        // Along the join, the overlap is the target's extent less the source's offset; across it,
        // the source must start level with the target at 0.
        EXPECT_EQ(horizontal ? c.target.width - at.x : c.target.height - at.y, c.startOverlap) << c.name;
        EXPECT_EQ(horizontal ? at.y : at.x, 0) << c.name;
    }
}

TEST(JoinGeometry, ExpectedOverlapFromSettingsThenFromThePreviousPair)
{
    Matrix m(3, 3, {100, 80});
    m.Size(1, 2, {120, 80}).Size(2, 2, {100, 90});
    // The steps between placed neighbours drive the measurements: (1,2) lies 90 right of (1,1),
    // and (2,1) lies 72 below it.
    m.Place(1, 1, 0, 0).Place(1, 2, 90, 2).Place(1, 3, 200, 1);
    m.Place(2, 1, -3, 72).Place(2, 2, 88, 66).Place(2, 3, 190, 70);
    const struct {
        int row, col;
        int32_t overlap;
        const char* rule;
    } cases[] = {
        {1, 2, 111, "first horizontal join: the setting"},
        {1, 3, 30, "width of (1,2) less the step from (1,1)"},
        {2, 1, 222, "first vertical join: the setting"},
        {2, 2, 8, "height of (2,1) less the step from (1,1)"},
        {2, 3, 26, "height of (2,2) less the step from (1,2)"},
        {3, 1, 8, "height of (2,1) less the step from (1,1)"},
        {3, 3, 11, "height of (2,3) less the step from (1,3)"},
    };
    // Worked traces: (1,3) gives 120 - (90 - 0) = 30, (2,3) gives 90 - (66 - 2) = 26, and (3,3)
    // gives 80 - (70 - 1) = 11. The vertical join at (2,2) measures the pair (1,1)-(2,1) one
    // column to the left.
    for (const auto& c : cases)
        EXPECT_EQ(ExpectedOverlap(m.list, c.row, c.col, 111, 222, m.ExtentOf()), c.overlap) << c.rule;

    // A pair that is not placed, or whose size is unknown, gives no measurement: the setting stands in.
    m.list.maps[static_cast<size_t>(mapIndex(m.list, 1, 2))].stitched = false;
    EXPECT_EQ(ExpectedOverlap(m.list, 1, 3, 111, 222, m.ExtentOf()), 111);
    m.Size(2, 1, {0, 0});
    // A zero size for (2,1) drops the (1,1)-(2,1) pair that (2,2) measures, so the vertical
    // setting 222 is returned.
    EXPECT_EQ(ExpectedOverlap(m.list, 2, 2, 111, 222, m.ExtentOf()), 222);
    // The default lookup reads the loaded picture; without one the size is unknown.
    EXPECT_EQ(ExpectedOverlap(m.list, 3, 3, 111, 222), 222);
}

TEST(JoinGeometry, PrepareMatrixJoinFillsAConsistentSetup)
{
    Matrix m(2, 2, {800, 600});
    m.Place(1, 1, 0, 0).Place(1, 2, 700, 0).Place(2, 1, 5, 500);
    // The first two values are the band's along and across extents, 40 and 60, as the width and
    // height checks below confirm.
    const tMatrixJoinSettings settings{40, 60, 100, 100};

    tJoinSetup setup;
    // Map (2,2) joins vertically onto its target (1,2) above it, which is why zeroing the size of
    // (1,2) further down makes the call fail.
    ASSERT_TRUE(PrepareMatrixJoin(setup, m.list, 2, 2, settings, m.ExtentOf()));
    EXPECT_EQ(setup.direction, kVerticalJoin);
    EXPECT_EQ(setup.targetHalfRect, (tRect{0, 300, 800, 600}));
    EXPECT_EQ(setup.bandWidth, 60);
    EXPECT_EQ(setup.bandHeight, 40);
    // m = 600 - 500 = 100 (one column to the left), so h0 = 50.
    EXPECT_EQ((tBandPlacement{setup.bandLeft, setup.bandTop, setup.startWindow}),
              (tBandPlacement{370, 30, {370, 230}}));

    // A failing call must leave the setup as it was; the 7 in bandLeft reveals any write.
    tJoinSetup untouched;
    untouched.bandLeft = 7;
    EXPECT_FALSE(PrepareMatrixJoin(untouched, m.list, 1, 1, settings, m.ExtentOf())) << "map (1,1) has no join";
    EXPECT_FALSE(PrepareMatrixJoin(untouched, m.list, 3, 1, settings, m.ExtentOf())) << "outside the matrix";
    m.Size(1, 2, {0, 0});
    EXPECT_FALSE(PrepareMatrixJoin(untouched, m.list, 2, 2, settings, m.ExtentOf())) << "target of unknown size";
    EXPECT_EQ(untouched.bandLeft, 7);
}

TEST(GridJoin, OverlapOfEveryJoinFollowsTheFirstJoins)
{
    const tGridJoinValues grid{0.1f, 25, 25};
    Matrix m(4, 4, {640, 480});
    m.Place(1, 1, 0, 0).Place(1, 2, 580, 0).Place(1, 3, 1100, 3);
    m.Place(2, 1, 0, 430);
    const struct {
        int row, col;
        int32_t overlap;
        const char* rule;
    } cases[] = {
        {1, 2, 64 + 25, "share of (1,1)'s width plus margin"},
        {1, 3, 60, "found between columns 1 and 2"},
        {1, 4, 60, "still the overlap of columns 1 and 2, not of 2 and 3"},
        {2, 1, 48 + 25, "share of (1,1)'s height plus margin"},
        {2, 2, 50, "found between rows 1 and 2"},
        {2, 4, 50, ""},
        {3, 1, 50, "later rows reuse it"},
        {4, 3, 50, ""},
    };
    // A first join takes the ratio of (1,1)'s width or height plus 25. Once the first pair of a
    // direction is placed, its measured overlap serves every later join: 640 - 580 = 60 for the
    // rest of row 1, and 480 - 430 = 50 for every join below row 1.
    for (const auto& c : cases)
        EXPECT_EQ(GridOverlap(m.list, c.row, c.col, grid, m.ExtentOf()), c.overlap)
            << c.row << "," << c.col << " " << c.rule;

    // The ratio keeps its 32-bit precision: 29 % of 100 pixels truncates to 28.
    Matrix small(2, 2, {100, 100});
    EXPECT_EQ(GridOverlap(small.list, 1, 2, {0.29f, 25, 25}, small.ExtentOf()), 28 + 25);
    // Before the first pair is placed, the share stands in.
    EXPECT_EQ(GridOverlap(small.list, 2, 2, grid, small.ExtentOf()), 10 + 25);
}

TEST(GridJoin, SquareBandsAndTheirPlacement)
{
    // Only (1,2) and (2,1) count as first joins.
    EXPECT_TRUE(IsFirstGridJoin(1, 2));
    EXPECT_TRUE(IsFirstGridJoin(2, 1));
    EXPECT_FALSE(IsFirstGridJoin(1, 3));
    EXPECT_FALSE(IsFirstGridJoin(2, 2));
    const tGridJoinValues grid{0.1f, 25, 25};
    // With these values, the band is 50 along for a first join and 25 across for a later one.
    EXPECT_EQ(GridBandExtents(grid, true).along, 50);
    EXPECT_EQ(GridBandExtents(grid, false).across, 25);

    const struct {
        const char* name;
        tPoint direction;
        int32_t side;
        int32_t gridOverlap;
        tBandPlacement placement;
    } cases[] = {
        // 2A = 100 > O = 89: the centre lies O from the edge.
        {"first horizontal", kHorizontalJoin, 50, 89, {64, 215, {206, 215}}},
        // 2A = 50 <= O = 60: the centre lies O div 2 from the edge.
        {"later horizontal", kHorizontalJoin, 25, 60, {18, 228, {278, 228}}},
        // Across a vertical join the band sits at a third of the width: 640 div 3 = 213.
        {"first vertical", kVerticalJoin, 50, 73, {188, 48, {188, 142}}},
        {"later vertical", kVerticalJoin, 25, 50, {201, 13, {201, 203}}},
    };
    // The window's centre lies as far from the far edge of the target half as the band's centre
    // lies from the source's edge: 206 + 25 = 231 = 320 - 89, and 142 + 25 = 167 = 240 - 73.
    for (const auto& c : cases)
        EXPECT_EQ(PlaceGridBand(c.direction, {c.side, c.side}, c.gridOverlap, {640, 480}, {640, 480}), c.placement)
            << c.name;

    Matrix m(2, 2, {640, 480});
    m.Place(1, 1, 0, 0);
    tJoinSetup setup;
    // (2,1) is the first vertical join, so its overlap is 48 + 25 = 73, and the setup matches the
    // "first vertical" placement above.
    ASSERT_TRUE(PrepareGridJoin(setup, m.list, 2, 1, grid, m.ExtentOf()));
    EXPECT_TRUE(setup.gridStitch);
    EXPECT_TRUE(setup.firstGridJoin);
    EXPECT_EQ(setup.bandWidth, 50);
    EXPECT_EQ(setup.bandHeight, 50);
    EXPECT_EQ((tBandPlacement{setup.bandLeft, setup.bandTop, setup.startWindow}), (tBandPlacement{188, 48, {188, 142}}));
}

TEST(TargetArea, FactorsByKindOfJoin)
{
    const struct {
        tPoint direction;
        bool grid, first;
        int kx, ky;
    } cases[] = {
        {kHorizontalJoin, false, false, 3, 3}, {kVerticalJoin, false, true, 3, 3}, {kHorizontalJoin, true, true, 4, 1},
        {kVerticalJoin, true, true, 1, 4},     {kHorizontalJoin, true, false, 1, 1}, {kVerticalJoin, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        // Plain matrix joins use the passed factor 3 on both axes, whatever first says. A first
        // grid join gets 4 along the join and 1 across it, and later grid joins get 1 and 1.
        const tAreaFactors factors = TargetAreaFactors(c.direction, 3, c.grid, c.first);
        EXPECT_EQ(factors.kx, c.kx);
        EXPECT_EQ(factors.ky, c.ky);
    }
}

TEST(TargetArea, HeldInsideTheTargetHalfByShifting)
{
    const struct {
        const char* name;
        tPoint start;
        int32_t w, h;
        tAreaFactors factors;
        tMapExtent half;
        tRect rect;
        tRect centres; // minCentreX, minCentreY, maxCentreX, maxCentreY
        tPoint newStart;
        int64_t count;
    } cases[] = {
        {"room everywhere", {325, 275}, 50, 50, {2, 2}, {400, 600}, {300, 250, 400, 350}, {325, 275, 375, 325},
         {325, 275}, 51 * 51},
        {"over the left edge", {-10, 275}, 50, 50, {2, 2}, {400, 600}, {0, 250, 100, 350}, {25, 275, 75, 325},
         {25, 275}, 51 * 51},
        {"over the right edge", {380, 275}, 50, 50, {2, 2}, {400, 600}, {300, 250, 400, 350}, {325, 275, 375, 325},
         {325, 275}, 51 * 51},
        {"over the bottom edge", {100, 580}, 50, 50, {2, 2}, {400, 600}, {75, 500, 175, 600}, {100, 525, 150, 575},
         {100, 525}, 51 * 51},
        {"wider than the half: overhang stays right", {25, 275}, 50, 50, {10, 10}, {100, 600}, {0, 150, 300, 450},
         {25, 175, 275, 425}, {125, 275}, 251 * 251},
        {"odd band, k = 3", {100, 100}, 51, 31, {3, 3}, {1000, 1000}, {63, 78, 187, 152}, {88, 93, 162, 137},
         {100, 100}, 75 * 45},
        {"first grid join, horizontal", {300, 200}, 50, 50, {4, 1}, {320, 480}, {170, 188, 320, 262},
         {195, 213, 295, 237}, {220, 200}, 101 * 25},
        {"factor 0: the start only", {10, 10}, 50, 50, {0, 0}, {400, 600}, {10, 10, 60, 60}, {35, 35, 35, 35},
         {10, 10}, 1},
    };
    // With room, the area is k bands wide around the start window's centre: 350 ± 50 gives
    // 300..400, centres run from 300 + 25 to 400 - 25, and there are 51 x 51 positions. Over an
    // edge, the area is shifted into the half and start moves to its middle: -10 gives 0..100 and
    // a new start of 25. Factor 0 leaves only the band itself and one position.
    for (const auto& c : cases) {
        tPoint start = c.start;
        // ComputeTargetArea may move start, so a copy is passed and compared afterwards.
        const tTargetArea area = ComputeTargetArea(start, c.w, c.h, c.factors, c.half);
        EXPECT_EQ(area.rect, c.rect) << c.name;
        EXPECT_EQ((tRect{area.minCentreX, area.minCentreY, area.maxCentreX, area.maxCentreY}), c.centres) << c.name;
        EXPECT_EQ(start, c.newStart) << c.name;
        EXPECT_EQ(area.positionCount, c.count) << c.name;
    }
}

TEST(JoinGeometry, DriverRoundTripPlacesTheSourceMap)
{
    // Driver: prepare (1,2); self-search: target area around the start; accepted at the start window.
    Matrix m(1, 2, {800, 600});
    m.Place(1, 1, 40, -7);
    tJoinSetup setup;
    ASSERT_TRUE(PrepareMatrixJoin(setup, m.list, 1, 2, {50, 50, 300, 100}, m.ExtentOf()));
    // Factor 2 around the start window {225, 275} of a 50 x 50 band gives 250 ± 50 in x and 300 ±
    // 50 in y.
    const tTargetArea area = ComputeTargetArea(setup, 2);
    EXPECT_EQ(area.rect, (tRect{200, 250, 300, 350}));
    EXPECT_EQ(area.centre(), (tPoint{250, 300}));
    // Stands for a search that ended at the start window.
    setup.resultWindow = setup.startWindow;
    // 40 + 400 + 225 - 125: the source overlaps the target by 300 pixels, level with it.
    EXPECT_EQ(PlacedSourcePosition(setup, {40, -7}), (tPoint{540, -7}));

    // A vertical join may move the source map left of the result's origin.
    EXPECT_EQ(SourcePosition({-7, 400}, {0, 300, 800, 600}, {10, 20}, 375, 25), (tPoint{-372, 695}));
}
