#include "matrix/BandDetail.h"
#include "imaging/HalftonePalette.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

// An 8-bit halftone picture whose index at (x, y) the function gives.
Bitmap Picture(int w, int h, const std::function<uint8_t(int, int)>& index)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.row(y)[x] = index(x, y);
    return b;
}

uint8_t Cube(int r, int g, int b)
{
    return static_cast<uint8_t>(36 * r + 6 * g + b);
}

const tMatchTable& IndexTest()
{
    static const tMatchTable table = MatchTable(tPixelTest { 0, false });
    return table;
}

const tMatchTable& NearTest()
{
    static const tMatchTable table = MatchTable(tPixelTest { 0, true });
    return table;
}

} // namespace

TEST(BandDetail, StructureIsTheLesserOfBothDirections)
{
    const uint8_t fill = Cube(4, 4, 3), ink = Cube(1, 1, 3);
    std::mt19937 random(3);
    // Noise of one cube step in blue only: what JPEG does to a plain fill.
    const Bitmap speckled = Picture(20, 20, [&](int, int) { return Cube(4, 4, 2 + random() % 2); });
    const struct {
        const char* name;
        Bitmap picture;
        const tMatchTable& test;
        int32_t structure;
    } cases[] = {
        { "plain", Picture(20, 20, [&](int, int) { return fill; }), IndexTest(), 0 },
        { "horizontal lines fix only one direction", Picture(20, 20, [&](int, int y) { return y % 4 ? fill : ink; }),
            IndexTest(), 0 },
        { "vertical lines", Picture(20, 20, [&](int x, int) { return x % 5 ? fill : ink; }), IndexTest(), 0 },
        // 19 x 20 changes each way on 400 pixels.
        { "checkerboard", Picture(20, 20, [&](int x, int y) { return (x + y) % 2 ? fill : ink; }), IndexTest(), 950 },
        // 7 changes in each of 15 rows, 9 in each of 16 columns.
        { "a grid of lines", Picture(20, 20, [&](int x, int y) { return x % 5 && y % 4 ? fill : ink; }), IndexTest(),
            262 },
        { "noise one step wide, by index", speckled, IndexTest(), -1 },
        { "noise one step wide, by near colours", speckled, NearTest(), 0 },
    };
    for (const auto& c : cases) {
        const int32_t structure = BandStructure(c.picture, { 0, 0, 20, 20 }, c.test);
        if (c.structure < 0)
            EXPECT_GT(structure, 300) << c.name;
        else
            EXPECT_EQ(structure, c.structure) << c.name;
    }
    // Only the rectangle counts: the lines outside it are not seen.
    const Bitmap framed = Picture(20, 20, [&](int x, int y) { return x < 10 && y < 10 ? fill : ink; });
    EXPECT_EQ(BandStructure(framed, { 0, 0, 10, 10 }, IndexTest()), 0);
}

namespace {

// A horizontal join of two 200 x 160 maps: the band 50 x 50 at (25, 55) on a plain source, the
// start window (110, 55) in a target half 100 x 160. `detail` paints a checkered patch into the source.
struct Join {
    Bitmap source;
    tJoinSetup setup;

    Join(tPoint direction, const std::function<bool(int, int)>& detail)
    {
        const bool horizontal = IsHorizontalJoin(direction);
        source = Picture(horizontal ? 200 : 160, horizontal ? 160 : 200,
            [&](int x, int y) { return detail(x, y) && (x + y) % 2 ? Cube(0, 0, 0) : Cube(4, 4, 3); });
        setup.direction = direction;
        setup.sourceMap = &source;
        setup.bandWidth = setup.bandHeight = 50;
        setup.bandLeft = horizontal ? 25 : 55;
        setup.bandTop = horizontal ? 55 : 25;
        setup.startWindow = horizontal ? tPoint { 10, 55 } : tPoint { 55, 10 };
        setup.targetHalfRect = horizontal ? tRect { 100, 0, 200, 160 } : tRect { 0, 100, 160, 200 };
    }
};

tPoint ExpectedPlace(const tJoinSetup& setup)
{
    return SourcePosition({ 0, 0 }, setup.targetHalfRect, setup.startWindow, setup.bandLeft, setup.bandTop);
}

} // namespace

TEST(BandDetail, APlainBandSlidesAlongTheEdgeOntoDetailWithItsStartWindow)
{
    // Positions across the join are rows for a horizontal join, columns for a vertical one. The
    // target area reaches (25 * 2) / 2 = 25 pixels either way, so the start window keeps 25 pixels
    // from the target half's ends: the band's first line lies in 25..85.
    const struct {
        const char* name;
        int from, to; // lines of the detail patch across the join (empty: none)
        int shift;
    } cases[] = {
        { "detail further down, beyond reach", 110, 160, 30 }, // as far as the area allows: first line 85
        { "detail above, beyond reach", 10, 40, -30 }, // first line 25
        // The patch fits wholly in the band from first line 25 to 29; 29 is nearest the usual 55.
        { "detail within reach", 30, 50, -26 },
        { "no detail at all", 0, 0, 0 },
        { "enough detail at the usual place", 60, 100, 0 },
    };
    for (const tPoint direction : { kHorizontalJoin, kVerticalJoin }) {
        const bool horizontal = IsHorizontalJoin(direction);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (horizontal ? ", horizontal" : ", vertical"));
            Join join(direction, [&](int x, int y) {
                const int along = horizontal ? x : y, across = horizontal ? y : x;
                return along < 100 && across >= c.from && across < c.to;
            });
            const tPoint placeBefore = ExpectedPlace(join.setup);
            const tBandSlide slide = SlideBandOntoDetail(join.setup, NearTest(), 2);
            EXPECT_EQ(slide.shift, c.shift);
            EXPECT_EQ((horizontal ? join.setup.bandTop : join.setup.bandLeft), 55 + c.shift);
            EXPECT_EQ((horizontal ? join.setup.bandLeft : join.setup.bandTop), 25)
                << "the distance from the edge stays";
            EXPECT_EQ(ExpectedPlace(join.setup), placeBefore) << "the expected placement stays";
            EXPECT_GE(slide.structureAfter, slide.structureBefore);
        }
    }
}

TEST(BandDetail, ABandThatDoesNotFitStaysWhereTheGeometryPutIt)
{
    Join join(kHorizontalJoin, [](int, int y) { return y > 120; });
    join.setup.bandTop = 140; // hangs over the source's lower edge
    join.setup.startWindow.y = 140;
    EXPECT_EQ(SlideBandOntoDetail(join.setup, NearTest(), 2).shift, 0);
    EXPECT_EQ(join.setup.bandTop, 140);
    EXPECT_EQ(join.setup.startWindow, (tPoint { 10, 140 }));
    join.setup.sourceMap = nullptr;
    EXPECT_EQ(SlideBandOntoDetail(join.setup, NearTest(), 2).shift, 0);
}

TEST(BandDetail, ABandThatFindsTooLittleDetailAnywhereGrowsUntilItHoldsEnough)
{
    // Checkered patches of 7 x 7 pixels, 49 changes each way: one in a band of 50 x 50 is 19 per
    // thousand, below the threshold. Two of them, 80 lines apart across the join, fit no band of 50
    // lines but one of 100: the first growth step (57 along, 100 across), whose first line may run
    // from 25 to 35 and is preferred at 30, where its centre stays and which holds both patches. A
    // band of 50 holds the lone patch from line 25 to 29 (29 is nearest to its usual line, 55).
    const struct {
        const char* name;
        bool secondPatch;
        int along, across, shift;
    } cases[] = {
        { "two patches far apart", true, 57, 100, -25 },
        { "one patch is all there is", false, 50, 50, -26 }, // too few changes to grow for: slides to it
    };
    for (const tPoint direction : { kHorizontalJoin, kVerticalJoin }) {
        const bool horizontal = IsHorizontalJoin(direction);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (horizontal ? ", horizontal" : ", vertical"));
            Join join(direction, [&](int x, int y) {
                const int along = horizontal ? x : y, across = horizontal ? y : x;
                return along >= 40 && along < 47
                    && ((across >= 30 && across < 37) || (c.secondPatch && across >= 110 && across < 117));
            });
            const tPoint placeBefore = ExpectedPlace(join.setup);
            const tBandSlide slide = SlideBandOntoDetail(join.setup, NearTest(), 2);
            const int alongFirst = horizontal ? join.setup.bandLeft : join.setup.bandTop;
            const int acrossFirst = horizontal ? join.setup.bandTop : join.setup.bandLeft;
            const int alongExtent = horizontal ? join.setup.bandWidth : join.setup.bandHeight;
            const int acrossExtent = horizontal ? join.setup.bandHeight : join.setup.bandWidth;
            EXPECT_EQ(alongExtent, c.along);
            EXPECT_EQ(acrossExtent, c.across);
            EXPECT_EQ(slide.grownAlong, c.along - 50);
            EXPECT_EQ(slide.grownAcross, c.across - 50);
            EXPECT_EQ(slide.shift, c.shift);
            EXPECT_EQ(acrossFirst, 55 + c.shift);
            EXPECT_EQ(alongFirst, (100 - c.along) / 2) << "the centre along the join stays";
            EXPECT_LE(acrossFirst, 30);
            EXPECT_GE(acrossFirst + acrossExtent, c.secondPatch ? 117 : 37) << "every patch lies in the band";
            EXPECT_EQ(ExpectedPlace(join.setup), placeBefore) << "the expected placement stays";
        }
    }
}
