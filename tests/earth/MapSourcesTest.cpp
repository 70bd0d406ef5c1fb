/*
 * Tests the map sources: reading world files and finding them beside an image, GeoRasterSource
 * agreeing between a tiled GeoTIFF and a PNG and showing averages when seen from far, and
 * TileFolderSource picking tiles and zoom levels. Each view is rendered whole through RenderView,
 * and opening errors are turned into English text by ErrorOf so tests can search them for a phrase
 * and a file name.
 */
#include "TempFolder.h"
#include "earth/GeoRasterSource.h"
#include "earth/GeoTiffTags.h"
#include "earth/GlobeViewGeometry.h"
#include "earth/MapSources.h"
#include "earth/TileFolderSource.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

Bitmap RenderView(const MapSource& source, const GlobeViewGeometry& view)
{
    Bitmap out(view.width(), view.height(), tPixelFormat::pf24bit);
    source.Render({view.PixelToMercator(0.5, 0.5), view.unitsPerPixel(), view.width(), view.height(), true}, out.bits(), out.stride());
    return out;
}

// Runs open and, if it throws a KorvathError, builds the message from the error's key with
// underscores as spaces and its arguments filled in; returns "no error" when nothing is thrown,
// and lets other exceptions through.
std::string ErrorOf(const std::function<void()>& open)
{
    try {
        open();
    } catch (const KorvathError& error) {
        std::string key = error.key(); // as English shows it
        std::replace(key.begin(), key.end(), '_', ' ');
        return FillPlaceholders(key, error.args());
    }
    return "no error";
}

} // namespace

TEST(WorldFile, ReadsPlacementAndRefusesWhatItCannotShow)
{
    TempFolder folder;
    // The six numbers are pixel width, two rotation terms, pixel height and the first pixel's
    // centre; the origin is the corner: 10.005 - 0.01 / 2 = 10.0 and 49.99 + 0.02 / 2 = 50.0.
    const tGeoreference g = ReadWorldFile(folder.Write("a.pgw", "0.01\n0\n0\n-0.02\n10.005\n49.99\n"), "");
    EXPECT_EQ(g.coordinates, tGeoCoordinates::Geographic);
    EXPECT_DOUBLE_EQ(g.originX, 10.0); // the first pixel's centre, half a pixel in
    EXPECT_DOUBLE_EQ(g.originY, 50.0);
    EXPECT_DOUBLE_EQ(g.pixelHeight, 0.02);
    // Without a projection text, coordinates in the millions are expected to be read as Web
    // Mercator.
    EXPECT_EQ(ReadWorldFile(folder.Write("m.jgw", "2.5 0 0 -2.5 1113194.9 6800125.4"), "").coordinates, tGeoCoordinates::WebMercator);
    const std::string pseudo = R"(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",GEOGCS["GCS_WGS_1984"]])";
    // A projection text naming Web Mercator decides the coordinates even for numbers that look
    // like degrees.
    EXPECT_EQ(ReadWorldFile(folder.File("a.pgw"), pseudo).coordinates, tGeoCoordinates::WebMercator);

    struct Row {
        const char* text;
        const char* prj;
        const char* message;
    };
    // Each row is a world file with an optional projection text and a phrase its error message
    // must contain: zero, NaN or infinite pixel size, a nonzero rotation term, five numbers or a
    // word, and a projection other than geographic or Web Mercator.
    const Row rows[] = {
        {"0\n0\n0\n-1\n10\n50\n", "", "zero or invalid pixel size"},
        {"0.1\n0\n0\nnan\n10\n50\n", "", "zero or invalid pixel size"},
        {"0.1\n0\n0\ninf\n10\n50\n", "", "zero or invalid pixel size"},
        {"0.1\n0.01\n0\n-0.1\n10\n50\n", "", "rotated"},
        {"0.1\n0\n0\n-0.1\n10\n", "", "six numbers"},
        {"0.1\n0\n0\n-0.1\n10\nfifty\n", "", "six numbers"},
        {"30\n0\n0\n-30\n500000\n5000000\n", R"(PROJCS["WGS 84 / UTM zone 32N",GEOGCS["WGS 84"]])", "projection"},
    };
    for (const Row& r : rows) {
        const std::string file = folder.Write("bad.tfw", r.text);
        const std::string message = ErrorOf([&] { ReadWorldFile(file, r.prj); });
        EXPECT_NE(message.find(r.message), std::string::npos) << message;
        // Each message must also name the file it came from.
        EXPECT_NE(message.find("bad.tfw"), std::string::npos) << message;
    }
}

TEST(WorldFile, FoundBesideTheImageWhateverItsCase)
{
    TempFolder folder;
    folder.Write("Map.PNG", "");
    EXPECT_FALSE(FindWorldFile(folder.File("Map.PNG")));
    folder.Write("MAP.PGW", "1 0 0 -1 0 0");
    ASSERT_TRUE(FindWorldFile(folder.File("Map.PNG")));
    // The path returned is the file's name as it is on disk, not a name built from the image's
    // case.
    EXPECT_EQ(std::filesystem::path(*FindWorldFile(folder.File("Map.PNG"))).filename(), "MAP.PGW");
    folder.Write("scan.jpg", "");
    folder.Write("scan.wld", "1 0 0 -1 0 0");
    EXPECT_TRUE(FindWorldFile(folder.File("scan.jpg")));
}

// The same picture as a GeoTIFF read piece by piece and as a PNG with a world file read whole gives
// the same view at every range, close up (the image's own pixels) and far out (its reduced levels).
TEST(GeoRasterSource, TiffPiecesAndWholeImageAgree)
{
    TempFolder folder;
    const int w = 900, h = 700;
    tGeoreference g;
    g.coordinates = tGeoCoordinates::WebMercator;
    g.originX = 1'000'000;
    g.originY = 6'000'000;
    g.pixelWidth = g.pixelHeight = 20;
    Bitmap picture(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixelColour(x, y, MakeColour((x * 3) & 255, (y * 5) & 255, ((x ^ y) * 7) & 255));
    WriteGeoTiff(folder.File("map.tif"), w, h, g, [&](int y, std::uint8_t* bgr) { std::memcpy(bgr, picture.row(y), 3 * w); });
    SaveMapImage(folder.File("map.png"), picture, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    // The world file gives the first pixel's centre, half a 20 m pixel in from the GeoTIFF's
    // origin: 1,000,000 + 10 and 6,000,000 - 10.
    folder.Write("map.pgw", "20\n0\n0\n-20\n1000010\n5999990\n");

    const std::shared_ptr<const MapSource> tiff = OpenMapSource(tGlobeSourceKind::GeoImage, folder.File("map.tif"));
    const std::shared_ptr<const MapSource> png = OpenMapSource(tGlobeSourceKind::GeoImage, folder.File("map.png"));
    // The image's centre, in degrees.
    const double cx = (1'000'000 + w * 10.0) / kMercatorWorldMetres + 0.5, cy = 0.5 - (6'000'000 - h * 10.0) / kMercatorWorldMetres;
    for (double range : {1'500.0, 9'000.0, 40'000.0, 200'000.0}) {
        const GlobeViewGeometry view(MercatorVToLatitude(cy), MercatorUToLongitude(cx), range, 200, 150);
        // Rows are compared byte for byte, so the two sources must agree exactly, not just
        // closely.
        const Bitmap a = RenderView(*tiff, view), b = RenderView(*png, view);
        for (int y = 0; y < a.height(); ++y)
            ASSERT_EQ(std::memcmp(a.row(y), b.row(y), 3 * a.width()), 0) << "range " << range << " row " << y;
    }
}

// Seen from far, a fine checkerboard is its mean grey, not an aliasing pattern of one colour.
TEST(GeoRasterSource, FarViewsShowMeansOfTheImage)
{
    TempFolder folder;
    Bitmap board(1200, 1200, tPixelFormat::pf24bit);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixelColour(x, y, (x + y) % 2 ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    SaveMapImage(folder.File("board.png"), board, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    // First pixel centre at 0.0005, 0.5995 with 0.001° pixels puts the corner at 0° E, 0.6° N.
    folder.Write("board.pgw", "0.001\n0\n0\n-0.001\n0.0005\n0.5995\n"); // 0..1.2° E, 0.6° N..0.6° S
    const std::shared_ptr<const MapSource> source = OpenMapSource(tGlobeSourceKind::GeoImage, folder.File("board.png"));
    const Bitmap view = RenderView(*source, GlobeViewGeometry(0, 0.6, 60'000, 40, 40)); // 10 image pixels a view pixel
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            EXPECT_NEAR(RedOf(view.pixelColour(x, y)), 128, 2) << x << "," << y;
}

// A generated XYZ folder: each tile its own colour; a damaged tile and a missing one show the
// outside colour; the level follows the range, and beyond the folder's levels the nearest is used.
TEST(TileFolderSource, RightTilesInTheRightPlace)
{
    TempFolder folder;
    // Each tile's colour is unique for its zoom and position, so a pixel shows which tile it came
    // from.
    const auto tileColour = [](int z, int x, int y) { return MakeColour(40 * x + 20, 40 * y + 20, 60 * z + 30); };
    for (int z : {1, 2})
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y) {
                std::filesystem::create_directories(folder.path() / std::to_string(z) / std::to_string(x));
                const std::string name = std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
                if (z == 2 && x == 1 && y == 1) {
                    // The file starts like a PNG but cannot be decoded.
                    folder.Write(name + ".png", "\x89PNG damaged");
                    continue;
                }
                if (z == 2 && x == 2 && y == 2)
                    continue; // missing
                Bitmap tile(kTileSize, kTileSize, tPixelFormat::pf24bit);
                tile.fill(tileColour(z, x, y));
                // Odd columns are saved as JPEG, even ones as PNG, so both readers are used.
                SaveMapImage(folder.File(name + (x % 2 ? ".jpg" : ".png")), tile, x % 2 ? tGraphicFormat::Jpg : tGraphicFormat::Png, tPixelFormat::pf24bit, 100);
            }
    const TileFolderSource source(folder.path().string());
    EXPECT_EQ(source.minimumZoom(), 1);
    EXPECT_EQ(source.maximumZoom(), 2);

    struct Row {
        double range;
        int size, zoom;
    };
    // Views whose pixels match tile pixels of zoom 3 (enlarged from 2), 2, 1 and 0 (reduced from 1).
    const double world = kMercatorWorldMetres;
    for (const Row& r : {Row{world / 4, 512, 2}, Row{world / 2, 512, 2}, Row{world / 2, 256, 1}, Row{world / 2, 128, 1}}) {
        const GlobeViewGeometry view(20, 30, r.range, r.size, r.size);
        EXPECT_EQ(source.ZoomFor(view.unitsPerPixel()), r.zoom) << r.range << " " << r.size;
        const Bitmap shown = RenderView(source, view);
        const int n = 1 << r.zoom;
        int checked = 0;
        // Every third pixel is sampled; at 512 pixels that is about 170 × 170 samples.
        for (int y = 2; y < r.size; y += 3)
            for (int x = 3; x < r.size; x += 3) {
                const tMercatorPoint m = view.PixelToMercator(x + 0.5, y + 0.5);
                // u is wrapped into [0, 1) so a view crossing the world's edge still maps to a
                // tile column.
                const double u = m.u - std::floor(m.u);
                const int tx = static_cast<int>(u * n), ty = static_cast<int>(m.v * n);
                // Pixels off the world vertically, or within a hundredth of a tile of a tile edge
                // where neighbours may blend, are skipped.
                if (m.v < 0 || m.v >= 1 || std::abs(u * n - std::round(u * n)) < 0.01 || std::abs(m.v * n - std::round(m.v * n)) < 0.01)
                    continue;
                // Only zoom 2 has the damaged tile (1, 1) and the missing tile (2, 2).
                const bool absent = r.zoom == 2 && ((tx == 1 && ty == 1) || (tx == 2 && ty == 2));
                const Colour expected = absent ? kOutsideCoverageColour : tileColour(r.zoom, tx, ty);
                const Colour got = shown.pixelColour(x, y);
                // JPEG tiles may be off by a shade
                ASSERT_NEAR(RedOf(got), RedOf(expected), 3) << r.range << " at " << x << "," << y;
                ASSERT_NEAR(GreenOf(got), GreenOf(expected), 3);
                ASSERT_NEAR(BlueOf(got), BlueOf(expected), 3);
                ++checked;
            }
        // At least 1,000 checked samples keep the skipping from hiding a broken render.
        EXPECT_GT(checked, 1000) << r.size;
    }
}

TEST(TileFolderSource, FolderWithoutTilesIsRefused)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "4" / "7");
    folder.Write("4/7/readme.txt", "no tiles");
    // An empty file with a .png name alone must not count as a tile.
    folder.Write("4/7/x.png", "");
    const std::string message = ErrorOf([&] { TileFolderSource source(folder.path().string()); });
    EXPECT_NE(message.find("no map tiles"), std::string::npos) << message;
    // The error names the folder that was refused.
    EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
}
