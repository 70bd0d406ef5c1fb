/*
 * Tests capture planning with a 497 by 510 view and 10 percent overlap, so each figure can be
 * traced by hand. PlanTiles splits the view into overlapping tiles and derives a tile altitude.
 * LayoutCapture rounds that to an eye altitude, a scale and each tile's place in the result.
 * Smaller helpers cover size limits, confirmation, calibration sites, altitude steps, naming and
 * window sizes.
 */
#include "earth/CaptureLayout.h"
#include "earth/CapturePlan.h"
#include "earth/CaptureWindowSize.h"
#include "earth/EyeAltitude.h"
#include "earth/ScanSetup.h"
#include "platform/KorvathError.h"

#include <gtest/gtest.h>

namespace {

// Tiles are stored row by row, so the first row's tile i is index i and the first column's is i *
// cols.
std::vector<int> Column(const tCapturePlan& plan, bool x)
{
    std::vector<int> out;
    for (int i = 0; i < (x ? plan.cols : plan.rows); ++i) {
        const tCaptureTile& t = plan.tiles[static_cast<std::size_t>(x ? i : i * plan.cols)];
        out.push_back(x ? t.viewX : t.viewY);
    }
    return out;
}

} // namespace

TEST(CapturePlan, ThreeByThreeOfTheMediumView)
{
    // Three tiles at 10 percent overlap span 2.8 tiles: 497/2.8 = 177 and 510/2.8 = 182. Each
    // steps 90 percent of that (159, 163) and centres at half its size (88, 91).
    const tCapturePlan plan = PlanTiles(497, 510, 3, 3, 10, 5000);
    EXPECT_EQ(plan.tileWidthPx, 177);
    EXPECT_EQ(plan.tileHeightPx, 182);
    EXPECT_EQ(plan.tileStepX, 159);
    EXPECT_EQ(plan.tileStepY, 163);
    EXPECT_EQ(Column(plan, true), (std::vector<int>{88, 247, 406}));
    EXPECT_EQ(Column(plan, false), (std::vector<int>{91, 254, 417}));
    // The width would give 177/497*5000 = 1781 m; the height gives 1784.3 m.
    EXPECT_DOUBLE_EQ(plan.tileAltitude, 182.0 / 510 * 5000); // the height decides
    EXPECT_EQ(plan.tiles.front().lat, -200);
    EXPECT_EQ(plan.tiles.front().lon, -100);
    const tPlannedSize size = PlannedResultSize(497, 510, 3, 3, 10);
    EXPECT_EQ(size.width, 1391);
    EXPECT_EQ(size.height, 1428);

    // The eye altitude rounds to 1784 m, so the scale is 5000/1784 = 2.8027. The planned 497*2.8 =
    // 1391.6 becomes a 1392 by 1429 result.
    const tCaptureLayout layout = LayoutCapture(plan, 5000);
    EXPECT_EQ(layout.eyeAltitude, 1784);
    EXPECT_NEAR(layout.scale, 2.8027, 5e-5);
    EXPECT_EQ(layout.resultWidth, 1392);
    EXPECT_EQ(layout.resultHeight, 1429);
    // For the first tile, 246 and 255 are its left -2 and top 0 plus half the view, 248.5 and 255,
    // rounded down.
    const int xs[] = {246, 692, 1137}, ys[] = {255, 711, 1168};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const tTilePlacement& t = layout.tiles[static_cast<std::size_t>(r * 3 + c)];
            EXPECT_EQ(t.resultX, xs[c]);
            EXPECT_EQ(t.resultY, ys[r]);
        }
    EXPECT_EQ(layout.tiles[0].left, -2); // its left column clipped
    EXPECT_EQ(layout.tiles[0].top, 0);
    // The camera looks where the grab's pixels fall on whole result pixels: within a result pixel
    // of the tile's centre.
    EXPECT_NEAR(layout.tiles[0].focusX, 88, 1 / layout.scale);
    EXPECT_DOUBLE_EQ(layout.tiles[0].focusX * layout.scale, -2 + 248.5);
}

TEST(CapturePlan, SingleImagesAndStrips)
{
    // A single tile keeps the whole view and the unrounded altitude, so the scale is exactly 1.
    const tCapturePlan one = PlanTiles(497, 510, 1, 1, 10, 5000.6);
    ASSERT_EQ(one.tiles.size(), 1u);
    EXPECT_EQ(one.tiles[0].viewX, 248);
    EXPECT_EQ(one.tiles[0].viewY, 255);
    EXPECT_DOUBLE_EQ(one.tileAltitude, 5000.6);
    const tCaptureLayout single = LayoutCapture(one, 5000.6);
    EXPECT_EQ(single.eyeAltitude, 5000.6);
    EXPECT_EQ(single.scale, 1.0);
    EXPECT_EQ(single.resultWidth, 497);
    EXPECT_EQ(single.resultHeight, 510);
    EXPECT_EQ(single.tiles[0].left, 0);
    EXPECT_EQ(single.tiles[0].top, 0);

    // A strip keeps its tiles' resolution along it and one view across it, every tile in the band.
    struct Row {
        int rows, cols;
    };
    for (const Row row : {Row{1, 4}, Row{4, 1}}) {
        SCOPED_TRACE(std::to_string(row.rows) + " x " + std::to_string(row.cols));
        // across swaps every check between a 1 by 4 and a 4 by 1 strip. Along the strip, sizes may
        // miss the plan by up to 20 pixels.
        const tCapturePlan strip = PlanTiles(497, 510, row.rows, row.cols, 10, 5000);
        const bool across = row.rows == 1;
        const tPlannedSize planned = PlannedResultSize(497, 510, row.rows, row.cols, 10);
        EXPECT_DOUBLE_EQ(strip.tileAltitude, across ? 5000.0 * strip.tileWidthPx / 497 : 5000.0 * strip.tileHeightPx / 510);
        const tCaptureLayout layout = LayoutCapture(strip, 5000);
        ASSERT_EQ(layout.tiles.size(), 4u);
        EXPECT_EQ(across ? layout.resultHeight : layout.resultWidth, across ? 510 : 497);
        EXPECT_NEAR(across ? layout.resultWidth : layout.resultHeight, across ? planned.width : planned.height, 20);
        for (const tTilePlacement& t : layout.tiles)
            EXPECT_EQ(across ? t.top : t.left, 0);
        EXPECT_LE(across ? layout.tiles[0].left : layout.tiles[0].top, 0);
        EXPECT_GT(across ? layout.tiles[3].left + 497 : layout.tiles[3].top + 510, across ? layout.resultWidth - 20 : layout.resultHeight - 20);
    }
}

TEST(CapturePlan, BadPlansAreRefusedWithTheirFigures)
{
    struct Row {
        const char* name;
        int rows, cols, overlap;
        double altitude;
    };
    // Each row breaks one bound: rows or columns outside 1 to 999, an altitude of zero or below,
    // or an overlap of 95.
    const Row rows[] = {
        {"no rows", 0, 3, 10, 5000},    {"1000 columns", 3, 1000, 10, 5000}, {"negative columns", 3, -1, 10, 5000},
        {"zero altitude", 3, 3, 10, 0}, {"negative altitude", 3, 3, 10, -5}, {"overlap 95", 3, 3, 95, 5000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(PlanTiles(497, 510, row.rows, row.cols, row.overlap, row.altitude), KorvathError);
    }
    // 999 tiles at 10 percent overlap span 899.2 tiles: 1009 pixels leave 1.12 per tile, 497 only
    // 0.55.
    EXPECT_NO_THROW(PlanTiles(1009, 1022, 999, 999, 10, 5000));
    EXPECT_THROW(PlanTiles(497, 510, 999, 999, 10, 5000), KorvathError); // less than a pixel per tile
    // 999 x 999 tiles of a view seen from 100 m would be flown below a metre.
    EXPECT_THROW(LayoutCapture(PlanTiles(1009, 1022, 999, 999, 10, 100), 100), KorvathError);

    try {
        // 40000 by 25000 is exactly 10^9 pixels and passes. One row more throws, with the size as
        // its first argument.
        CheckCaptureSize(40000, 25001, tPixelFormat::pf8bit, 0);
        FAIL() << "no error";
    } catch (const KorvathError& e) {
        EXPECT_EQ(e.args().at(0), "40000 x 25001");
    }
    // At 3 bytes a pixel, 1392 by 1429 needs 5,967,504 bytes, above 5 MiB and below 7 MiB. A last
    // argument of 0 lets the billion-pixel image through.
    EXPECT_THROW(CheckCaptureSize(1392, 1429, tPixelFormat::pf24bit, 5u << 20), KorvathError);
    EXPECT_NO_THROW(CheckCaptureSize(1392, 1429, tPixelFormat::pf24bit, 7u << 20));
    EXPECT_NO_THROW(CheckCaptureSize(40000, 25000, tPixelFormat::pf8bit, 0));
}

TEST(CapturePlan, CriticalSizeIsAskedOnce)
{
    const std::int64_t pixels = PlannedResultSize(497, 510, 3, 3, 10).pixels();
    // Once already asked (true), even four times the size is not asked again.
    EXPECT_TRUE(NeedsCriticalConfirmation(pixels, 1, false));
    EXPECT_FALSE(NeedsCriticalConfirmation(pixels * 4, 1, true));
    EXPECT_FALSE(NeedsCriticalConfirmation(pixels, 10, false));
}

TEST(CapturePlan, CalibrationRecordsAreMeasuredInTheirTiles)
{
    // sites is indexed from 0 for records 1 to 9, and row*10+col packs a 1-based tile row and
    // column. Record 9 sits at the centre, 1000/2 and 800/2.
    const auto sites = CalibrationSites(1000, 800, 2, 2);
    EXPECT_EQ(sites[1].row * 10 + sites[1].col, 12); // record 2
    EXPECT_EQ(sites[4].row * 10 + sites[4].col, 12); // record 5
    EXPECT_EQ(sites[8].row * 10 + sites[8].col, 22); // record 9
    EXPECT_EQ(sites[8].pixelX, 500);
    EXPECT_EQ(sites[8].pixelY, 400);
    const auto three = CalibrationSites(1392, 1429, 3, 3);
    EXPECT_EQ(three[5].row * 10 + three[5].col, 32); // record 6: bottom middle
    EXPECT_EQ(three[7].pixelY, 714);                 // record 8: 1429 div 2
}

TEST(EyeAltitude, StepButtonsKeysAndUnits)
{
    struct Row {
        int shown, step;
        std::optional<int> next;
    };
    const Row rows[] = {
        {5730, 1000, 7000}, {150, -100, 100}, {100, -100, std::nullopt}, {5730, -1000, 5000},
        {40, 100, 100},     {1049, 100, 1100}, {1050, -100, 1000},         {0, 100, 100},
    };
    // The rows fit adding the step and rounding to the nearest multiple of it, halves up.
    // 5730+1000 = 6730 gives 7000, and 1050-100 = 950 gives 1000. A result of 0 gives none.
    for (const Row& row : rows)
        EXPECT_EQ(SteppedAltitude(row.shown, row.step), row.next) << row.shown << " " << row.step;

    // Page keys scale by 1.5 and arrows by 1.1, dropping the fraction on the way down (1000/1.5 =
    // 666). Down from 1 gives 10.
    EXPECT_EQ(AltitudeAfterKey(1000, tAltitudeKey::PageUp), 1500);
    EXPECT_EQ(AltitudeAfterKey(1000, tAltitudeKey::PageDown), 666);
    EXPECT_EQ(AltitudeAfterKey(1000, tAltitudeKey::Up), 1100);
    EXPECT_EQ(AltitudeAfterKey(1000, tAltitudeKey::Down), 909);
    EXPECT_EQ(AltitudeAfterKey(1, tAltitudeKey::Down), 10);

    // false shows feet: 1000/0.3048 = 3280.8 rounds to 3281. true keeps metres.
    EXPECT_EQ(AltitudeInDisplayUnits(1000, false), 3281);
    EXPECT_NEAR(DisplayUnitsToMetres(3281, false), 1000, 0.1);
    EXPECT_EQ(AltitudeInDisplayUnits(1784.4, true), 1784);
}

TEST(ScanSetup, NameSizesAndWindow)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 26 and 12.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 3;
    t.tm_hour = 7;
    t.tm_min = 4;
    EXPECT_EQ(CaptureMapName(t), "GE2612030704");

    const std::uint64_t n = 1391ull * 1428;
    // 1391*1428 = 1,986,348 pixels. 3n bytes over 2^20 is 5.68, shown as 5.7 MB, or 5,7 when given
    // '.'.
    EXPECT_EQ(CaptureByteCount(n, 0), n);
    EXPECT_EQ(CaptureByteCount(n, 1), 2 * n);
    EXPECT_EQ(CaptureByteCount(n, 7), 3 * n);
    EXPECT_EQ(GroupedNumber(3 * n), "5,959,044");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(MegabytesText(3 * n), "5.7 MB");
    EXPECT_EQ(MegabytesText(3 * n, '.'), "5,7 MB");

    // Size 2 on a 1024 by 768 screen is cut to the screen's width and height.
    const tCaptureWindowSize small = CaptureWindowSize(0, 1920, 1080);
    EXPECT_FALSE(small.viewFollowsWindow);
    EXPECT_EQ(small.viewWidth, 256);
    const tCaptureWindowSize medium = CaptureWindowSize(1, 1920, 1080);
    EXPECT_EQ(medium.viewWidth, 497);
    EXPECT_EQ(medium.viewHeight, 510);
    const tCaptureWindowSize large = CaptureWindowSize(2, 1920, 1080);
    EXPECT_EQ(large.clientWidth, 1201);
    EXPECT_EQ(large.clientHeight, 1022);
    const tCaptureWindowSize capped = CaptureWindowSize(2, 1024, 768);
    EXPECT_EQ(capped.clientWidth, 1024);
    EXPECT_EQ(capped.viewHeight, 768);
}
