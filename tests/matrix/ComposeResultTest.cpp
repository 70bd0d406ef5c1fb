/*
 * Tests how ComposeResult draws a matrix of maps into one bitmap at each map's x and y: overlaps,
 * gaps, clipping, the pixel format, reloading released maps through a callback, releasing
 * afterwards, reporting progress and stopping. ComposeStitchResult is checked against 24-bit PNG
 * files the maps were loaded from at 8 bit. CheckResultSize is checked on its own, from stored
 * places and sizes, before anything is drawn. Matrix builds a 2 x 2 list of plain maps, and
 * kNoLoad serves where every map already holds its bitmap.
 */
#include "matrix/ComposeResult.h"
#include "imaging/BitmapGeometry.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"
#include "platform/WorkCancelled.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A 2 x 2 matrix of plain-coloured 24-bit maps of w x h at the given positions.
tMapList Matrix(int w, int h, std::initializer_list<std::pair<int, int>> positions, std::initializer_list<Colour> colours)
{
    // The maps are walked in list order, row by row: (1,1), (1,2), (2,1), (2,2). Each takes the
    // next position and colour, so both lists need four entries.
    tMapList list;
    RebuildMapList(list, 2, 2);
    auto position = positions.begin();
    auto colour = colours.begin();
    for (tSingleMap& map : list.maps) {
        map.bitmap = std::make_unique<Bitmap>(w, h, tPixelFormat::pf24bit);
        map.bitmap->fill(*colour++);
        map.x = position->first;
        map.y = position->second;
        ++position;
    }
    return list;
}

const auto kNoLoad = [](tSingleMap&) { return false; };
constexpr Colour kRed = MakeColour(255, 0, 0), kGreen = MakeColour(0, 255, 0), kBlue = MakeColour(0, 0, 255),
                 kGrey = MakeColour(128, 128, 128), kWhite = MakeColour(255, 255, 255);

} // namespace

TEST(ComposeResult, ExactContactPlacesMapsEdgeToEdge)
{
    // The maps meet exactly, so the result is 100 x 80. (49,39) is red's last pixel and (50,0)
    // green's first.
    tMapList list = Matrix(50, 40, {{0, 0}, {50, 0}, {0, 40}, {50, 40}}, {kRed, kGreen, kBlue, kGrey});
    const Bitmap result = ComposeResult(list, tPixelFormat::pf24bit, kNoLoad, false);
    EXPECT_EQ(result.width(), 100);
    EXPECT_EQ(result.height(), 80);
    EXPECT_EQ(result.pixelColour(49, 39), kRed);
    EXPECT_EQ(result.pixelColour(50, 0), kGreen);
    EXPECT_EQ(result.pixelColour(0, 40), kBlue);
    EXPECT_EQ(result.pixelColour(99, 79), kGrey);
}

TEST(ComposeResult, LaterColumnsAndLowerRowsCoverAndGapsStayWhite)
{
    // (1,2) overlaps (1,1); (2,1) lies 7 pixels left of the origin and overlaps (1,1) from below.
    tMapList list = Matrix(50, 40, {{0, 0}, {40, 5}, {-7, 30}, {60, 60}}, {kRed, kGreen, kBlue, kGrey});
    const Bitmap result = ComposeResult(list, tPixelFormat::pf24bit, kNoLoad, false);
    // The extents run to x 110 from (60,60) + 50 and to y 100 from 60 + 40. The origin stays at 0,
    // so blue's part at x -7..-1 is cut off instead of widening the result. (42,35) lies in both
    // green (x 40..89, y 5..44) and blue (x -7..42, y 30..69), and green wins.
    EXPECT_EQ(result.width(), 110);
    EXPECT_EQ(result.height(), 100);
    EXPECT_EQ(result.pixelColour(45, 10), kGreen) << "a higher column wins";
    EXPECT_EQ(result.pixelColour(10, 35), kBlue) << "within a column the lower map wins";
    EXPECT_EQ(result.pixelColour(42, 35), kGreen) << "column 2 is drawn after all of column 1";
    EXPECT_EQ(result.pixelColour(0, 60), kBlue) << "its left 7 columns are cut off";
    EXPECT_EQ(result.pixelColour(42, 69), kBlue);
    EXPECT_EQ(result.pixelColour(43, 69), kWhite) << "(2,1) ends at x = 42";
    EXPECT_EQ(result.pixelColour(100, 10), kWhite);
}

TEST(ComposeResult, PixelFormatLoadingAndReleasing)
{
    tMapList list = Matrix(20, 10, {{0, 0}, {20, 0}, {0, 10}, {20, 10}}, {kRed, kGreen, kBlue, kGrey});
    // Map (2,2) has been released after its join: it is loaded again for the result.
    list.maps[3].width = 20;
    list.maps[3].height = 10;
    list.maps[3].bitmap.reset();
    int loads = 0;
    const auto load = [&](tSingleMap& map) {
        ++loads;
        map.bitmap = std::make_unique<Bitmap>(20, 10, tPixelFormat::pf8bit);
        map.bitmap->fill(kWhite);
        return true;
    };
    // The loaded map is 8 bit and the others 24 bit, but all are drawn into a 16-bit result. Pure
    // red survives 5-6-5 unchanged.
    const Bitmap result = ComposeResult(list, tPixelFormat::pf16bit, load, true);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(result.format(), tPixelFormat::pf16bit);
    EXPECT_EQ(result.pixelColour(0, 0), kRed);
    for (const tSingleMap& map : list.maps)
        EXPECT_FALSE(map.bitmap) << "released after drawing";
}

TEST(ComposeResult, ATooLargeResultNamesTheMapAndTheSize)
{
    // Green's right edge is INT32_MAX - 5 + 20 = INT32_MAX + 15, which no int32 holds. The error
    // names row 1, column 2 and that 64-bit width.
    tMapList list = Matrix(20, 10, {{0, 0}, {INT32_MAX - 5, 0}, {0, 10}, {20, 10}}, {kRed, kGreen, kBlue, kGrey});
    try {
        ComposeResult(list, tPixelFormat::pf24bit, kNoLoad, false);
        FAIL() << "the result cannot exist";
    } catch (const KorvathError& error) {
        EXPECT_EQ(error.args()[0], "1");
        EXPECT_EQ(error.args()[1], "2");
        EXPECT_EQ(error.args()[2], std::to_string(int64_t{INT32_MAX} + 15));
        EXPECT_TRUE(error.key().starts_with("Out_of_resources!"));
    }
}

namespace {

// A photographic-like picture: smooth gradients with a little texture, far more colours than a
// palette holds, and different in each map.
Bitmap Photo(int w, int h, int seed)
{
    Bitmap photo(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            photo.setPixelColour(x, y, MakeColour((x * 3 + seed * 40) % 256, (y * 5 + x + seed * 17) % 256,
                                                  (x * y / 7 + seed * 90 + (x ^ y) % 13) % 256));
    return photo;
}

size_t DistinctColours(const Bitmap& b)
{
    std::set<Colour> colours;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            colours.insert(b.pixelColour(x, y));
    return colours.size();
}

} // namespace

TEST(ComposeResult, AFullColourResultTakesTheFilesColoursFromMapsHeldAt8Bit)
{
    TempFolder folder;
    tMapList list;
    RebuildMapList(list, 2, 2);
    Bitmap expected(80, 60, tPixelFormat::pf24bit);
    for (tSingleMap& map : list.maps) {
        const int cell = static_cast<int>(&map - list.maps.data());
        const Bitmap photo = Photo(40, 30, cell);
        map.fileName = folder.File("m" + std::to_string(cell) + ".png");
        // The PNG keeps the full 24-bit photo, while LoadMapPicture keeps only an 8-bit picture in
        // the map.
        SaveMapImage(map.fileName, photo, tGraphicFormat::Png, tPixelFormat::pf24bit, 90);
        ASSERT_TRUE(LoadMapPicture(map, true));
        ASSERT_EQ(map.bitmap->format(), tPixelFormat::pf8bit) << "held at 8 bit for the search";
        // Rows and columns count from 1, so the four 40 x 30 maps meet edge to edge in 80 x 60.
        // expected is drawn from the full-colour photos.
        map.x = (map.col - 1) * 40;
        map.y = (map.row - 1) * 30;
        DrawBitmapAt(&photo, &expected, {map.x, map.y});
    }

    // The same distinct-colour count and no differing pixel show the 24-bit result reads the
    // files, not the 8-bit held pictures.
    const Bitmap full = ComposeStitchResult(list, tPixelFormat::pf24bit, true, false);
    EXPECT_GT(DistinctColours(expected), 1000u);
    EXPECT_EQ(DistinctColours(full), DistinctColours(expected));
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            differing += full.pixelColour(x, y) != expected.pixelColour(x, y);
    EXPECT_EQ(differing, 0);
    for (const tSingleMap& map : list.maps)
        EXPECT_EQ(map.bitmap->format(), tPixelFormat::pf8bit) << "the held maps stay as they were";

    const Bitmap sixteen = ComposeStitchResult(list, tPixelFormat::pf16bit, true, false);
    EXPECT_GT(DistinctColours(sixteen), 1000u) << "16 bit holds 5-6-5 of the files' colours";
    const Bitmap eight = ComposeStitchResult(list, tPixelFormat::pf8bit, true, false);
    EXPECT_LE(DistinctColours(eight), 256u);

    // A map turned or cut in the adjust window exists only in memory: its held image is drawn.
    list.maps[0].bitmap->fill(kRed);
    // With adjusted set and the last argument true, map (1,1) is drawn from its held picture.
    // (45,5) in map (1,2) still comes from its file.
    list.maps[0].adjusted = true;
    const Bitmap adjusted = ComposeStitchResult(list, tPixelFormat::pf24bit, true, true);
    EXPECT_EQ(adjusted.pixelColour(5, 5), kRed);
    EXPECT_EQ(adjusted.pixelColour(45, 5), expected.pixelColour(45, 5));
}

TEST(ComposeResult, ProgressHearsEveryMapAndCanStopTheWork)
{
    tMapList list = Matrix(50, 40, {{0, 0}, {50, 0}, {0, 40}, {50, 40}}, {kRed, kGreen, kBlue, kGrey});
    std::vector<std::pair<int, int>> heard;
    // The callback gets (drawn, total) after each map is drawn. Returning true lets the work go
    // on.
    const Bitmap result = ComposeResult(list, tPixelFormat::pf24bit, kNoLoad, false, {}, [&](int drawn, int total) {
        heard.emplace_back(drawn, total);
        return true;
    });
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(result.pixelColour(99, 79), kGrey);

    int calls = 0;
    // The answer false at drawn == 2 throws tWorkCancelled at once.
    EXPECT_THROW(ComposeResult(list, tPixelFormat::pf24bit, kNoLoad, false, {}, [&](int drawn, int) {
                     ++calls;
                     return drawn < 2;
                 }),
                 tWorkCancelled);
    EXPECT_EQ(calls, 2) << "no map is drawn after the answer to stop";
}

// Before anything is composed: a result past the map view's limit is refused with its size, from the
// places and sizes the maps had when they were joined (their images may be released by then).
TEST(ComposeResult, AResultPastTheViewLimitIsRefusedBeforeComposing)
{
    tMapList list = Matrix(20, 10, {{0, 0}, {20, 0}, {0, 10}, {20, 10}}, {kRed, kGreen, kBlue, kGrey});
    // Only the stored x, y, width and height remain for CheckResultSize to read.
    for (tSingleMap& map : list.maps) {
        map.width = map.bitmap->width();
        map.height = map.bitmap->height();
        map.bitmap.reset();
    }
    EXPECT_NO_THROW(CheckResultSize(list));
    // Map (2,2) now ends at 40000 x 25000 = 1,000,000,000 pixels, exactly the limit, which still
    // passes. One more row gives 1,000,040,000 and is refused.
    list.maps[3].x = 40000 - 20; // 40000 x 25000 = 10^9 pixels: still shown
    list.maps[3].y = 25000 - 10;
    EXPECT_NO_THROW(CheckResultSize(list));
    list.maps[3].y += 1;
    try {
        CheckResultSize(list);
        FAIL() << "40000 x 25001 pixels passed";
    } catch (const KorvathError& error) {
        EXPECT_EQ(std::string(error.what()), "The result_map of 40000 x 25001 pixels is_too_large: the limit is 1000000000 pixels");
    }
}
