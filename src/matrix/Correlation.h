#pragma once
// The pixel comparison of the self-search: how many band pixels match the target half at one
// window. Two 8-bit palette indices match when they differ by at most the tolerance; with the
// noise-tolerant test they also match when their palette colours lie within one step of the colour
// cube in every channel, which is how far JPEG noise moves a colour across the palette. Pixels of the
// window that fall outside the target half are misses.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <array>
#include <cstdint>
#include <vector>

// How two halftone indices are compared.
struct tPixelTest {
    uint8_t tolerance = 1;    // a hit when the indices differ by at most this
    bool nearColours = false; // also a hit when the palette colours are near (kNearColourStep)
    friend bool operator==(const tPixelTest&, const tPixelTest&) = default;
};

// Red, green and blue may each differ by this much between near colours: one step of the halftone
// cube (its levels are 51 apart), so a colour that JPEG noise pushed across the midpoint between two
// levels still matches, while two cube colours two steps apart in any channel do not. On 334 joins of
// rendered JPEG maps with the band on detail (bench/korvath_join_probe) this test found 304 exactly
// and left none undecided; index tolerances 1, 3 and 6 found 246, 263 and 280 (49, 37 and 22 below
// the offer threshold), colours within 26 found 229, a channel sum within 51 found 286.
inline constexpr uint8_t kNearColourStep = 51;

// The plain reference of the comparison, one pair at a time.
bool PixelsMatch(uint8_t a, uint8_t b, tPixelTest test);

// Every pair at once, entry [a * 256 + b] non-zero for a match: for loops that look at pairs one by one.
using tMatchTable = std::array<uint8_t, 256 * 256>;
tMatchTable MatchTable(tPixelTest test);

// An 8-bit halftone picture as the red, green and blue planes of its palette colours, row by row
// without padding: what the noise-tolerant comparison reads, 16 pixels a step.
struct tColourPlanes {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> red, green, blue;
};
tColourPlanes ColourPlanesOf(const Bitmap& halftone);

// Both bitmaps are 8 bit (halftone indices). `window` is the band's top-left corner in target-half
// pixels; it may lie partly or wholly outside the target half.
int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance);
// The noise-tolerant count: `bandPlanes` and `targetPlanes` are the colour planes of the two bitmaps.
int32_t CountNearHits(const Bitmap& band, const tColourPlanes& bandPlanes, const Bitmap& targetHalf,
                      const tColourPlanes& targetPlanes, tPoint window, uint8_t tolerance);

// Hits as a whole percentage of the band's pixels, 0..100.
int32_t CorrelationPercent(int32_t hits, int bandWidth, int bandHeight);

// `disaccord` becomes the target half under the window (white outside it) with every pixel that is
// no hit painted in the palette index `disaccordIndex`; `disaccord` must be 8 bit and of band size.
void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, tPixelTest test,
                    uint8_t disaccordIndex, Bitmap& disaccord);
void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance,
                    uint8_t disaccordIndex, Bitmap& disaccord);

// The target half under the window into `picture` (8 bit, band size); outside the target half white.
void CopyWindow(const Bitmap& targetHalf, tPoint window, Bitmap& picture);
