/*
 * Runs captures against ScriptedGlobe and ScriptedHost, whose ground is painted with the number of
 * the result pixel each point should land on. A result pixel holding its own coordinates proves
 * its tile was placed right, and white marks pixels never drawn. Capture fixes centre, altitude
 * and view, and lays out the numbering from the same plan figures. The tests cover full grids,
 * streaming waits, a break before a grab and the globe closing mid-scan.
 */
#include "earth/CaptureRun.h"
#include "earth/ScriptedGlobe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kW = 497, kH = 510;
constexpr double kLat = 47.3, kLon = 8.5, kAltitude = 5000;

// Paints every ground point with the number of the result pixel it belongs to (12 bits of x, 12 of
// y), so that a result pixel holding its own number shows the tile placed to the pixel.
struct ResultNumbering {
    tCaptureLayout layout;
    // Ground degrees per view pixel at the map altitude.
    double mapDegreesPerPixel = kAltitude * ScriptedGlobe::kDegreesPerRangePerPixel;

    void Where(double lat, double lon, double& x, double& y) const
    {
        // Degree offsets become view pixels from the view's middle, then are scaled to result
        // pixels and shifted by the origin. y grows southward, hence kLat - lat.
        x = ((lon - kLon) / mapDegreesPerPixel + kW / 2.0) * layout.scale - layout.originX;
        y = ((kLat - lat) / mapDegreesPerPixel + kH / 2.0) * layout.scale - layout.originY;
    }
    Colour operator()(double lat, double lon) const
    {
        double x, y;
        Where(lat, lon, x, y);
        // Each coordinate wraps to 12 bits, spread over the channels. Red is x's low 8 bits, green
        // x's high 4 with y's low 4, blue y's high 8: x 300, y 20 gives 44, 65, 1.
        const int i = static_cast<int>(std::floor(x)) & 4095, j = static_cast<int>(std::floor(y)) & 4095;
        return MakeColour(i & 255, (i >> 8) | (j & 15) << 4, j >> 4);
    }
    static bool Holds(Colour c, int i, int j) { return c == MakeColour(i & 255, (i >> 8) | (j & 15) << 4, j >> 4); }
};

struct Capture {
    ScriptedGlobe globe{kW, kH};
    ResultNumbering numbering;
    // The lambda reads numbering through this, so the layout set in the constructor is the one
    // painted.
    ScriptedHost host{globe, [this](double lat, double lon) { return numbering(lat, lon); }};
    tCaptureRequest request;

    Capture(int rows, int cols)
    {
        request.centreLat = kLat;
        request.centreLon = kLon;
        request.mapAltitude = kAltitude;
        request.rows = rows;
        request.cols = cols;
        request.viewWidth = kW;
        request.viewHeight = kH;
        request.move.pauseAfterMove = 2000;
        numbering.layout = LayoutCapture(PlanTiles(kW, kH, rows, cols, 10, kAltitude), kAltitude);
    }
};

// Counts result pixels that hold their own number and those that hold another (a tile off its place).
void CountPlacement(const Bitmap& result, long& own, long& wrong)
{
    own = wrong = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const Colour c = result.pixelColour(x, y);
            if (ResultNumbering::Holds(c, x, y))
                ++own;
            else if (c != MakeColour(255, 255, 255))
                ++wrong;
        }
}

} // namespace

TEST(CaptureRun, TilesMeetExactlyAndTheNineRecordsAreTrue)
{
    struct Row {
        int rows, cols;
    };
    for (const Row row : {Row{3, 3}, Row{1, 4}, Row{4, 1}, Row{1, 1}, Row{2, 5}}) {
        SCOPED_TRACE(std::to_string(row.rows) + " x " + std::to_string(row.cols));
        Capture capture(row.rows, row.cols);
        const tCaptureOutcome out = RunCapture(capture.globe, capture.host, capture.request);
        ASSERT_EQ(out.end, tScanEnd::Complete);
        EXPECT_EQ(capture.host.grabs, row.rows * row.cols);
        // Every tile waits 1000 ms before its move, the pause after it and 1000 ms either side of its
        // grab; the map view 1000 ms.
        EXPECT_EQ(capture.host.waitedMs, row.rows * row.cols * (3000 + 2000) + 1000);
        // The first camera is the map view's, so it is skipped.
        for (const tCameraInfo& camera : std::vector(capture.globe.setCameras.begin() + 1, capture.globe.setCameras.end())) {
            EXPECT_EQ(camera.range, out.layout.eyeAltitude);
            EXPECT_EQ(camera.tilt, 0);
        }

        long own, wrong;
        CountPlacement(out.result, own, wrong);
        EXPECT_EQ(wrong, 0);
        // The tiles leave at most a few columns and rows at the far edges (rounding of the plan).
        EXPECT_GT(own, static_cast<long>(out.result.width() - 8) * (out.result.height() - 8));

        ASSERT_TRUE(out.records.available);
        for (int k = 1; k <= 9; ++k) {
            const tCalibPoint& p = out.records.points[static_cast<std::size_t>(k)];
            EXPECT_EQ(p.status, kCalibSet) << k;
            double x, y;
            // Each record's coordinates, mapped through the numbering, must land on its own pixel.
            capture.numbering.Where(p.latitude, p.longitude, x, y);
            EXPECT_NEAR(x, p.pixelX, 1e-6) << k;
            EXPECT_NEAR(y, p.pixelY, 1e-6) << k;
        }
        EXPECT_EQ(out.records.points[4].pixelX, out.result.width());
        EXPECT_EQ(out.records.points[9].pixelY, out.result.height() / 2);
    }
}

TEST(CaptureRun, StreamingStuckBelowAHundredWaitsForItsBreak)
{
    Capture capture(1, 1);
    // Progress stuck below 100 is ended only by the host's break on the sixth poll, and the tile
    // is still grabbed. Reaching 100 ends polling after four calls.
    capture.globe.streaming = {40, 97};
    capture.host.streamingBreakAfter = 6;
    const tCaptureOutcome out = RunCapture(capture.globe, capture.host, capture.request);
    EXPECT_EQ(out.end, tScanEnd::Complete);
    EXPECT_EQ(capture.host.streamingCalls, 6);
    EXPECT_EQ(capture.host.grabs, 1);

    Capture streamed(1, 1);
    streamed.globe.streaming = {10, 60, 99, 100};
    RunCapture(streamed.globe, streamed.host, streamed.request);
    EXPECT_EQ(streamed.host.streamingCalls, 4);
}

TEST(CaptureRun, BreakWhileMovingToATileKeepsWhatCameBefore)
{
    Capture capture(3, 3);
    // A break before row 2, column 3 leaves five tiles taken in row order, and only their records
    // are set.
    capture.host.breakBeforeGrab = {2, 3};
    const tCaptureOutcome out = RunCapture(capture.globe, capture.host, capture.request);
    EXPECT_EQ(out.end, tScanEnd::Broken);
    EXPECT_EQ(capture.host.grabs, 5);
    for (int k = 1; k <= 9; ++k) {
        const bool measured = k == 1 || k == 2 || k == 5 || k == 7 || k == 9;
        EXPECT_EQ(out.records.points[static_cast<std::size_t>(k)].status, measured ? kCalibSet : kCalibNotSet) << k;
    }
    const Bitmap& r = out.result;
    // The points checked are centres from the 3 by 3 layout. (1137, 711) lies only in the skipped
    // tile, so it stays white.
    EXPECT_TRUE(ResultNumbering::Holds(r.pixelColour(692, 711), 692, 711));  // tile (2, 2)
    EXPECT_EQ(r.pixelColour(1137, 711), MakeColour(255, 255, 255));            // only in tile (2, 3)
    EXPECT_TRUE(ResultNumbering::Holds(r.pixelColour(1137, 255), 1137, 255)); // tile (1, 3)
}

TEST(CaptureRun, GlobeClosingMidScanKeepsTheTilesDrawn)
{
    Capture capture(2, 2);
    capture.globe.closesAfterMoves = 3; // the map view and two tiles
    // Prepares plan, layout, map camera, tile focus and result by hand, so ScanTiles runs alone
    // and its partial output survives the throw.
    tCaptureOutcome out;
    out.plan = PlanTiles(kW, kH, 2, 2, 10, kAltitude);
    out.layout = LayoutCapture(out.plan, kAltitude);
    capture.globe.SetCamera(CameraAt(capture.globe, kLat, kLon, kAltitude), 1);
    MeasureTileFocus(capture.globe, out.plan, out.layout);
    out.result = NewCaptureResult(out.layout, tPixelFormat::pf24bit);
    EXPECT_THROW(ScanTiles(capture.globe, capture.host, out.plan, out.layout, {}, out.result, out.records),
                 KorvathError);
    // Two of four tiles cover over a third of the result.
    EXPECT_EQ(capture.host.grabs, 2);
    EXPECT_EQ(out.records.points[1].status, kCalibSet);
    EXPECT_EQ(out.records.points[3].status, kCalibNotSet);
    long own, wrong;
    CountPlacement(out.result, own, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(own, out.result.width() * out.result.height() / 3);
}
