#include "cli/BatchStitch.h"
#include "imaging/ImageFiles.h"
#include "imaging/PointRect.h"
#include "matrix/ComposeResult.h"

#include "GdalTools.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

constexpr int kTileW = 300;
constexpr int kTileH = 200;

// A large picture and tiles cut from it at known places: about 100 pixels of overlap, with small
// offsets across each join. By default the picture has detail everywhere (a join needs something to
// recognise).
struct TiledPicture {
    Bitmap picture{1000, 600, tPixelFormat::pf24bit};
    int left[3][3] = {};
    int top[3][3] = {};

    static void Noise(TiledPicture& p)
    {
        std::mt19937 random(11);
        for (int y = 0; y < p.picture.height(); ++y)
            for (int x = 0; x < p.picture.width(); ++x)
                p.picture.setPixelColour(x, y, MakeColour(random() % 256, random() % 256, random() % 256));
    }

    explicit TiledPicture(const std::function<void(TiledPicture&)>& paint = Noise)
    {
        const int dx[3][3] = {{0, 196, 205}, {-4, 3, -6}, {5, -2, 4}};  // row 1: steps right; rows 2, 3: shifts
        const int dy[3][3] = {{0, 4, -3}, {103, 97, 101}, {95, 104, 99}}; // row 1: shifts; rows 2, 3: steps down
        for (int c = 0; c < 3; ++c) {
            left[0][c] = c == 0 ? 20 : left[0][c - 1] + dx[0][c];
            top[0][c] = c == 0 ? 20 : top[0][c - 1] + dy[0][c];
            for (int r = 1; r < 3; ++r) {
                left[r][c] = left[r - 1][c] + dx[r][c];
                top[r][c] = top[r - 1][c] + dy[r][c];
            }
        }
        paint(*this);
    }

    Bitmap Tile(int r, int c) const
    {
        Bitmap tile(kTileW, kTileH, tPixelFormat::pf24bit);
        for (int y = 0; y < kTileH; ++y)
            for (int x = 0; x < kTileW; ++x)
                tile.setPixelColour(x, y, picture.pixelColour(left[r][c] + x, top[r][c] + y));
        return tile;
    }
};

class BatchStitchTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args)
    {
        const tParsedArguments parsed = ParseStitchArguments(args);
        EXPECT_TRUE(parsed.arguments) << parsed.error;
        return parsed.arguments ? RunBatchStitch(*parsed.arguments, messages) : -1;
    }

    void WriteTiles(const TiledPicture& picture, bool jpeg = false)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                SaveMapImage(folder.File(std::string{char('a' + r), char('1' + c)} + (jpeg ? ".jpg" : ".png")),
                             picture.Tile(r, c), jpeg ? tGraphicFormat::Jpg : tGraphicFormat::Png, tPixelFormat::pf24bit, jpeg ? 75 : 50);
    }

    // The place of every map in the positions file, relative to map (1,1).
    std::map<std::pair<int, int>, tPoint> Positions(const std::string& file)
    {
        std::map<std::pair<int, int>, tPoint> places;
        std::istringstream json(TempFolder::Read(file));
        std::string line;
        int row = 0, col = 0, x = 0, y = 0;
        while (std::getline(json, line)) {
            const size_t at = line.find("\"x\": ");
            if (at != std::string::npos && std::sscanf(line.c_str(), " {\"row\": %d, \"col\": %d", &row, &col) == 2
                && std::sscanf(line.c_str() + at, "\"x\": %d, \"y\": %d", &x, &y) == 2)
                places[{row, col}] = {x, y};
        }
        return places;
    }

    // Joins the 3 x 3 JPEG tiles with the defaults: every map at its true place, no join ambiguous.
    void ExpectEveryMapAtItsTruePlace(const TiledPicture& picture);

    // Every map of the 3 x 3 matrix in the positions file is `stepX` and `stepY` pixels from its
    // neighbours.
    void ExpectRegularPlaces(const std::string& positions, int stepX, int stepY)
    {
        const auto places = Positions(positions);
        ASSERT_EQ(places.size(), 9u);
        for (const auto& [cell, place] : places)
            EXPECT_EQ(place, (tPoint{(cell.second - 1) * stepX, (cell.first - 1) * stepY}))
                << "map " << cell.first << "," << cell.second;
    }

    TempFolder folder;
    std::ostringstream messages;
};

void BatchStitchTest::ExpectEveryMapAtItsTruePlace(const TiledPicture& picture)
{
    const std::string positions = folder.File("positions.json");
    ASSERT_EQ(Run({folder.File("a1.jpg"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("r.png"),
                   "--positions", positions, "--quiet"}),
              kStitchDone)
        << messages.str();
    const auto places = Positions(positions);
    ASSERT_EQ(places.size(), 9u);
    for (const auto& [cell, place] : places) {
        const auto [r, c] = cell;
        EXPECT_EQ(place, (tPoint{picture.left[r - 1][c - 1] - picture.left[0][0], picture.top[r - 1][c - 1] - picture.top[0][0]}))
            << "map " << r << "," << c;
    }
    EXPECT_EQ(messages.str().find("ambiguous"), std::string::npos) << messages.str();
}

} // namespace

TEST_F(BatchStitchTest, EveryMapLandsAtItsTruePlaceAndTheResultIsTheirComposition)
{
    const TiledPicture picture;
    WriteTiles(picture);
    const std::string result = folder.File("result.png");
    const std::string positions = folder.File("positions.json");
    const int status = Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "--set",
                            "stitch.singleMaps8bit=0", "--pixel-format", "24", "-o", result, "--positions", positions, "--quiet"});
    ASSERT_EQ(status, kStitchDone) << messages.str();

    // The expected result: the tiles composed at their true places relative to tile (1,1).
    tMapList expected;
    RebuildMapList(expected, 3, 3);
    for (tSingleMap& map : expected.maps) {
        map.bitmap = std::make_unique<Bitmap>(picture.Tile(map.row - 1, map.col - 1));
        map.x = picture.left[map.row - 1][map.col - 1] - picture.left[0][0];
        map.y = picture.top[map.row - 1][map.col - 1] - picture.top[0][0];
    }
    const Bitmap composed = ComposeResult(expected, tPixelFormat::pf24bit, [](tSingleMap&) { return false; }, false);
    std::unique_ptr<Bitmap> written;
    LoadMapImage(result, written, false);
    ASSERT_TRUE(written);
    ASSERT_EQ(written->width(), composed.width());
    ASSERT_EQ(written->height(), composed.height());
    for (int y = 0; y < composed.height(); ++y)
        ASSERT_EQ(std::memcmp(written->row(y), composed.row(y), static_cast<size_t>(composed.width()) * 3), 0) << "row " << y;

    const std::string json = TempFolder::Read(positions);
    for (const tSingleMap& map : expected.maps) {
        const std::string entry = "\"row\": " + std::to_string(map.row) + ", \"col\": " + std::to_string(map.col);
        const std::string place = "\"x\": " + std::to_string(map.x) + ", \"y\": " + std::to_string(map.y);
        const size_t at = json.find(entry);
        ASSERT_NE(at, std::string::npos) << entry;
        EXPECT_NE(json.find(place, at), std::string::npos) << entry << " should be at " << place << "\n" << json;
    }
}

TEST_F(BatchStitchTest, AJoinThatCannotBeDecidedAndBadInputHaveTheirExitStatus)
{
    const TiledPicture picture;
    WriteTiles(picture);
    // Tile b2 replaced by unrelated noise: its join to a2 cannot be decided.
    Bitmap stranger(kTileW, kTileH, tPixelFormat::pf24bit);
    std::mt19937 random(99);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x)
            stranger.setPixelColour(x, y, MakeColour(random() % 256, random() % 256, random() % 256));
    SaveMapImage(folder.File("b2.png"), stranger, tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    EXPECT_EQ(Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("r.png"), "--quiet"}),
              kStitchJoinFailed);
    EXPECT_NE(messages.str().find("b2 to a2"), std::string::npos) << messages.str();
    EXPECT_FALSE(std::filesystem::exists(folder.File("r.png")));

    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{folder.File("zz.png"), "--rows", "3", "--cols", "3", "-o", folder.File("r.png")}, "cannot read"},
        {{folder.File("a1.png"), "--rows", "4", "--cols", "3", "--order", "a1", "-o", folder.File("r.png")}, "no file for row 4"},
        {{folder.File("a1.png"), "--rows", "30", "--cols", "3", "--order", "a1", "-o", folder.File("r.png")}, "not offered"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "-o", folder.File("r.gif")}, ".bmp, .jpg"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--set", "stitch.nothing=1", "-o", folder.File("r.png")}, "no such setting"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--settings", folder.File("none.ini"), "-o", folder.File("r.png")}, "settings file"},
        // Values the settings dialog would not offer, named with the range it offers, before any map
        // is loaded (overlap=-1 became 255 and made the run 38 times slower).
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--set", "stitch.overlap=abc", "-o", folder.File("r.png")},
         "stitch.overlap=abc is no number"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--set", "stitch.overlap=-1", "-o", folder.File("r.png")},
         "stitch.overlap=-1 lies outside 1..10, the range the settings dialog offers"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--set", "stitch.disaccordColor=clNoColour", "-o", folder.File("r.png")},
         "stitch.disaccordColor=clNoColour is no colour"},
        {{folder.File("a1.png"), "--rows", "3", "--cols", "3", "--settings", folder.Write("bad.ini", "[stitch]\nSearchBandAlong=-7\n"),
          "-o", folder.File("r.png")},
         "stitch.SearchBandAlong=-7 lies outside 10..250"},
    };
    for (const Case& c : cases) {
        messages.str("");
        EXPECT_EQ(Run(c.args), kStitchBadInput) << c.says;
        EXPECT_NE(messages.str().find(c.says), std::string::npos) << messages.str();
    }

    // A result or positions file that cannot be written has a status of its own; the messages are
    // English text, not message keys.
    WriteTiles(picture);
    const struct {
        std::string output, positions;
        const char* says;
    } unwritable[] = {
        {folder.File("missing/r.png"), "", "could not be written: No such file or directory"},
        {folder.File("r.png"), folder.File("missing/p.json"), "the result was written to"},
    };
    for (const auto& c : unwritable) {
        messages.str("");
        std::vector<std::string> args = {folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", c.output, "--quiet"};
        if (!c.positions.empty())
            args.insert(args.end(), {"--positions", c.positions});
        EXPECT_EQ(Run(args), kStitchWriteFailed) << messages.str();
        EXPECT_NE(messages.str().find(c.says), std::string::npos) << messages.str();
        EXPECT_EQ(messages.str().find('_'), std::string::npos) << messages.str();
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("r.png")));

    std::ofstream(folder.File("c1.png")) << "not a png";
    messages.str("");
    EXPECT_EQ(Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("r.png"), "--quiet"}),
              kStitchBadInput);
    EXPECT_NE(messages.str().find("c1.png"), std::string::npos) << "the unreadable file is named: " << messages.str();
}

namespace {

// Land of a halftone colour, which JPEG noise leaves one palette index, and land halfway between
// halftone levels in every channel, whose JPEG noise scatters it over eight palette colours.
constexpr Colour kLand = MakeColour(204, 204, 153);
constexpr Colour kPaleLand = MakeColour(230, 229, 178);
constexpr Colour kLake = MakeColour(153, 204, 255);
constexpr Colour kShore = MakeColour(0, 51, 102);

// A pale plain map with small lakes, none of them on the place where a band of 50 x 50 lies at its
// usual place in any join, or within reach of the search around it: every band starts on plain fill,
// and every overlap still has lakes elsewhere along its edge.
void PlainWithLakes(TiledPicture& p, Colour land)
{
    p.picture.fill(land);
    std::vector<tRect> clear;
    // Beyond the search's 25 pixels lie lakes, which the band can only reach by sliding; the start
    // window, at most 10 pixels from the true place, stays clear of them and of JPEG's 8 x 8 blocks.
    const int reach = 30;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (r == 0 && c == 0)
                continue;
            // Usual band: 25 pixels from the facing edge, centred across it.
            const int x = p.left[r][c] + (r == 0 ? 25 : kTileW / 2 - 25);
            const int y = p.top[r][c] + (r == 0 ? kTileH / 2 - 25 : 25);
            clear.push_back({x - reach, y - reach, x + 50 + reach, y + 50 + reach});
        }
    std::mt19937 random(5);
    for (int n = 0; n < 600; ++n) {
        const int radius = 6 + static_cast<int>(random() % 9);
        const int cx = radius + static_cast<int>(random() % (p.picture.width() - 2 * radius));
        const int cy = radius + static_cast<int>(random() % (p.picture.height() - 2 * radius));
        const tRect box{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1};
        if (std::any_of(clear.begin(), clear.end(), [&](const tRect& k) {
                return box.left < k.right && k.left < box.right && box.top < k.bottom && k.top < box.bottom;
            }))
            continue;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= radius * radius)
                    p.picture.setPixelColour(x, y, d >= (radius - 2) * (radius - 2) ? kShore : kLake);
            }
    }
}

} // namespace

TEST_F(BatchStitchTest, PlainBandsOfJpegTilesFindDetailAndJoinExactly)
{
    const TiledPicture picture([](TiledPicture& p) { PlainWithLakes(p, kPaleLand); });
    WriteTiles(picture, true);
    ExpectEveryMapAtItsTruePlace(picture);
}

namespace {

// Plain land where every join's band, at its usual place, lies on a diagonal road: detail enough not
// to be moved, but it matches all along the road. Each overlap holds two lakes beyond the search's
// reach of that band, along the join on either side of it.
void RoadsThroughEveryBand(TiledPicture& p)
{
    p.picture.fill(kPaleLand);
    const auto disc = [&](int cx, int cy) {
        for (int y = cy - 11; y <= cy + 11; ++y)
            for (int x = cx - 11; x <= cx + 11; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 121)
                    p.picture.setPixelColour(x, y, kLake);
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (r == 0 && c == 0)
                continue;
            const bool horizontal = r == 0;
            const int cx = p.left[r][c] + (horizontal ? 25 : kTileW / 2);
            const int cy = p.top[r][c] + (horizontal ? kTileH / 2 : 25);
            for (int t = -70; t <= 70; ++t)
                for (int w = -1; w <= 1; ++w)
                    p.picture.setPixelColour(cx + t + w, cy + t, kShore);
            disc(horizontal ? cx : cx - 80, horizontal ? cy - 63 : cy);
            disc(horizontal ? cx : cx + 80, horizontal ? cy + 63 : cy);
        }
}

} // namespace

TEST_F(BatchStitchTest, ABandOnAStraightRoadLooksAgainWithTheWholeOverlap)
{
    const TiledPicture picture(RoadsThroughEveryBand);
    WriteTiles(picture, true);
    ExpectEveryMapAtItsTruePlace(picture);

    // The band alone cannot tell: along its road every window matches.
    messages.str("");
    EXPECT_EQ(Run({folder.File("a1.jpg"), "--rows", "3", "--cols", "3", "--order", "a1", "--set", "stitch.bandOnDetail=0",
                   "-o", folder.File("r2.png"), "--quiet"}),
              kStitchJoinFailed);
    EXPECT_NE(messages.str().find("is ambiguous"), std::string::npos) << messages.str();
}

TEST_F(BatchStitchTest, EverythingOffChoosesThePositionsOfTheSearchAsItWas)
{
    // Every band lies on plain fill, so every window ties and the search keeps its start window: the
    // expected 100 pixels of overlap, straight across. The true places are 3 to 5 pixels away.
    const TiledPicture picture([](TiledPicture& p) { PlainWithLakes(p, kLand); });
    WriteTiles(picture, true);
    const std::string positions = folder.File("positions.json");
    ASSERT_EQ(Run({folder.File("a1.jpg"), "--rows", "3", "--cols", "3", "--order", "a1", "--set", "stitch.checkAmbiguity=0",
                   "--set", "stitch.bandOnDetail=0", "--set", "stitch.noiseTolerant=0", "--set", "stitch.findOverlap=0",
                   "-o", folder.File("r.png"), "--positions", positions, "--quiet"}),
              kStitchDone)
        << messages.str();
    ExpectRegularPlaces(positions, kTileW - 100, kTileH - 100);
}

TEST_F(BatchStitchTest, AnAmbiguousJoinStopsTheRunUnlessAccepted)
{
    // Nothing but plain fill: the first join already matches everywhere.
    const TiledPicture picture([](TiledPicture& p) { p.picture.fill(kLand); });
    WriteTiles(picture, true);
    EXPECT_EQ(Run({folder.File("a1.jpg"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("r.png"), "--quiet"}),
              kStitchJoinFailed);
    EXPECT_NE(messages.str().find("the join of a2 to a1 is ambiguous"), std::string::npos) << messages.str();
    EXPECT_NE(messages.str().find("--accept-ambiguous"), std::string::npos) << messages.str();
    EXPECT_FALSE(std::filesystem::exists(folder.File("r.png")));

    messages.str("");
    EXPECT_EQ(Run({folder.File("a1.jpg"), "--rows", "3", "--cols", "3", "--order", "a1", "--accept-ambiguous", "-o",
                   folder.File("r.png"), "--quiet"}),
              kStitchDone);
    const std::string said = messages.str();
    int warnings = 0;
    for (size_t at = said.find("ambiguous join accepted: "); at != std::string::npos; at = said.find("ambiguous join accepted: ", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 8) << "every join is named, even with --quiet:\n" << said;
    EXPECT_NE(said.find("ambiguous join accepted: b3 to a3"), std::string::npos) << said;
}

// --- calibration files -------------------------------------------------------------------------

namespace {

// The corners GDAL reads for an image in the coordinates of its georeference: upper left, lower left,
// lower right, upper right and the centre, each longitude then latitude.
std::vector<double> CornersOfBox(double north, double west, double south, double east)
{
    return {west, north, west, south, east, south, east, north, (west + east) / 2, (north + south) / 2};
}

} // namespace

TEST_F(BatchStitchTest, CalibrationFilesBesideTheResultCarryTheCornersGiven)
{
    if (!HaveGdalInfo())
        GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed";
    WriteTiles(TiledPicture());
    ASSERT_EQ(Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("out/tour.png"),
                   "--calibration", "map,jgw,mcx", "--corners", "47.5,11.0,47.4,11.2", "--quiet"}),
              kStitchWriteFailed)
        << "the result's folder does not exist";
    std::filesystem::create_directory(folder.File("out"));
    messages.str("");
    ASSERT_EQ(Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("out/tour.png"),
                   "--calibration", "MAP,jgw,mcx", "--corners", "47.5,11.0,47.4,11.2", "--quiet"}),
              kStitchDone)
        << messages.str();
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("out")))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"tour.map", "tour.mcx", "tour.pgw", "tour.png", "tour.prj"}))
        << "the world file is named after the result's type, with the coordinate system beside it";
    for (const char* file : {"out/tour.map", "out/tour.png"}) {
        const std::string json = GdalInfo(folder.File(file));
        // The world file holds ten decimals.
        ExpectNumbers(JsonNumbers(json, "cornerCoordinates"), CornersOfBox(47.5, 11.0, 47.4, 11.2), 2e-7, file);
    }
}

TEST_F(BatchStitchTest, APatternsGridIsStitchedByItsRulesAndItsCornersCalibrate)
{
    if (!HaveGdalInfo())
        GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed";
    // Square images captured along a grid overlap by the pattern's share, 33 % of 240 pixels.
    const TiledPicture picture;
    constexpr int kSide = 240, kStepX = 161, kStepY = 161;
    std::filesystem::create_directory(folder.File("grid"));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Bitmap image(kSide, kSide, tPixelFormat::pf24bit);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    image.setPixelColour(x, y, picture.picture.pixelColour(c * kStepX + x, r * kStepY + y));
            SaveMapImage(folder.File("grid/" + std::to_string(r * 3 + c + 1) + ".jpg"), image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 100);
        }
    const std::string pattern = folder.Write("alps.pgp", "[Grid]\nNumRows=3\nNumCols=3\nOverlapping=33\n"
                                                         "[calibration]\nP1lat=47.5\nP1lon=11.0\nP2lat=47.5\nP2lon=11.2\n"
                                                         "P3lat=47.4\nP3lon=11.0\nP4lat=47.4\nP4lon=11.2\n");
    const std::string positions = folder.File("grid.json");
    ASSERT_EQ(Run({folder.File("grid"), "--pattern", pattern, "--calibration", "jgw", "-o", folder.File("grid.jpg"),
                   "--positions", positions, "--quiet"}),
              kStitchDone)
        << messages.str();
    ExpectRegularPlaces(positions, kStepX, kStepY);
    ExpectNumbers(JsonNumbers(GdalInfo(folder.File("grid.jpg")), "cornerCoordinates"), CornersOfBox(47.5, 11.0, 47.4, 11.2), 2e-7,
                  "grid.jpg");
}

TEST_F(BatchStitchTest, ABadPatternStopsBeforeAnyMapIsLoaded)
{
    // Maps that cannot be read: a run that got as far as loading them would fail on them instead.
    std::filesystem::create_directory(folder.File("grid"));
    for (int n = 1; n <= 4; ++n)
        folder.Write("grid/" + std::to_string(n) + ".jpg", "not a JPEG");
    struct Case {
        const char* name;
        std::string pattern;
        std::vector<std::string> more;
        const char* says;
    };
    const Case cases[] = {
        {"missing", "", {}, "--pattern: cannot read"},
        {"damaged", "\x89\x01\x02 no INI text at all", {}, "no placemark grid pattern file"},
        {"no grid", "[Grid]\nNumRows=0\nNumCols=2\nOverlapping=10\n", {}, "--pattern: Bad grid pattern parameter NumRows=0"},
        {"no corners", "[Grid]\nNumRows=2\nNumCols=2\nOverlapping=10\n", {"--calibration", "tab"}, "holds no corner coordinates"},
        {"other size", "[Grid]\nNumRows=2\nNumCols=2\nOverlapping=10\n", {"--rows", "3"}, "differ from the grid"},
        {"image missing", "[Grid]\nNumRows=2\nNumCols=3\nOverlapping=10\n", {}, "5.jpg is missing"},
    };
    for (const Case& c : cases) {
        messages.str("");
        const std::string file = c.pattern.empty() ? folder.File("none.pgp") : folder.Write("p.pgp", c.pattern);
        std::vector<std::string> args = {folder.File("grid/1.jpg"), "--pattern", file, "-o", folder.File("r.jpg")};
        args.insert(args.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(Run(args), kStitchBadInput) << c.name;
        EXPECT_NE(messages.str().find(c.says), std::string::npos) << c.name << ": " << messages.str();
        EXPECT_EQ(messages.str().find("not a JPEG"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.File("r.jpg"))) << c.name;
    }
}
