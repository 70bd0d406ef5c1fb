#pragma once
// The pixel comparison of the self-search: how many band pixels match the target half at one
// window. Two 8-bit palette indices match when they differ by at most the tolerance; with the
// noise-tolerant test they also match when colours a shade apart could have mapped to them, which is
// how JPEG noise moves a colour across the palette. Pixels of the window that fall outside the target
// half are misses.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <array>
#include <cstdint>
#include <vector>

// How two halftone indices are compared.
struct tPixelTest {
    uint8_t tolerance = 1;    // a hit when the indices differ by at most this
    bool nearColours = false; // also a hit when colours a shade apart may have become the two indices
    friend bool operator==(const tPixelTest&, const tPixelTest&) = default;
};

// With the noise-tolerant test two entries match when their colours differ in no channel by more
// than their cells reach together (HalftoneCellReach) and a shade: colours on either side of the
// border between the two cells, however close, then match. For two cube colours that is one cube
// step, 51; where a grey cuts into the cube it is more: a plain water colour (176, 223, 229) under JPEG
// noise falls on the cube's (153, 204, 204) or the grey 211, 58 apart in red. On 334 joins of rendered
// JPEG maps (bench/join_accuracy.sh) a rule of one cube step for every pair left a join on such water
// five pixels off without a report; with this rule the true window of a join missed a handful of its
// band's pixels (2.2 % at most), and no join was wrong unreported.
inline constexpr uint8_t kNearColourStep = 51; // one step of the halftone cube

// The plain reference of the comparison, one pair at a time.
bool PixelsMatch(uint8_t a, uint8_t b, tPixelTest test);

// Every pair at once, entry [a * 256 + b] non-zero for a match: for loops that look at pairs one by one.
using tMatchTable = std::array<uint8_t, 256 * 256>;
tMatchTable MatchTable(tPixelTest test);

// An 8-bit halftone picture as the red, green and blue planes of its palette colours and the plane of
// their cells' reaches, row by row without padding: what the noise-tolerant comparison reads, 16 pixels
// a step.
struct tColourPlanes {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> red, green, blue, reach;
};
tColourPlanes ColourPlanesOf(const Bitmap& halftone);

// How a count is made: the plain loop, the reference every other kernel agrees with bit for bit, or
// 16 or 32 pixels a step. A kernel handles the spans it can (a row over the target half at least as
// wide as its step) and hands narrower ones to the next smaller.
enum class tCountKernel { plain, sse2, avx2 };
// The kernels this processor runs, the plain loop first.
std::vector<tCountKernel> CountKernelsAvailable();
// The widest of them, decided once per process.
tCountKernel FastestCountKernel();
// "plain", "sse2", "avx2": for benchmarks and test reports.
const char* CountKernelName(tCountKernel kernel);

// Both bitmaps are 8 bit (halftone indices). `window` is the band's top-left corner in target-half
// pixels; it may lie partly or wholly outside the target half.
int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance,
                  tCountKernel kernel = FastestCountKernel());
// The noise-tolerant count: `bandPlanes` and `targetPlanes` are the colour planes of the two bitmaps.
int32_t CountNearHits(const Bitmap& band, const tColourPlanes& bandPlanes, const Bitmap& targetHalf,
                      const tColourPlanes& targetPlanes, tPoint window, uint8_t tolerance,
                      tCountKernel kernel = FastestCountKernel());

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
