#include "earth/forms/StandInGlobe.h"

#include "TempFolder.h"
#include "earth/GeoTiffTags.h"
#include "earth/GlobeEngine.h"
#include "earth/MapSource.h"
#include "earth/forms/GlobeRenderWidget.h"
#include "earth/forms/TGEPanel.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/WindowSearch.h"
#include "platform/KorvathError.h"
#include "imaging/ImageFiles.h"
#include "imaging/TiffFile.h"
#include "platform/forms/ScriptedUiService.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A 40 x 30 geographic GeoTIFF from 10° E, 50° N, 0.01° a pixel, every pixel its own colour.
constexpr double kWest = 10.0, kNorth = 50.0, kStep = 0.01;
constexpr int kImageWidth = 40, kImageHeight = 30;

// Red and green alone tell every pixel apart and stay below 256: x = 39 gives red 237 and y = 29
// gives green 237.
Colour ImageColour(int x, int y) { return MakeColour(6 * x + 3, 8 * y + 5, (x * 7 + y * 13) % 256); }

// The origin is the north-west corner and rows run south, so the image spans 50° to 49.70° N and
// 10° to 10.40° E.
std::string WriteTestGeoTiff(const TempFolder& folder)
{
    const std::string path = folder.File("known.tif");
    tGeoreference g;
    g.coordinates = tGeoCoordinates::Geographic;
    g.originX = kWest;
    g.originY = kNorth;
    g.pixelWidth = g.pixelHeight = kStep;
    // The callback fills one row at a time in blue, green, red byte order, three bytes per column.
    WriteGeoTiff(path, kImageWidth, kImageHeight, g, [](int y, std::uint8_t* bgr) {
        for (int x = 0; x < kImageWidth; ++x) {
            const Colour c = ImageColour(x, y);
            bgr[3 * x] = static_cast<std::uint8_t>(BlueOf(c));
            bgr[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(c));
            bgr[3 * x + 2] = static_cast<std::uint8_t>(RedOf(c));
        }
    });
    return path;
}

// Polls as a capture does: sleeping, processing no events.
int WaitBlockingForStream(GlobeApplication& globe)
{
    // Gives back the last percentage read, which is below 100 only if the 20 s run out; because no
    // events are processed, reaching 100 shows that streaming advances without the Qt event loop.
    const auto start = std::chrono::steady_clock::now();
    int progress = 0;
    while ((progress = globe.StreamingProgressPercentage()) < 100 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return progress;
}

// Deletes the globe window even when an ASSERT leaves the test early; it is declared after the
// folder, so it runs before the temporary folder is removed.
struct GlobeCleanup {
    ~GlobeCleanup() { delete GlobeWindow(); }
};

} // namespace

// A panel links to the stand-in globe, embeds its view, flies the camera while the caller blocks,
// and grabs exactly the pixels of the known image under each view pixel.
TEST(StandInGlobe, PanelFliesWaitsAndGrabsTheKnownImage)
{
    TempFolder folder;
    GlobeCleanup cleanup;
    const std::string image = WriteTestGeoTiff(folder);
    auto connector = std::make_shared<StandInGlobeConnector>(folder.File("korvath.ini"));

    QWidget host;
    auto* panel = new TGEPanel(connector, &host);
    panel->resize(320, 240);
    host.show();
    panel->StartLink();
    // Processes events while waiting up to 15 s for the link to settle either way.
    QTRY_VERIFY_WITH_TIMEOUT(panel->ready() || panel->failed(), 15000);
    ASSERT_TRUE(panel->ready());
    ASSERT_TRUE(GlobeWindow()->ChooseSource(tGlobeSourceKind::GeoImage, image)) << GlobeWindow()->messageText().toStdString();
    // A link of the test's own to the same globe, which outlives the panel's.
    const std::shared_ptr<GlobeApplication> link = connector->Connect();
    // The reference stays valid as long as `link` holds the globe, including after the panel is
    // deleted below.
    GlobeApplication& globe = *link;
    EXPECT_EQ(globe.GetRenderHwnd(), panel->renderWindow());
    EXPECT_EQ(WidgetOfHandle(panel->renderWindow())->parentWidget(), panel);

    tCameraInfo camera = panel->GetCamera();
    // 49.76° N, 10.05° E lies 24 rows south of the top edge and 5 columns east of the west edge,
    // so at 20 km range both image and outside fill the view.
    camera.focusPointLatitude = 49.76; // near the image's south-west corner, so outside shows too
    camera.focusPointLongitude = 10.05;
    camera.range = 20'000;
    panel->SetCamera(camera);
    // Streaming restarts at 0 right after a camera change; it is not already complete.
    EXPECT_EQ(globe.StreamingProgressPercentage(), 0);
    ASSERT_EQ(WaitBlockingForStream(globe), 100);
    EXPECT_NEAR(panel->GetCamera().focusPointLatitude, 49.76, 1e-9);

    Bitmap grabbed(panel->width(), panel->height(), tPixelFormat::pf24bit);
    panel->GrabView(grabbed);
    int outside = 0, inside = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) {
            // Maps the pixel centre to the -1..1 range, with y flipped so the top row is near +1:
            // x = 0 of 320 gives (0.5 / 320) * 2 - 1 = -0.996875.
            const tPointOnTerrain p = globe.GetPointOnTerrainFromScreenCoords((x + 0.5) / grabbed.width() * 2 - 1,
                                                                               1 - (y + 0.5) / grabbed.height() * 2);
            // Fractional pixel indices: longitude 10.055 gives column 5.5, which belongs to image
            // column 5.
            const double column = (p.longitude - kWest) / kStep, row = (kNorth - p.latitude) / kStep;
            // A point this close to a pixel edge could show either neighbour, so it is not
            // checked.
            if (std::abs(column - std::round(column)) < 1e-6 || std::abs(row - std::round(row)) < 1e-6)
                continue; // on a pixel border
            const bool in = column >= 0 && column < kImageWidth && row >= 0 && row < kImageHeight;
            const Colour expected = in ? ImageColour(static_cast<int>(column), static_cast<int>(row)) : kOutsideCoverageColour;
            ASSERT_EQ(grabbed.pixelColour(x, y), expected) << x << "," << y;
            ++(in ? inside : outside);
        }
    // Both counts must be large, so the check cannot pass on a view showing only image or only
    // outside.
    EXPECT_GT(inside, 10000);
    EXPECT_GT(outside, 1000);

    // The view's extents are the points at its corners.
    const tViewExtents e = panel->GetViewExtents();
    // Screen (-1, 1) is the top-left corner and (1, -1) the bottom-right.
    EXPECT_DOUBLE_EQ(e.north, globe.GetPointOnTerrainFromScreenCoords(-1, 1).latitude);
    EXPECT_DOUBLE_EQ(e.west, globe.GetPointOnTerrainFromScreenCoords(-1, 1).longitude);
    EXPECT_DOUBLE_EQ(e.south, globe.GetPointOnTerrainFromScreenCoords(1, -1).latitude);
    EXPECT_DOUBLE_EQ(e.east, globe.GetPointOnTerrainFromScreenCoords(1, -1).longitude);

    const std::shared_ptr<GlobeFeature> terrain = globe.GetFeatureByName("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->Visibility());
    terrain->SetVisibility(false);
    // Visibility set through one feature object is seen by a fresh lookup of the same name.
    EXPECT_FALSE(globe.GetFeatureByName("Terrain")->Visibility());
    EXPECT_EQ(globe.GetFeatureByName("Roads"), nullptr);

    // Closing the panel gives the view back to the globe's window and minimises that window.
    QWidget* render = WidgetOfHandle(panel->renderWindow());
    delete panel;
    EXPECT_EQ(render->parentWidget(), GlobeWindow()->centerPanelFrame());
    EXPECT_TRUE(GlobeWindow()->isMinimized());

    // A closed globe answers no more.
    GlobeWindow()->close();
    // Lets the close take effect before the link is queried.
    QApplication::processEvents();
    EXPECT_EQ(globe.GetMainHwnd(), 0u);
    // Once its window is closed, the globe throws KorvathError instead of answering.
    EXPECT_THROW(globe.StreamingProgressPercentage(), KorvathError);
}

// Bad sources leave the previous one in force and name the file in the globe's window.
TEST(StandInGlobe, BadSourcesNameTheFileAndKeepThePreviousSource)
{
    TempFolder folder;
    const std::string good = WriteTestGeoTiff(folder);
    // A plain bitmap carries no georeference, so plain.tif has none.
    Bitmap plain(8, 8, tPixelFormat::pf24bit);
    SaveTiffImage(folder.File("plain.tif"), plain);
    SaveMapImage(folder.File("zero.png"), plain, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    // A world file gives six values: x pixel size, two rotations, y pixel size, x origin, y
    // origin; here the x size is 0.
    folder.Write("zero.pgw", "0\n0\n0\n-1\n10\n50\n");
    SaveMapImage(folder.File("nan.png"), plain, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    // Here the y pixel size is not a number.
    folder.Write("nan.pgw", "0.1\n0\n0\nnan\n10\n50\n");
    // bare.png has no world file beside it.
    SaveMapImage(folder.File("bare.png"), plain, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    folder.Write("garbage.tif", "not a tiff at all");
    // The tile folder exists but holds only empty level and column directories.
    std::filesystem::create_directories(folder.path() / "tiles" / "3" / "1");

    TfGlobe globe(folder.File("korvath.ini"));
    ASSERT_TRUE(globe.ChooseSource(tGlobeSourceKind::GeoImage, good));
    // Held so later checks can compare by identity that the engine's source object is unchanged.
    const std::shared_ptr<const MapSource> before = globe.engine()->Source();
    struct Row {
        tGlobeSourceKind kind;
        std::string path, named;
    };
    // `named` is the file the message must mention; for a bad world file it names the .pgw, not
    // the image.
    const Row rows[] = {
        {tGlobeSourceKind::GeoImage, folder.File("plain.tif"), "plain.tif"},
        {tGlobeSourceKind::GeoImage, folder.File("zero.png"), "zero.pgw"},
        {tGlobeSourceKind::GeoImage, folder.File("nan.png"), "nan.pgw"},
        {tGlobeSourceKind::GeoImage, folder.File("bare.png"), "bare.png"},
        {tGlobeSourceKind::GeoImage, folder.File("garbage.tif"), "garbage.tif"},
        {tGlobeSourceKind::GeoImage, folder.File("missing.tif"), "missing.tif"},
        {tGlobeSourceKind::TileFolder, folder.File("tiles"), "tiles"},
        {tGlobeSourceKind::TileFolder, folder.File("nowhere"), "nowhere"},
    };
    for (const Row& r : rows) {
        EXPECT_FALSE(globe.ChooseSource(r.kind, r.path)) << r.path;
        EXPECT_TRUE(globe.messageText().contains(QString::fromStdString(r.named))) << globe.messageText().toStdString();
        EXPECT_EQ(globe.engine()->Source(), before);
        EXPECT_EQ(globe.sourceKind(), tGlobeSourceKind::GeoImage);
    }
    // The built-in source needs no path and clears the previous error message.
    ASSERT_TRUE(globe.ChooseSource(tGlobeSourceKind::BuiltIn, {}));
    EXPECT_TRUE(globe.messageText().isEmpty());
}

// The chosen source and the camera are remembered in the settings file.
TEST(StandInGlobe, RemembersSourceAndPlace)
{
    TempFolder folder;
    const std::string image = WriteTestGeoTiff(folder);
    {
        // This globe is destroyed at the end of the block, before the second one opens the same
        // settings file.
        TfGlobe globe(folder.File("korvath.ini"));
        ASSERT_TRUE(globe.ChooseSource(tGlobeSourceKind::GeoImage, image));
        tCameraInfo camera = globe.engine()->Camera();
        camera.focusPointLatitude = 49.9;
        camera.focusPointLongitude = 10.1;
        camera.range = 12'345;
        globe.engine()->JumpTo(camera);
    }
    TfGlobe again(folder.File("korvath.ini"));
    EXPECT_EQ(again.sourceKind(), tGlobeSourceKind::GeoImage);
    // The description is the file name without its folder.
    EXPECT_EQ(again.engine()->Source()->Description(), "known.tif");
    EXPECT_NEAR(again.engine()->Camera().focusPointLatitude, 49.9, 1e-6);
    EXPECT_NEAR(again.engine()->Camera().range, 12'345, 1e-3);
    EXPECT_TRUE(again.messageText().isEmpty());
}

// Panning keeps the map under the mouse; zooming keeps the point under the mouse where it is.
TEST(StandInGlobe, MouseMovesAndZoomsTheMapUnderIt)
{
    TempFolder folder;
    TfGlobe globe(folder.File("korvath.ini"));
    globe.show();
    GlobeRenderWidget& view = *globe.renderWidget();
    GlobeEngine& engine = *globe.engine();
    // Waits until the engine's geometry has taken the widget's shown size, since pixel-to-terrain
    // mapping depends on it.
    QTRY_COMPARE(engine.Geometry().width(), view.width());
    const auto pointAt = [&](QPointF p) {
        const GlobeViewGeometry g = engine.Geometry();
        return g.ScreenToTerrain(g.PixelToScreenX(p.x()), g.PixelToScreenY(p.y()));
    };

    // Half-pixel positions put the grip at pixel centres.
    const QPointF grip(120.5, 80.5);
    const tPointOnTerrain gripped = pointAt(grip);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Two moves check that dragging adds up, not just the last step.
    send(QEvent::MouseMove, grip + QPointF(30, -20), Qt::LeftButton);
    send(QEvent::MouseMove, grip + QPointF(45, -25), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPointF(45, -25), Qt::NoButton);
    const tPointOnTerrain dragged = pointAt(grip + QPointF(45, -25));
    EXPECT_NEAR(dragged.latitude, gripped.latitude, 1e-9);
    EXPECT_NEAR(dragged.longitude, gripped.longitude, 1e-9);

    const double range = engine.Camera().range;
    const QPointF mouse(300.5, 200.5);
    const tPointOnTerrain under = pointAt(mouse);
    // An angle delta of 240 is two wheel notches of 120 each, which halves the range.
    QWheelEvent wheel(mouse, view.mapToGlobal(mouse), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(engine.Camera().range, range / 2, 1e-6); // two notches in: half the altitude
    EXPECT_NEAR(pointAt(mouse).latitude, under.latitude, 1e-9);
    EXPECT_NEAR(pointAt(mouse).longitude, under.longitude, 1e-9);
}
