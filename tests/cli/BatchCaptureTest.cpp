#include "cli/BatchCapture.h"
#include "cli/CaptureArguments.h"
#include "earth/CaptureCheck.h"
#include "earth/CaptureRun.h"
#include "earth/GlobeEngine.h"
#include "earth/GlobeFlight.h"
#include "earth/HeadlessGlobe.h"
#include "earth/MapSources.h"
#include "imaging/ImageFiles.h"

#include "GdalTools.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <cstring>
#include <sstream>

namespace {

// A georeferenced picture whose every pixel names itself: red and green the low bytes of its column
// and row, blue their high bits. 0.0015 degrees of longitude by 0.001 of latitude per pixel, so that
// the capture below takes one to two picture pixels per result pixel and shows each as it is.
constexpr double kWest = 7.6, kNorth = 46.9, kStepLon = 0.0015, kStepLat = 0.001;
constexpr int kCols = 1067, kRows = 1200;
constexpr double kLat = 46.3, kLon = 8.4, kAltitude = 163000;

Colour Code(int col, int row) { return MakeColour(col & 255, row & 255, (col >> 8) | (row >> 8) << 4); }
void Decode(Colour c, int& col, int& row)
{
    col = RedOf(c) | (BlueOf(c) & 15) << 8;
    row = GreenOf(c) | (BlueOf(c) >> 4) << 8;
}

class BatchCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bitmap picture(kCols, kRows, tPixelFormat::pf24bit);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x)
                picture.setPixelColour(x, y, Code(x, y));
        source = folder.File("alps.png");
        SaveMapImage(source, picture, tGraphicFormat::Png, tPixelFormat::pf24bit, 1);
        std::ostringstream world;
        world.precision(12);
        world << kStepLon << "\n0\n0\n" << -kStepLat << "\n" << kWest + kStepLon / 2 << "\n" << kNorth - kStepLat / 2 << "\n";
        folder.Write("alps.pgw", world.str());
    }

    int Run(std::vector<std::string> args)
    {
        const tParsedCaptureArguments parsed = ParseCaptureArguments(args);
        EXPECT_TRUE(parsed.arguments) << parsed.error;
        return parsed.arguments ? RunBatchCapture(*parsed.arguments, messages) : -1;
    }

    TempFolder folder;
    std::string source;
    std::ostringstream messages;
};

// Mercator metres of a longitude and a latitude: on the sphere (EPSG:3857), as GDAL reads the world
// file's .prj, or on the WGS 84 ellipsoid, as it reads the OziExplorer map's "Mercator".
double MercatorX(double lon) { return 6378137.0 * lon * M_PI / 180; }
double MercatorY(double lat, bool ellipsoid = false)
{
    const double phi = lat * M_PI / 180, e = ellipsoid ? 0.0818191908426 : 0;
    return 6378137.0 * std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - e * std::sin(phi)) / (1 + e * std::sin(phi)), e / 2));
}

} // namespace

TEST_F(BatchCaptureTest, ThreeByThreeOfAGeoreferencedPictureIsThePictureCalibrated)
{
    // The capture as the command runs it, with the records at hand.
    const auto map = OpenMapSource(tGlobeSourceKind::GeoImage, source);
    tCaptureRequest request;
    request.centreLat = kLat;
    request.centreLon = kLon;
    request.mapAltitude = kAltitude;
    request.rows = request.cols = 3;
    request.viewWidth = request.viewHeight = 240;
    request.move.pauseAfterMove = 0;
    request.move.flightSpeed = kJumpSpeed;
    tCameraInfo start;
    start.range = 1e6;
    auto engine = std::make_shared<GlobeEngine>(map, start, 240, 240);
    HeadlessGlobe globe(engine);
    HeadlessCaptureHost host(*engine, 0.0);
    const tCaptureOutcome out = RunCapture(globe, host, request);
    ASSERT_EQ(out.end, tScanEnd::Complete);
    const Bitmap& result = out.result;

    // The result is the picture resampled to the capture's extent: no tile off by a pixel.
    const Bitmap direct = RenderCaptureExtent(map, kLat, kLon, kAltitude, out.plan, out.layout);
    const tSeamReport seams = CompareWithDirectRender(result, direct, out.plan, out.layout);
    EXPECT_EQ(seams.maxOffset, 0);
    EXPECT_LE(seams.differingShare, 0.001);

    // Each record reads the picture's own coordinates where it lies, within a result pixel.
    const auto& p = out.records.points;
    ASSERT_TRUE(out.records.available);
    const double lonPerPixel = (p[2].longitude - p[1].longitude) / result.width();
    const double latPerPixel = (p[1].latitude - p[3].latitude) / result.height();
    for (int k = 1; k <= 9; ++k) {
        const tCalibPoint& point = p[static_cast<std::size_t>(k)];
        ASSERT_EQ(point.status, kCalibSet) << k;
        // The nearest pixel a tile drew (the rounding of the plan leaves a few columns and rows at the
        // far edges to the white ground, which no code of the picture is).
        int x = std::min(point.pixelX, result.width() - 1), y = std::min(point.pixelY, result.height() - 1);
        for (int step = 0; step < 12 && result.pixelColour(x, y) == MakeColour(255, 255, 255); ++step) {
            x -= point.pixelX > result.width() / 2;
            y -= point.pixelY > result.height() / 2;
        }
        int col = 0, row = 0;
        Decode(result.pixelColour(x, y), col, row);
        const double trueLon = kWest + (col + 0.5) * kStepLon, trueLat = kNorth - (row + 0.5) * kStepLat;
        // The record's coordinates carried to the centre of the pixel read.
        const double lon = point.longitude + (x + 0.5 - point.pixelX) * lonPerPixel;
        const double lat = point.latitude - (y + 0.5 - point.pixelY) * latPerPixel;
        EXPECT_LT(std::fabs(lon - trueLon) / lonPerPixel, 1.0) << "record " << k;
        EXPECT_LT(std::fabs(lat - trueLat) / latPerPixel, 1.0) << "record " << k;
    }

    // The command writes the same result with its calibration files, which GDAL places at the
    // records' corners.
    std::filesystem::create_directory(folder.File("out"));
    const std::string output = folder.File("out/alps-capture.png");
    ASSERT_EQ(Run({"--source", source, "--center", "46.3,8.4", "--altitude", "163000", "--rows", "3", "--cols", "3",
                   "--view", "240x240", "-o", output, "--calibration", "map,world"}),
              kCaptureDone)
        << messages.str();
    EXPECT_NE(messages.str().find("tile 3,3 of 3 x 3"), std::string::npos) << messages.str();
    std::unique_ptr<Bitmap> written;
    LoadMapImage(output, written, false);
    ASSERT_EQ(written->width(), result.width());
    ASSERT_EQ(written->height(), result.height());
    long same = 0;
    for (int y = 0; y < result.height(); ++y)
        same += std::memcmp(written->row(y), result.row(y), static_cast<std::size_t>(result.width()) * 3) == 0;
    EXPECT_EQ(same, result.height());

    if (!HaveGdalInfo())
        GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed";
    const double xPixel = MercatorX(lonPerPixel) , yPixel = MercatorY(p[1].latitude) - MercatorY(p[1].latitude - latPerPixel);
    for (const char* file : {"out/alps-capture.png", "out/alps-capture.map"}) {
        const std::vector<double> corners = JsonNumbers(GdalInfo(folder.File(file)), "cornerCoordinates");
        ASSERT_EQ(corners.size(), 10u) << file;
        // Upper left, then lower right (the third pair).
        EXPECT_NEAR(corners[0], MercatorX(p[1].longitude), xPixel) << file;
        const bool ellipsoid = std::string(file).ends_with(".map");
        EXPECT_NEAR(corners[1], MercatorY(p[1].latitude, ellipsoid), yPixel) << file;
        EXPECT_NEAR(corners[4], MercatorX(p[4].longitude), xPixel) << file;
        EXPECT_NEAR(corners[5], MercatorY(p[4].latitude, ellipsoid), yPixel) << file;
    }
}

TEST_F(BatchCaptureTest, BadArgumentsAndSourcesAreRefusedBeforeTheCapture)
{
    struct Row {
        std::vector<std::string> args;
        const char* says;
    };
    const std::string out = folder.File("x.png");
    const Row rows[] = {
        {{"--center", "46.3,8.4", "--altitude", "0", "--rows", "3", "--cols", "3", "-o", out}, "--altitude"},
        {{"--center", "46.3,8.4", "--altitude", "-5", "--rows", "3", "--cols", "3", "-o", out}, "--altitude"},
        {{"--center", "46.3,8.4", "--altitude", "5000", "--rows", "0", "--cols", "3", "-o", out}, "--rows"},
        {{"--center", "46.3,8.4", "--altitude", "5000", "--rows", "3", "--cols", "1000", "-o", out}, "--cols"},
        {{"--center", "95,8.4", "--altitude", "5000", "--rows", "3", "--cols", "3", "-o", out}, "--center"},
        {{"--center", "46.3,8.4", "--altitude", "5000", "--rows", "3", "--cols", "3", "-o", folder.File("x.gif")}, ".gif"},
        {{"--center", "46.3,8.4", "--altitude", "5000", "--rows", "3", "--cols", "3", "-o", out, "--calibration", "kml"}, "kml"},
    };
    for (const Row& row : rows) {
        const tParsedCaptureArguments parsed = ParseCaptureArguments(row.args);
        EXPECT_FALSE(parsed.arguments) << row.says;
        EXPECT_NE(parsed.error.find(row.says), std::string::npos) << parsed.error;
    }

    // An unreadable source, and a plan past the map limit: refused with exit status 2, nothing written.
    EXPECT_EQ(Run({"--source", folder.File("none.tif"), "--center", "46.3,8.4", "--altitude", "5000", "--rows", "2", "--cols",
                   "2", "-o", out}),
              kCaptureBadInput);
    EXPECT_NE(messages.str().find("none.tif"), std::string::npos) << messages.str();
    messages.str("");
    EXPECT_EQ(Run({"--center", "46.3,8.4", "--altitude", "5000000", "--rows", "80", "--cols", "80", "-o", out}),
              kCaptureBadInput);
    EXPECT_NE(messages.str().find("1,000,000,000"), std::string::npos) << messages.str();
    EXPECT_FALSE(std::filesystem::exists(out));
}
