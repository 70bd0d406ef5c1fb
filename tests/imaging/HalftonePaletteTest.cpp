/*
 * Tests the 256-entry halftone palette and the fast NearestHalftoneIndex lookup, using the plain
 * NearestPaletteIndex search as the reference. It also tests the 16-bit pixel widening. The
 * palette holds a colour cube in entries 0 to 215, followed by a falling grey ramp.
 */
#include "imaging/HalftonePalette.h"
#include "imaging/PixelConversion.h"

#include <gtest/gtest.h>

#include <random>

TEST(HalftonePalette, HoldsTheCubeThenFortyGreysDescending)
{
    const Palette& p = HalftonePalette();
    EXPECT_EQ(p[0], (PaletteColour{0, 0, 0}));
    EXPECT_EQ(p[215], (PaletteColour{255, 255, 255}));
    // The cube index is 36r + 6g + b with levels 51 apart, so r=5, g=2, b=1 gives index 193 and
    // colour 255, 102, 51.
    EXPECT_EQ(p[36 * 5 + 6 * 2 + 1], (PaletteColour{255, 102, 51}));
    EXPECT_EQ(p[216], (PaletteColour{249, 249, 249}));
    EXPECT_EQ(p[217], (PaletteColour{243, 243, 243}));
    EXPECT_EQ(p[255], (PaletteColour{6, 6, 6}));
}

// The fast lookup must agree with the plain search over all 256 entries, ties included.
TEST(HalftonePalette, NearestIndexMatchesFullSearch)
{
    const Palette& p = HalftonePalette();
    // Steps of 3 from 0 to 255 give 86 values per channel, 636056 triples in all.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3)
                ASSERT_EQ(NearestHalftoneIndex(r, g, b), NearestPaletteIndex(p, r, g, b)) << r << "," << g << "," << b;
    // Near-greys decide between the cube and the grey ramp; every grey sum is covered here.
    for (int v = 0; v < 256; ++v)
        for (int d = -2; d <= 2; ++d) {
            // The clamp keeps the green value in range at the ends: v=0 with d=-2 gives 0.
            const int g = std::clamp(v + d, 0, 255);
            ASSERT_EQ(NearestHalftoneIndex(v, g, v), NearestPaletteIndex(p, v, g, v)) << v << "," << g;
        }
    // A fixed seed makes any failing triple repeat on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const int r = random() & 255, g = random() & 255, b = random() & 255;
        ASSERT_EQ(NearestHalftoneIndex(r, g, b), NearestPaletteIndex(p, r, g, b)) << r << "," << g << "," << b;
    }
}

TEST(HalftonePalette, EveryEntryMapsToItself)
{
    const Palette& p = HalftonePalette();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(NearestHalftoneIndex(p[i].r, p[i].g, p[i].b), i);
}

TEST(PixelConversion, SixteenBitWidensByReplicationAndRoundTrips)
{
    // Every 16-bit value is tested, stored low byte first, and must come back unchanged after
    // widening to 24-bit.
    for (int v = 0; v < 65536; ++v) {
        const std::uint8_t in[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        std::uint8_t bgr[3], back[2];
        RowToBgr24(in, tPixelFormat::pf16bit, HalftonePalette(), bgr, 1);
        RowFromBgr24(bgr, tPixelFormat::pf16bit, back, 1);
        ASSERT_EQ(back[0] | back[1] << 8, v);
    }
    // All ones must widen to 255 per channel. A plain left shift of a 5-bit 31 would give 248.
    const std::uint8_t white[2] = {0xFF, 0xFF};
    std::uint8_t bgr[3];
    RowToBgr24(white, tPixelFormat::pf16bit, HalftonePalette(), bgr, 1);
    EXPECT_EQ(bgr[0], 255);
    EXPECT_EQ(bgr[1], 255);
    EXPECT_EQ(bgr[2], 255);
}
