/*
 * Checks the bitmap geometry helpers: rotation, rectangle copy and cut, drawing with clipping,
 * resizing by area averaging, and brightness shifts over whole bitmaps or rectangles. Most checks
 * compare each result pixel with the source pixel it must come from, or with values worked out by
 * hand. Bad input either throws KorvathError (a NaN angle, a reversed rectangle, a negative size)
 * or makes the call return false (a null bitmap). Pattern bitmaps come from ImagingTestSupport,
 * and formats other than 24 bit check that a helper keeps or adopts the right format.
 */
#include "imaging/BitmapGeometry.h"
#include "imaging/HalftonePalette.h"
#include "imaging/PixelConversion.h"
#include "platform/KorvathError.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fill colour for areas a rotation does not cover. At right angles none should appear.
constexpr Colour kFill = MakeColour(1, 2, 3);

} // namespace

TEST(RotatedCopy, RightAnglesMoveCornersWithoutLoss)
{
    // A 200 by 100 source turns into 100 by 200 at 90 and -90. Result (0, 0) at 90 maps back to
    // source (199 - 0, 0) = (199, 0). -90 and 270 give the same mapping, and 0, 360 and 720 keep
    // every pixel in place.
    const Bitmap source = PatternBitmap(200, 100);
    const struct {
        double angle;
        int width, height;
        // result pixel (x, y) comes from source (sx, sy)
        int (*sx)(int x, int y);
        int (*sy)(int x, int y);
    } cases[] = {
        {90, 100, 200, [](int x, int y) { return 199 - y; }, [](int x, int y) { return x; }},
        {-90, 100, 200, [](int x, int y) { return y; }, [](int x, int y) { return 99 - x; }},
        {270, 100, 200, [](int x, int y) { return y; }, [](int x, int y) { return 99 - x; }},
        {180, 200, 100, [](int x, int y) { return 199 - x; }, [](int x, int y) { return 99 - y; }},
        {360, 200, 100, [](int x, int y) { return x; }, [](int x, int y) { return y; }},
        {720, 200, 100, [](int x, int y) { return x; }, [](int x, int y) { return y; }},
        {0, 200, 100, [](int x, int y) { return x; }, [](int x, int y) { return y; }},
    };
    // ASSERT inside the pixel loops stops at the first wrong pixel instead of reporting thousands.
    for (const auto& c : cases) {
        const Bitmap result = RotatedCopy(source, kFill, c.angle);
        ASSERT_EQ(result.width(), c.width) << c.angle;
        ASSERT_EQ(result.height(), c.height) << c.angle;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                ASSERT_EQ(result.pixelColour(x, y), source.pixelColour(c.sx(x, y), c.sy(x, y)))
                    << c.angle << " at " << x << "," << y;
    }
    // The named corners: by 90 the top-right corner goes to the top left.
    EXPECT_EQ(RotatedCopy(source, kFill, 90).pixelColour(0, 0), source.pixelColour(199, 0));
    // By the -90 mapping, result (99, 0) comes from source (0, 99 - 99) = (0, 0).
    EXPECT_EQ(RotatedCopy(source, kFill, -90).pixelColour(99, 0), source.pixelColour(0, 0));
}

// The bounding box is 200·cos30 + 100·sin30 ≈ 223.2 wide and 200·sin30 + 100·cos30 ≈ 186.6 high,
// rounded to 223 by 187. Its corners lie outside the turned rectangle and keep the fill, while the
// centre (111, 93) lies inside.
TEST(RotatedCopy, ThirtyDegreesGivesTheBoundingBoxWithFilledCorners)
{
    Bitmap source(200, 100, tPixelFormat::pf24bit);
    source.fill(MakeColour(200, 200, 200));
    const Bitmap result = RotatedCopy(source, kFill, 30);
    EXPECT_EQ(result.width(), 223);
    EXPECT_EQ(result.height(), 187);
    for (const auto& corner : {std::pair{0, 0}, std::pair{222, 0}, std::pair{0, 186}, std::pair{222, 186}})
        EXPECT_EQ(result.pixelColour(corner.first, corner.second), kFill);
    EXPECT_EQ(result.pixelColour(111, 93), MakeColour(200, 200, 200));
}

TEST(RotatedCopy, OddSizeLeavesOneFilledColumnAndKeepsTheFormat)
{
    // 180 with an odd width: the picture shifts by one, the last source column is not used and the
    // last result column keeps the fill colour.
    const Bitmap source = PatternBitmapIn(tPixelFormat::pf8bit, 5, 4);
    // With an even height of 4, rows map fully: result (x, y) comes from source (3 - x, 3 - y) for
    // x from 0 to 3.
    const Bitmap result = RotatedCopy(source, MakeColour(255, 255, 255), 180);
    EXPECT_EQ(result.format(), tPixelFormat::pf8bit);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(result.pixelColour(4, y), MakeColour(255, 255, 255));
    EXPECT_EQ(result.pixelColour(0, 0), source.pixelColour(3, 3));
    EXPECT_EQ(result.pixelColour(3, 3), source.pixelColour(0, 0));
    EXPECT_EQ(source.format(), tPixelFormat::pf8bit); // the source is not touched

    // A NaN angle throws, and a null bitmap makes RotateBitmap return false instead of throwing.
    EXPECT_THROW(RotatedCopy(source, kFill, std::numeric_limits<double>::quiet_NaN()), KorvathError);
    std::unique_ptr<Bitmap> none;
    EXPECT_FALSE(RotateBitmap(none, kFill, 10));
}

TEST(BitmapCopies, CutCopyRectAndCopy)
{
    std::unique_ptr<Bitmap> bitmap = std::make_unique<Bitmap>(PatternBitmap(800, 600));
    // A copy kept because CutBitmap below replaces the bitmap the pointer holds.
    const Bitmap original = *bitmap;

    std::unique_ptr<Bitmap> right;
    // Right and bottom are exclusive: {400, 0, 800, 600} gives 400 by 600.
    ASSERT_TRUE(CopyBitmapRect(bitmap.get(), {400, 0, 800, 600}, right));
    EXPECT_EQ(right->width(), 400);
    EXPECT_EQ(right->height(), 600);
    EXPECT_EQ(right->pixelColour(0, 0), original.pixelColour(400, 0));
    EXPECT_EQ(right->pixelColour(399, 599), original.pixelColour(799, 599));

    // Overhanging parts stay black.
    std::unique_ptr<Bitmap> overhang;
    // This 20 by 20 rectangle reaches 10 pixels past each edge. Result (9, 9) is source (799,
    // 599), and from (10, 10) on the pixels lie outside the source.
    CopyBitmapRect(bitmap.get(), {790, 590, 810, 610}, overhang);
    EXPECT_EQ(overhang->pixelColour(9, 9), original.pixelColour(799, 599));
    EXPECT_EQ(overhang->pixelColour(10, 10), MakeColour(0, 0, 0));
    // A left edge of 10 past a right edge of 5 throws.
    EXPECT_THROW(CopyBitmapRect(bitmap.get(), {10, 10, 5, 20}, overhang), KorvathError);

    tPoint seenP1, seenP2;
    // Equal points give a 1 by 1 result, so the cut includes both points. The callback receives
    // the two points.
    ASSERT_TRUE(CutBitmap(bitmap, {10, 20}, {10, 20}, [&](tPoint a, tPoint b) { seenP1 = a; seenP2 = b; }));
    EXPECT_EQ(bitmap->width(), 1);
    EXPECT_EQ(bitmap->height(), 1);
    EXPECT_EQ(bitmap->pixelColour(0, 0), original.pixelColour(10, 20));
    EXPECT_EQ(seenP1, (tPoint{10, 20}));
    EXPECT_EQ(seenP2, (tPoint{10, 20}));

    std::unique_ptr<Bitmap> copy;
    ASSERT_TRUE(CopyBitmap(&original, copy));
    EXPECT_TRUE(SamePixels(*copy, original));
    EXPECT_FALSE(CopyBitmap(nullptr, copy));
    std::unique_ptr<Bitmap> none;
    // A null bitmap returns false.
    EXPECT_FALSE(CutBitmap(none, {0, 0}, {1, 1}));
}

TEST(BitmapCopies, DrawBitmapAtClipsAndKeepsTheDestinationFormat)
{
    Bitmap destination(10, 10, tPixelFormat::pf8bit);
    Bitmap source(4, 4, tPixelFormat::pf24bit);
    source.fill(MakeColour(255, 0, 0));
    source.setPixelColour(0, 0, MakeColour(0, 0, 255));
    // The 4 by 4 source at (-1, 8) covers x -1 to 2 and y 8 to 11, clipped to x 0 to 2 and y 8 to
    // 9. The blue source pixel (0, 0) would land at (-1, 8) and is cut off, so (0, 8) is red.
    ASSERT_TRUE(DrawBitmapAt(&source, &destination, {-1, 8}));
    EXPECT_EQ(destination.format(), tPixelFormat::pf8bit);
    EXPECT_EQ(destination.pixelColour(0, 8), MakeColour(255, 0, 0));
    EXPECT_EQ(destination.pixelColour(2, 9), MakeColour(255, 0, 0));
    EXPECT_EQ(destination.pixelColour(3, 9), MakeColour(0, 0, 0));
    EXPECT_EQ(destination.pixelColour(0, 7), MakeColour(0, 0, 0));
    // A source placed wholly outside still returns true. Only a null destination returns false.
    EXPECT_TRUE(DrawBitmapAt(&source, &destination, {-100, -100}));
    EXPECT_FALSE(DrawBitmapAt(&source, nullptr, {0, 0}));

    Bitmap wide(3, 1, tPixelFormat::pf24bit);
    // A destination smaller than the source takes just the part that fits.
    ASSERT_TRUE(DrawBitmapAt(&source, &wide, {0, 0}));
    EXPECT_EQ(wide.pixelColour(0, 0), MakeColour(0, 0, 255));
}

TEST(ResizeBitmap, HalfSizeAveragesEachTwoByTwoBlock)
{
    Bitmap source(4, 2, tPixelFormat::pf24bit);
    const int values[2][4] = {{0, 10, 100, 200}, {20, 31, 255, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixelColour(x, y, MakeColour(values[y][x], 0, 255 - values[y][x]));
    std::unique_ptr<Bitmap> half;
    ResizeBitmap(&source, half, 2, 1);
    ASSERT_EQ(half->width(), 2);
    EXPECT_EQ(RedOf(half->pixelColour(0, 0)), 15);  // (0 + 10 + 20 + 31) / 4 = 15.25
    EXPECT_EQ(RedOf(half->pixelColour(1, 0)), 203); // 810 / 4 = 202.5, rounded up
    // Blue is 255 minus red: (255 + 245 + 235 + 224) / 4 = 239.75, rounded to 240.
    EXPECT_EQ(BlueOf(half->pixelColour(0, 0)), 240);

    // Three to two: the middle source pixel is shared half and half.
    Bitmap three(3, 1, tPixelFormat::pf24bit);
    three.setPixelColour(0, 0, MakeColour(0, 0, 0));
    three.setPixelColour(1, 0, MakeColour(90, 0, 0));
    three.setPixelColour(2, 0, MakeColour(180, 0, 0));
    std::unique_ptr<Bitmap> two;
    ResizeBitmap(&three, two, 2, 1);
    EXPECT_EQ(RedOf(two->pixelColour(0, 0)), 30);  // (2 * 0 + 1 * 90) / 3
    EXPECT_EQ(RedOf(two->pixelColour(1, 0)), 150); // (1 * 90 + 2 * 180) / 3
}

TEST(ResizeBitmap, InPlaceAndIntoAnotherFormat)
{
    std::unique_ptr<Bitmap> bitmap = std::make_unique<Bitmap>(PatternBitmapIn(tPixelFormat::pf16bit, 30, 20));
    Bitmap* const same = bitmap.get();
    // With the same bitmap as source and target, the object and its 16-bit format are kept while
    // its size changes.
    ResizeBitmap(same, bitmap, 60, 10);
    EXPECT_EQ(bitmap.get(), same);
    EXPECT_EQ(bitmap->width(), 60);
    EXPECT_EQ(bitmap->format(), tPixelFormat::pf16bit);

    std::unique_ptr<Bitmap> eight = std::make_unique<Bitmap>(1, 1, tPixelFormat::pf8bit);
    Bitmap flat(8, 8, tPixelFormat::pf24bit);
    flat.fill(MakeColour(51, 102, 153));
    // The existing 8-bit target keeps its format instead of taking the source's 24 bit.
    ResizeBitmap(&flat, eight, 3, 3);
    EXPECT_EQ(eight->format(), tPixelFormat::pf8bit);
    // The expected index is 36·1 + 6·2 + 3 = 51, where 1, 2 and 3 are 51, 102 and 153 divided by
    // 51.
    EXPECT_EQ(eight->row(2)[2], 36 * 1 + 6 * 2 + 3);
    // A negative width throws.
    EXPECT_THROW(ResizeBitmap(&flat, eight, -1, 3), KorvathError);
}

TEST(ShiftBrightness, ClampsEveryChannel)
{
    Bitmap b(2, 1, tPixelFormat::pf24bit);
    b.setPixelColour(0, 0, MakeColour(200, 10, 100));
    b.setPixelColour(1, 0, MakeColour(20, 40, 60));
    Bitmap up = b;
    ShiftBrightness(up, 64);
    // Each channel gets the amount and is clamped to 0 to 255: 200 + 64 becomes 255, 10 + 64 = 74,
    // and 100 + 64 = 164.
    EXPECT_EQ(up.pixelColour(0, 0), MakeColour(255, 74, 164));
    Bitmap down = b;
    ShiftBrightness(down, -32);
    // 20 - 32 is clamped to 0, while 40 - 32 = 8 and 60 - 32 = 28.
    EXPECT_EQ(down.pixelColour(1, 0), MakeColour(0, 8, 28));
    // 32767, the largest int16 amount, drives every channel to 255.
    ShiftBrightness(down, 32767);
    EXPECT_EQ(down.pixelColour(1, 0), MakeColour(255, 255, 255));
}

TEST(ShiftBrightness, RectangleEdgesAreInsideAndOutsideIsItsComplement)
{
    Bitmap b(6, 5, tPixelFormat::pf24bit);
    b.fill(MakeColour(100, 100, 100));
    // Both edges are inclusive, so this covers x 1 to 3 and y 1 to 2.
    const tRect rect{1, 1, 3, 2};
    Bitmap inside = b;
    ShiftBrightnessRect(inside, 10, rect, true);
    Bitmap outside = b;
    ShiftBrightnessRect(outside, 10, rect, false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            ASSERT_EQ(RedOf(inside.pixelColour(x, y)), in ? 110 : 100) << x << "," << y;
            ASSERT_EQ(RedOf(outside.pixelColour(x, y)), in ? 100 : 110) << x << "," << y;
        }
    Bitmap all = PatternBitmap(6, 5);
    const Bitmap before = all;
    // {0, 0, 5, 4} covers the whole 6 by 5 bitmap, so outside is empty and nothing changes.
    ShiftBrightnessRect(all, 50, {0, 0, 5, 4}, false);
    EXPECT_TRUE(SamePixels(all, before));
    // A rectangle far past the edges is clipped to the bitmap rather than rejected.
    ShiftBrightnessRect(all, 50, {-100, -100, 100, 100}, true); // far beyond the bitmap
    EXPECT_EQ(RedOf(all.pixelColour(0, 0)), 50);
}

// The table-driven 8- and 16-bit paths must equal going through 24 bit and back.
TEST(ShiftBrightness, PaletteAndSixteenBitMatchTheTwentyFourBitPath)
{
    for (tPixelFormat format : {tPixelFormat::pf8bit, tPixelFormat::pf16bit}) {
        // Amounts past ±255, and zero, are included. The reference goes to 24 bit, is shifted
        // there, and is turned back into the tested format.
        for (int amount : {-200, -17, 0, 33, 300}) {
            Bitmap fast = PatternBitmapIn(format, 64, 64);
            Bitmap reference = ConvertedBitmap(fast, tPixelFormat::pf24bit);
            ShiftBrightness(fast, static_cast<std::int16_t>(amount));
            ShiftBrightness(reference, static_cast<std::int16_t>(amount));
            reference.setPixelFormat(format);
            ASSERT_TRUE(SamePixels(fast, reference)) << static_cast<int>(format) << " by " << amount;
        }
    }
    // An own colour table ends on the halftone palette, as a conversion through 24 bit would give.
    Bitmap own(1, 1, tPixelFormat::pf8bit);
    // The palette is all zero except entry 3, which the single pixel uses.
    Palette palette{};
    palette[3] = {100, 100, 100};
    own.setPalette(palette);
    own.row(0)[0] = 3;
    ShiftBrightness(own, 2);
    EXPECT_EQ(own.palette(), HalftonePalette());
    // The shifted grey (102, 102, 102) is stored as its nearest halftone index.
    EXPECT_EQ(own.row(0)[0], NearestHalftoneIndex(102, 102, 102));
}
