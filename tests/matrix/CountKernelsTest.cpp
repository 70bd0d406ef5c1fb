#include "matrix/Correlation.h"

#include <gtest/gtest.h>
#include <random>

namespace {

Bitmap RandomIndices(int w, int h, std::mt19937& random)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.row(y)[x] = static_cast<uint8_t>(random());
    return b;
}

// The count pixel by pixel, as the comparison is defined.
int32_t CountedOneByOne(const Bitmap& band, const Bitmap& target, tPoint window, tPixelTest test)
{
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r)
        for (int i = 0; i < band.width(); ++i) {
            const int x = window.x + i, y = window.y + r;
            if (x >= 0 && y >= 0 && x < target.width() && y < target.height())
                hits += PixelsMatch(band.row(r)[i], target.row(y)[x], test);
        }
    return hits;
}

} // namespace

// A build that lost its AVX2 kernel, or never chose it, would pass every count below on the slower
// kernels alone.
TEST(CountKernels, TheWidestKernelTheProcessorRunsIsChosen)
{
    std::vector<tCountKernel> expected{tCountKernel::plain};
#if defined(__x86_64__)
    expected.push_back(tCountKernel::sse2);
    if (__builtin_cpu_supports("avx2"))
        expected.push_back(tCountKernel::avx2);
#endif
    EXPECT_EQ(CountKernelsAvailable(), expected);
    EXPECT_EQ(FastestCountKernel(), expected.back());
}

// Every kernel this processor runs against the pixel-by-pixel count: spans just under, at and over
// the 16 and 32 pixel steps and the widest spans a byte lane can count, windows hanging over every
// edge, tolerances from none to all, both comparisons (the noise-tolerant one over all 256 indices,
// so greys meet cube colours).
TEST(CountKernels, EveryKernelCountsLikeThePixelByPixelCount)
{
    std::mt19937 random(20);
    const Bitmap target = RandomIndices(131, 67, random);
    const tColourPlanes targetPlanes = ColourPlanesOf(target);
    struct Case {
        int width, height;
        tPoint window;
    };
    const Case cases[] = {
        {1, 5, {3, 3}},      {15, 9, {0, 0}},     {16, 9, {115, 58}},  {17, 9, {-1, -1}},
        {31, 17, {100, 0}},  {32, 17, {0, 50}},   {33, 17, {99, 10}},  {50, 50, {40, 10}},
        {50, 50, {-20, 30}}, {50, 50, {100, -30}}, {63, 20, {68, 47}}, {64, 20, {67, 0}},
        {65, 20, {-1, 0}},   {100, 40, {31, 27}}, {131, 67, {0, 0}},   {200, 10, {-40, 5}},
        {40, 10, {131, 0}},  {40, 10, {0, 67}},   {40, 10, {-40, 0}},
    };
    for (const Case& c : cases) {
        const Bitmap band = RandomIndices(c.width, c.height, random);
        const tColourPlanes bandPlanes = ColourPlanesOf(band);
        for (const int tolerance : {0, 1, 2, 31, 40, 254, 255}) {
            const auto t = static_cast<uint8_t>(tolerance);
            const int32_t palette = CountedOneByOne(band, target, c.window, {t, false});
            const int32_t near = CountedOneByOne(band, target, c.window, {t, true});
            for (const tCountKernel kernel : CountKernelsAvailable()) {
                const auto where = ::testing::Message() << CountKernelName(kernel) << ", band " << c.width << " x " << c.height
                                                       << " at " << c.window.x << "," << c.window.y << ", tolerance " << tolerance;
                EXPECT_EQ(CountHits(band, target, c.window, t, kernel), palette) << where;
                EXPECT_EQ(CountNearHits(band, bandPlanes, target, targetPlanes, c.window, t, kernel), near) << where;
            }
        }
    }
}

// Where every pixel is a hit the byte lanes fill fastest: a tall band checks that they are emptied in
// time, the widest spans that the kernels hand over to a narrower one where a lane could overflow.
TEST(CountKernels, AllHitBandsCountEveryPixel)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{50, 2000}, Case{300, 300}, Case{4080, 3}, Case{4081, 3}, Case{8160, 2}, Case{8161, 2}}) {
        Bitmap band(c.width, c.height, tPixelFormat::pf8bit);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                band.row(y)[x] = static_cast<uint8_t>(x * 7 + y);
        const tColourPlanes planes = ColourPlanesOf(band);
        for (const tCountKernel kernel : CountKernelsAvailable()) {
            EXPECT_EQ(CountHits(band, band, {0, 0}, 0, kernel), c.width * c.height) << CountKernelName(kernel) << ", width " << c.width;
            EXPECT_EQ(CountNearHits(band, planes, band, planes, {0, 0}, 0, kernel), c.width * c.height)
                << CountKernelName(kernel) << ", width " << c.width;
        }
    }
}
