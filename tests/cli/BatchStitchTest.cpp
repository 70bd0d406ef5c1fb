#include "app/Settings.h"
#include "cli/BatchStitch.h"
#include "imaging/ImageFiles.h"
#include "matrix/ComposeResult.h"

#include "TempFolder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

constexpr int kTileW = 300;
constexpr int kTileH = 200;

// A large picture with detail everywhere (a join needs something to recognise) and tiles cut from it
// at known places: about 100 pixels of overlap, with small offsets across each join.
struct TiledPicture {
    Bitmap picture{1000, 600, tPixelFormat::pf24bit};
    int left[3][3] = {};
    int top[3][3] = {};

    TiledPicture()
    {
        std::mt19937 random(11);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColour(x, y, MakeColour(random() % 256, random() % 256, random() % 256));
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
    void SetUp() override { Settings = tSettings{}; }
    void TearDown() override { Settings = tSettings{}; }

    int Run(std::vector<std::string> args)
    {
        const tParsedArguments parsed = ParseStitchArguments(args);
        EXPECT_TRUE(parsed.arguments) << parsed.error;
        return parsed.arguments ? RunBatchStitch(*parsed.arguments, messages) : -1;
    }

    void WriteTiles(const TiledPicture& picture)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                SaveMapImage(folder.File(std::string{char('a' + r), char('1' + c)} + ".png"), picture.Tile(r, c), 2, 2, 50);
    }

    TempFolder folder;
    std::ostringstream messages;
};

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
    SaveMapImage(folder.File("b2.png"), stranger, 2, 2, 50);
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
    };
    for (const Case& c : cases) {
        messages.str("");
        EXPECT_EQ(Run(c.args), kStitchBadInput) << c.says;
        EXPECT_NE(messages.str().find(c.says), std::string::npos) << messages.str();
    }

    WriteTiles(picture);
    std::ofstream(folder.File("c1.png")) << "not a png";
    messages.str("");
    EXPECT_EQ(Run({folder.File("a1.png"), "--rows", "3", "--cols", "3", "--order", "a1", "-o", folder.File("r.png"), "--quiet"}),
              kStitchBadInput);
    EXPECT_NE(messages.str().find("c1.png"), std::string::npos) << "the unreadable file is named: " << messages.str();
}
