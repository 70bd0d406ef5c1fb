#pragma once
// The pixel comparison of the self-search: how many band pixels match the target half at one
// window, two 8-bit palette indices matching when they differ by at most the tolerance. Pixels of the
// window that fall outside the target half are misses.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <cstdint>

// Both bitmaps are 8 bit (halftone indices). `window` is the band's top-left corner in target-half
// pixels; it may lie partly or wholly outside the target half.
int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance);

// Hits as a whole percentage of the band's pixels, 0..100.
int32_t CorrelationPercent(int32_t hits, int bandWidth, int bandHeight);

// `disaccord` becomes the target half under the window (white outside it) with every pixel that is
// no hit painted in the palette index `disaccordIndex`; `disaccord` must be 8 bit and of band size.
void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance,
                    uint8_t disaccordIndex, Bitmap& disaccord);

// The target half under the window into `picture` (8 bit, band size); outside the target half white.
void CopyWindow(const Bitmap& targetHalf, tPoint window, Bitmap& picture);
