/*
 * Exercises MapViewRenderer, which draws a tMapView of a Bitmap into a tViewFrame at a given
 * magnification. It fills whatever lies beyond the image with a background colour and, below a
 * magnification limit, draws through a tiled zoom cache. Each test compares a frame with a result
 * made another way: pixels looked up directly, means worked out by hand, ResizeBitmap, or a second
 * renderer with other tile sizes, budgets or preparation. PreparedLevels builds reduced levels in
 * the background, and each of its tiles is checked against a ZoomPyramid that makes the same tile
 * on demand.
 */
#include "viewer/MapViewRenderer.h"
#include "viewer/PreparedLevels.h"
#include "viewer/ZoomPyramid.h"

#include "imaging/BitmapGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Background colour passed to every Render; pixels outside the image must equal ViewPixelOf of it.
constexpr Colour kSilver = 0xC0C0C0;

// Fills every byte of every pixel from a seeded generator, so each seed gives a repeatable image
// in the 8-, 16- and 24-bit formats, and any mixing of neighbouring pixels shows up.
Bitmap RandomBitmap(int w, int h, tPixelFormat format, unsigned seed)
{
    Bitmap bitmap(w, h, format);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * bitmap.bytesPerPixel(); ++i)
            bitmap.row(y)[i] = static_cast<std::uint8_t>(random());
    return bitmap;
}

// Gentle gradients and waves, where any area average agrees with any other to a few levels.
Bitmap SmoothBitmap(int w, int h)
{
    Bitmap bitmap(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.setPixelColour(x, y, MakeColour(x * 255 / w, y * 255 / h,
                                                   static_cast<int>(127.5 + 127 * std::sin(x / 40.0 + y / 55.0))));
    return bitmap;
}

// The default limit of two thirds lets reduced views draw through the zoom cache; the tests pass a
// limit of 0 to draw without it.
tViewFrame Render(MapViewRenderer& renderer, const tMapView& view, bool antiAlias = true, double limit = 2.0 / 3.0)
{
    tViewFrame frame;
    renderer.Render(view, antiAlias, limit, kSilver, frame);
    return frame;
}

// Frame pixels are stored row by row with a stride of frame.width.
tViewPixel At(const tViewFrame& frame, int x, int y) { return frame.pixels[static_cast<std::size_t>(y) * frame.width + x]; }

// Shift 16 selects red, 8 green and 0 blue, the layout the expected mean in the averaging test is
// built with.
int Channel(tViewPixel p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

int LargestChannelDifference(tViewPixel a, tViewPixel b)
{
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    return largest;
}

// Every prepared tile against the same tile made on demand by a pyramid of its own.
void ExpectTilesMadeOnDemand(const PreparedLevels& prepared, const Bitmap& map, int tileSize)
{
    // A budget of 1 << 30 bytes keeps the on-demand pyramid from dropping tiles during the
    // comparison.
    ZoomPyramid onDemand(tileSize, std::size_t{1} << 30);
    onDemand.SetImage(&map);
    // Checks each level from the first prepared one while level - 1 is wider or taller than its
    // tile size, so the last level checked is the first one that fits in a single tile.
    for (int level = prepared.FirstLevel(); LevelExtent(map.width(), level - 1) > LevelTileSize(tileSize, level - 1)
                                            || LevelExtent(map.height(), level - 1) > LevelTileSize(tileSize, level - 1);
         ++level) {
        const int t = LevelTileSize(tileSize, level);
        for (int ty = 0; ty * t < onDemand.LevelHeight(level); ++ty)
            for (int tx = 0; tx * t < onDemand.LevelWidth(level); ++tx) {
                const tViewTile* tile = prepared.Find(level, tx, ty);
                ASSERT_NE(tile, nullptr) << "level " << level << " tile " << tx << "," << ty;
                // The rectangle takes its size from the prepared tile. The next two checks make
                // sure edge tiles are cut at the level's extent and inner tiles are full size.
                const tRect rect{tx * t, ty * t, tx * t + tile->width, ty * t + tile->height};
                ASSERT_EQ(rect.right, std::min(onDemand.LevelWidth(level), (tx + 1) * t));
                ASSERT_EQ(rect.bottom, std::min(onDemand.LevelHeight(level), (ty + 1) * t));
                std::vector<tViewPixel> expected(tile->pixels.size());
                // Extracted with the tile's width as stride, so expected lines up with
                // tile->pixels element for element.
                onDemand.Extract(level, rect, expected.data(), tile->width);
                ASSERT_EQ(tile->pixels, expected) << "level " << level << " tile " << tx << "," << ty;
            }
    }
}

} // namespace

TEST(MapViewRenderer, EnlargedPixelsBecomeBlocksWithBackgroundBeyondTheImage)
{
    const Bitmap map = RandomBitmap(4, 3, tPixelFormat::pf24bit, 1);
    MapViewRenderer renderer;
    renderer.SetImage(&map);
    // At 200 % from image pixel (-1, 1): two control columns of background, then 2 x 2 blocks.
    const tViewFrame frame = Render(renderer, {4, 3, 12, 7, 2.0, -1, 1});
    ASSERT_EQ(frame.pixels.size(), 12u * 7u);
    for (int sy = 0; sy < 7; ++sy)
        for (int sx = 0; sx < 12; ++sx) {
            // sx / 2 maps each pair of control pixels to one image pixel. x is -1 in the first two
            // columns, and y reaches 3 and 4 on rows 4 to 6; both lie outside the 4 x 3 image.
            const int x = -1 + sx / 2, y = 1 + sy / 2;
            // y never goes negative in this view, so only its upper bound is tested.
            const tViewPixel expected = x >= 0 && x < 4 && y < 3 ? ViewPixelOf(map.pixelColour(x, y)) : ViewPixelOf(kSilver);
            EXPECT_EQ(At(frame, sx, sy), expected) << sx << "," << sy;
        }
}

TEST(MapViewRenderer, EveryPixelFormatShowsItsColours)
{
    // At 100 % each format must show exactly the colour pixelColour reports, so no format loses or
    // mixes colour.
    for (tPixelFormat format : {tPixelFormat::pf8bit, tPixelFormat::pf16bit, tPixelFormat::pf24bit}) {
        const Bitmap map = RandomBitmap(37, 23, format, 2);
        MapViewRenderer renderer;
        renderer.SetImage(&map);
        const tViewFrame frame = Render(renderer, {37, 23, 37, 23, 1.0, 0, 0});
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(At(frame, x, y), ViewPixelOf(map.pixelColour(x, y)))
                    << "format " << static_cast<int>(format) << " at " << x << "," << y;
    }
}

TEST(MapViewRenderer, HalfAndQuarterSizeAverageTheBlocksUnderEachPixel)
{
    const Bitmap map = RandomBitmap(400, 240, tPixelFormat::pf24bit, 3);
    const struct {
        int factor, offX, offY;
        int firstX, firstY; // image pixel of the block at control pixel (0, 0)
    } cases[] = {
        {2, 40, 16, 40, 16},
        {2, 43, 19, 44, 20}, // 21.5 and 9.5 round to the even cache pixels 22 and 10
        {4, 40, 16, 40, 16},
    };
    for (const auto& c : cases) {
        MapViewRenderer renderer;
        renderer.SetImage(&map);
        const tViewFrame frame = Render(renderer, {400, 240, 60, 40, 1.0 / c.factor, c.offX, c.offY});
        // The zoom cache is built at exactly the view's reduction, because 1/2 and 1/4 lie below
        // the default limit.
        ASSERT_EQ(renderer.CacheMagnification(), 1.0 / c.factor);
        const int f = c.factor;
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 60; ++i) {
                int sum[3] = {};
                for (int y = 0; y < f; ++y)
                    for (int x = 0; x < f; ++x) {
                        const Colour colour = map.pixelColour(c.firstX + i * f + x, c.firstY + j * f + y);
                        sum[0] += BlueOf(colour);
                        sum[1] += GreenOf(colour);
                        sum[2] += RedOf(colour);
                    }
                const int n = f * f;
                // Each channel mean is rounded to nearest by (sum + n / 2) / n, and the alpha byte
                // is 0xFF. For f = 4, n is 16 and a sum of 1000 gives 63.
                const tViewPixel mean = 0xFF000000u | (sum[2] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[0] + n / 2) / n;
                ASSERT_EQ(At(frame, i, j), mean) << "1/" << f << " from " << c.offX << " at " << i << "," << j;
            }
    }
}

TEST(MapViewRenderer, ReducedViewsAgreeWithAveragingTheWholeImage)
{
    const Bitmap map = SmoothBitmap(640, 480);
    // 0.15 and 0.3 come from the zoom cache, 0.8 is averaged from the visible rectangle.
    for (double m : {0.15, 0.3, 0.8}) {
        MapViewRenderer renderer;
        renderer.SetImage(&map);
        const tViewFrame frame = Render(renderer, {640, 480, 300, 200, m, 0, 0});
        std::unique_ptr<Bitmap> reference;
        // Reference sizes round half to even. 640 x 0.15 = 96 and 480 x 0.15 = 72, so only a 96 x
        // 72 corner of the 300 x 200 frame is compared.
        ResizeBitmap(&map, reference, static_cast<int>(RoundHalfEven(640 * m)), static_cast<int>(RoundHalfEven(480 * m)));
        int worst = 0;
        for (int y = 0; y < std::min(200, reference->height()); ++y)
            for (int x = 0; x < std::min(300, reference->width()); ++x)
                worst = std::max(worst, LargestChannelDifference(At(frame, x, y), ViewPixelOf(reference->pixelColour(x, y))));
        // Different averaging paths round differently, so three levels per channel is allowed.
        EXPECT_LE(worst, 3) << "magnification " << m;
        // When the reduced image is narrower than the view, a column just past its right edge must
        // show the background.
        if (reference->width() < 300) {
            EXPECT_EQ(At(frame, reference->width() + 1, 0), ViewPixelOf(kSilver)) << "magnification " << m;
        }
    }
}

TEST(MapViewRenderer, TilesJoinWithoutSeams)
{
    const Bitmap map = RandomBitmap(700, 500, tPixelFormat::pf24bit, 4);
    const struct {
        double m;
        int offX, offY;
        double limit; // 0: no zoom cache, the visible rectangle is averaged directly
    } views[] = {{0.13, 0, 0, 2.0 / 3}, {0.3, 37, 11, 2.0 / 3}, {0.5, 101, 203, 2.0 / 3},
                 {0.61, 5, 7, 2.0 / 3}, {0.4, 33, 17, 0},      {0.2, -50, 40, 0}};
    for (const auto& v : views)
        for (bool antiAlias : {true, false}) {
            // Tiles of 16 pixels against tiles of 4096, which is larger than the whole 700 x 500
            // image; the joins between small tiles must leave no trace.
            MapViewRenderer fine(16, 1u << 30, 1u << 30), whole(4096, 1u << 30, 1u << 30);
            fine.SetImage(&map);
            whole.SetImage(&map);
            // The views include a negative offset and, with limit 0, no cache at all, and each is
            // drawn with and without anti-aliasing.
            const tMapView view{700, 500, 250, 180, v.m, v.offX, v.offY};
            EXPECT_EQ(Render(fine, view, antiAlias, v.limit).pixels, Render(whole, view, antiAlias, v.limit).pixels)
                << "magnification " << v.m << (antiAlias ? " smooth" : " dropping");
        }
}

TEST(MapViewRenderer, SmallBudgetsDropOldTilesButNeverThePicture)
{
    const Bitmap map = RandomBitmap(2000, 1500, tPixelFormat::pf24bit, 5);
    // 64 << 10 is 65536 bytes against 1 << 30, so the tight renderer must evict tiles while still
    // drawing the same pixels as the roomy one.
    MapViewRenderer tight(32, 64u << 10, 64u << 10), roomy(32, 1u << 30, 1u << 30);
    tight.SetImage(&map);
    roomy.SetImage(&map);
    for (int step = 0; step < 8; ++step) {
        // Each step pans by 250 x 180 image pixels at 0.3, moving on to parts of the image not yet
        // cached.
        const tMapView view{2000, 1500, 200, 150, 0.3, step * 250, step * 180};
        ASSERT_EQ(Render(tight, view).pixels, Render(roomy, view).pixels) << "step " << step;
    }
    // After eight steps the tight cache holds less than a quarter of what the roomy one keeps.
    EXPECT_LT(tight.CacheBytes() * 4, roomy.CacheBytes());
}

TEST(MapViewRenderer, CacheFollowsTheMagnificationBelowTheLimit)
{
    const Bitmap map = RandomBitmap(300, 200, tPixelFormat::pf16bit, 6);
    MapViewRenderer renderer;
    renderer.SetImage(&map);
    // No cache exists before the first render.
    EXPECT_EQ(renderer.CacheMagnification(), 0);
    Render(renderer, {300, 200, 100, 100, 0.5, 0, 0}, false);
    EXPECT_EQ(renderer.CacheMagnification(), 0.5);
    EXPECT_FALSE(renderer.CacheAntiAlias());
    // At 1.0, above the 2/3 limit, the cache keeps its 0.5 level instead of following the view.
    Render(renderer, {300, 200, 100, 100, 1.0, 0, 0});
    EXPECT_EQ(renderer.CacheMagnification(), 0.5);
    // A limit of 0 draws 0.2 without the cache, so the cache still holds 0.5.
    Render(renderer, {300, 200, 100, 100, 0.2, 0, 0}, true, 0.0);
    EXPECT_EQ(renderer.CacheMagnification(), 0.5);
    // Handing over an image, even the same one, clears the cache.
    renderer.SetImage(&map);
    EXPECT_EQ(renderer.CacheMagnification(), 0);
}

TEST(PreparedLevels, BackgroundLevelsEqualTheOnesMadeOnDemand)
{
    for (const tPixelFormat format : {tPixelFormat::pf24bit, tPixelFormat::pf8bit}) {
        const Bitmap map = RandomBitmap(1013, 701, format, 7);
        // Tile size 64. Start gets a 1 << 30 budget, and Wait lets the background work end before
        // anything is compared.
        PreparedLevels prepared(64);
        prepared.Start(&map, std::size_t{1} << 30);
        prepared.Wait();
        // Level 0, at full size, is not among the prepared levels.
        EXPECT_EQ(prepared.FirstLevel(), 1);
        ExpectTilesMadeOnDemand(prepared, map, 64);
    }
}

TEST(PreparedLevels, ASmallBudgetPreparesOnlyTheSmallestLevels)
{
    const Bitmap map = RandomBitmap(1013, 701, tPixelFormat::pf24bit, 8);
    PreparedLevels prepared(64);
    // Level 2 (254 x 176) and above fit, level 1 (507 x 351) does not.
    std::size_t fromLevel2 = 0;
    // The budget is exactly the bytes of levels 2 to 29 at four per pixel, so level 1 cannot fit
    // as well.
    for (int level = 2; level < 30; ++level)
        fromLevel2 += std::size_t{4} * LevelExtent(map.width(), level) * LevelExtent(map.height(), level);
    prepared.Start(&map, fromLevel2);
    prepared.Wait();
    EXPECT_EQ(prepared.FirstLevel(), 2);
    // Nothing below FirstLevel is kept, so level 1 has no tiles.
    EXPECT_EQ(prepared.Find(1, 0, 0), nullptr);
    ExpectTilesMadeOnDemand(prepared, map, 64);
}

// Views drawn while the levels are being prepared, after, and without them, and a new image handed
// over in the middle of the work: the same pixels every time.
TEST(PreparedLevels, ViewsShowTheSamePixelsWhateverIsPrepared)
{
    const Bitmap first = RandomBitmap(1500, 1100, tPixelFormat::pf24bit, 9);
    const Bitmap map = RandomBitmap(1200, 900, tPixelFormat::pf24bit, 10);
    MapViewRenderer plain(32, std::size_t{1} << 30, std::size_t{1} << 30);
    // Only this renderer is built with a fourth argument, and only it is waited on for reduced
    // levels below.
    MapViewRenderer background(32, std::size_t{1} << 30, std::size_t{1} << 30, std::size_t{1} << 30);
    plain.SetImage(&map);
    background.SetImage(&first);
    // The first image is replaced while its levels may still be in preparation; none of that work
    // may show in views of map.
    background.SetImage(&map);
    const tMapView views[] = {{1200, 900, 300, 200, 0.1, 0, 0},   {1200, 900, 300, 200, 0.13, 700, 500},
                              {1200, 900, 300, 200, 0.3, 90, 40}, {1200, 900, 300, 200, 0.45, 600, 300},
                              {1200, 900, 300, 200, 0.8, 100, 100}, {1200, 900, 300, 200, 0.2, 13, 17}};
    // Round 0 draws while levels may still be in preparation and round 1 draws after
    // WaitForReducedLevels, each time with and without the cache.
    for (int round = 0; round < 2; ++round) {
        for (const tMapView& view : views)
            for (const double limit : {2.0 / 3.0, 0.0}) {
                tViewFrame a, b;
                plain.Render(view, true, limit, 0xC0C0C0, a);
                background.Render(view, true, limit, 0xC0C0C0, b);
                ASSERT_EQ(a.pixels, b.pixels) << "round " << round << ", magnification " << view.magnification
                                              << ", limit " << limit;
            }
        background.WaitForReducedLevels();
        // Once the work has finished, some prepared bytes are held.
        EXPECT_GT(background.PreparedBytes(), 0u);
    }
}
