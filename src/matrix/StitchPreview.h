#pragma once
// The join as it would look: the source map's near half laid over the target half with its corner at
// the offset the search found, the overlap where both lie, and how much of that overlap agrees.
// Both pictures are 8-bit halftone; offsets are target-half pixels (the best window less the band's
// corner in the source map).

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/Correlation.h"

#include <cstdint>

// The target half, cut or widened (white) to where the source half ends: Ws + o.x wide and Hs high
// for a horizontal join, Ws wide and Hs + o.y high for a vertical one; then the source half drawn
// over it at o. Never smaller than 1 x 1.
Bitmap PreviewComposite(const Bitmap& targetHalf, const Bitmap& sourceHalf, tPoint offset, bool horizontal);

// The overlap as the preview frames it: from the offset to the target half's far corner,
// (o.x, o.y, Wt, Ht).
tRect PreviewOverlap(const Bitmap& targetHalf, tPoint offset);

// Paints every pixel of the overlap that `match` does not accept in `disaccordIndex` and returns the
// total correlation: the matching pixels in percent of the whole overlap rectangle, rows and columns
// that lie outside either picture (a source higher or further left than the target half) counting
// as not matching. 0 for an empty overlap.
int32_t MarkDisaccord(Bitmap& composite, const Bitmap& targetHalf, const Bitmap& sourceHalf, tPoint offset,
                      const tMatchTable& match, uint8_t disaccordIndex);
