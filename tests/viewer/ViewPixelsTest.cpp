/*
 * Checks the view-pixel kernels against plain loops. ShrinkBlock and ShrinkBitmapRect reduce by 2
 * or 4 to the rounded mean of each block, where partial blocks at the edges average only the
 * pixels they hold. AreaAverage weights each source pixel by the fraction of it that an output
 * covers and leaves outputs that cover none untouched.
 */
#include "viewer/ViewPixels.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

std::vector<tViewPixel> RandomPixels(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<tViewPixel> pixels(count);
    for (tViewPixel& p : pixels)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    return pixels;
}

int Channel(tViewPixel p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

} // namespace

// The fast kernels against plain per-pixel loops on random pixels and sizes that leave partial
// blocks at the right and bottom edges.
TEST(ViewPixels, ShrinkingMatchesPlainMeans)
{
    const int w = 23, h = 14;
    const std::vector<tViewPixel> pixels = RandomPixels(w * h, 1);
    Bitmap bitmap(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const tViewPixel p = pixels[y * w + x];
            bitmap.setPixelColour(x, y, MakeColour(Channel(p, 2), Channel(p, 1), Channel(p, 0)));
        }
    for (int f : {2, 4}) {
        // Output sizes round up: 23 x 14 by 2 gives 12 x 7, whose last column holds a single
        // source pixel across.
        const int tw = (w + f - 1) / f, th = (h + f - 1) / f;
        std::vector<tViewPixel> fromBlock(tw * th), fromBitmap(tw * th);
        // The fast kernel and the bitmap kernel read the same pixels and must agree exactly.
        ShrinkBlock({pixels.data(), w, 0, 0, w, h}, f, {fromBlock.data(), tw, tw, th});
        ShrinkBitmapRect(bitmap, {0, 0, w, h}, f, {fromBitmap.data(), tw, tw, th});
        EXPECT_EQ(fromBlock, fromBitmap) << "factor " << f;
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0, count = 0;
                    for (int y = j * f; y < std::min(h, j * f + f); ++y)
                        for (int x = i * f; x < std::min(w, i * f + f); ++x, ++count)
                            sum += Channel(pixels[y * w + x], c);
                    // count drops below f x f at the edges. For f = 4 the last row of blocks
                    // covers only source rows 12 and 13, so a full-width block there counts 8
                    // pixels and the corner block counts 3 x 2 = 6.
                    ASSERT_EQ(Channel(fromBlock[j * tw + i], c), (sum + count / 2) / count)
                        << "factor " << f << " at " << i << "," << j << " channel " << c;
                }
    }
    // A rectangle inside the bitmap reads only its own pixels.
    std::vector<tViewPixel> part(4);
    // The rectangle 4..8 by 6..10 at factor 2 lands on cells (2, 3) to (3, 4) of the whole shrink,
    // so the two results must match there.
    ShrinkBitmapRect(bitmap, {4, 6, 8, 10}, 2, {part.data(), 2, 2, 2});
    std::vector<tViewPixel> whole(12 * 7);
    ShrinkBlock({pixels.data(), w, 0, 0, w, h}, 2, {whole.data(), 12, 12, 7});
    EXPECT_EQ(part[0], whole[3 * 12 + 2]);
    EXPECT_EQ(part[3], whole[4 * 12 + 3]);
}

TEST(ViewPixels, AreaAverageMatchesExactCoverage)
{
    // Source block at (5, 3) of its raster, 40 x 30 pixels; steps between 1 and 3, origins anywhere,
    // including outputs that reach past the block (they average the part inside).
    const int bw = 40, bh = 30;
    const std::vector<tViewPixel> pixels = RandomPixels(bw * bh, 2);
    // The block's origin (5, 3) places it in raster coordinates, and the axis maps' origins and
    // steps are given in those same coordinates.
    const tPixelBlock block{pixels.data(), bw, 5, 3, bw, bh};
    const struct {
        tAxisMap across, down;
    } cases[] = {{{5.0, 1.0}, {3.0, 1.0}}, {{5.6, 1.37}, {3.2, 1.81}}, {{4.1, 2.9}, {2.5, 2.2}}, {{20.3, 1.5}, {10.7, 1.1}}};
    for (const auto& c : cases) {
        const int tw = 16, th = 12;
        // Prefilled with a marker value, so outputs lying wholly outside the block can be shown to
        // stay untouched.
        std::vector<tViewPixel> out(tw * th, 0x12345678u);
        AreaAverage(block, c.across, c.down, {out.data(), tw, tw, th});
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i) {
                const double x0 = std::max(c.across.origin + i * c.across.step, 5.0);
                const double x1 = std::min(c.across.origin + (i + 1) * c.across.step, 5.0 + bw);
                const double y0 = std::max(c.down.origin + j * c.down.step, 3.0);
                const double y1 = std::min(c.down.origin + (j + 1) * c.down.step, 3.0 + bh);
                // For example, across {4.1, 2.9}, output 15 starts at 47.6, past the block's right
                // edge at 45, so it keeps the marker.
                if (x1 <= x0 || y1 <= y0) {
                    ASSERT_EQ(out[j * tw + i], 0x12345678u) << "untouched at " << i << "," << j;
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch) {
                    double sum = 0;
                    for (int y = static_cast<int>(y0); y < y1; ++y)
                        for (int x = static_cast<int>(x0); x < x1; ++x) {
                            // Each source pixel counts by its overlap; with x0 = 5.6, pixel 5
                            // contributes 0.4 of its width.
                            const double wx = std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x));
                            const double wy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
                            sum += wx * wy * Channel(pixels[(y - 3) * bw + (x - 5)], ch);
                        }
                    const double mean = sum / ((x1 - x0) * (y1 - y0));
                    // The 0.51 allowance covers rounding the exact mean to a whole level.
                    ASSERT_NEAR(Channel(out[j * tw + i], ch), mean, 0.51)
                        << "step " << c.across.step << " at " << i << "," << j << " channel " << ch;
                }
            }
    }
}
