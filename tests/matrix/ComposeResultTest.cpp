#include "matrix/ComposeResult.h"
#include "platform/KorvathError.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 2 matrix of plain-coloured 24-bit maps of w x h at the given positions.
tMapList Matrix(int w, int h, std::initializer_list<std::pair<int, int>> positions, std::initializer_list<Colour> colours)
{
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
    const Bitmap result = ComposeResult(list, tPixelFormat::pf16bit, load, true);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(result.format(), tPixelFormat::pf16bit);
    EXPECT_EQ(result.pixelColour(0, 0), kRed);
    for (const tSingleMap& map : list.maps)
        EXPECT_FALSE(map.bitmap) << "released after drawing";
}

TEST(ComposeResult, ATooLargeResultNamesTheMapAndTheSize)
{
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
