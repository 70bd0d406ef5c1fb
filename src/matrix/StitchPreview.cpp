/*
 * Builds the join preview and measures its agreement. PreviewComposite draws the target half and
 * then the source half at the found offset onto a white 8-bit canvas. PreviewOverlap frames the
 * overlap. MarkDisaccord paints the mismatching pixels in that composite and returns the matches
 * as a percentage of the framed overlap.
 */
#include "matrix/StitchPreview.h"

#include "imaging/BitmapGeometry.h"
#include "platform/Contract.h"

#include <algorithm>

Bitmap PreviewComposite(const Bitmap& targetHalf, const Bitmap& sourceHalf, tPoint offset, bool horizontal)
{
    // For example, a horizontal join with a 200-pixel-wide source half at offset x 150 gives a
    // canvas 350 pixels wide. A negative offset can shrink the canvas, but never below 1 pixel.
    const int width = std::max(1, horizontal ? sourceHalf.width() + offset.x : sourceHalf.width());
    const int height = std::max(1, horizontal ? sourceHalf.height() : sourceHalf.height() + offset.y);
    Bitmap composite(width, height, tPixelFormat::pf8bit);
    composite.fill(0xFFFFFF);
    DrawBitmapAt(&targetHalf, &composite, {0, 0});
    DrawBitmapAt(&sourceHalf, &composite, offset);
    return composite;
}

tRect PreviewOverlap(const Bitmap& targetHalf, tPoint offset)
{
    return {offset.x, offset.y, targetHalf.width(), targetHalf.height()};
}

int32_t MarkDisaccord(Bitmap& composite, const Bitmap& targetHalf, const Bitmap& sourceHalf, tPoint offset,
                      const tMatchTable& match, uint8_t disaccordIndex)
{
    KORVATH_EXPECTS(composite.format() == tPixelFormat::pf8bit && targetHalf.format() == tPixelFormat::pf8bit
                    && sourceHalf.format() == tPixelFormat::pf8bit);
    // The frame runs to the target half's far corner, so its area can exceed the pixels both
    // pictures cover.
    const tRect overlap = PreviewOverlap(targetHalf, offset);
    if (overlap.width() <= 0 || overlap.height() <= 0)
        return 0;
    // Target-half pixels with a source pixel over them; the rest of the overlap counts as misses.
    const int top = std::max(0, offset.y), bottom = std::min(targetHalf.height(), offset.y + sourceHalf.height());
    const int left = std::max(0, offset.x), right = std::min(targetHalf.width(), offset.x + sourceHalf.width());
    int64_t count = 0;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* target = targetHalf.row(y);
        const uint8_t* source = sourceHalf.row(y - offset.y);
        // Painting is clipped to the composite, which can be smaller than the target half.
        uint8_t* painted = y < composite.height() ? composite.row(y) : nullptr;
        const int paintRight = std::min(right, composite.width());
        for (int x = left; x < right; ++x) {
            // The table holds 256 x 256 entries, indexed by the target index times 256 plus the
            // source index.
            if (match[static_cast<size_t>(target[x]) * 256 + source[x - offset.x]]) {
                ++count;
            } else if (painted && x < paintRight) {
                painted[x] = disaccordIndex;
            }
        }
    }
    // For example, 4,500 matches over a 100 x 50 frame give 90. The 64-bit arithmetic keeps count
    // times 100 from overflowing.
    return static_cast<int32_t>(count * 100 / (int64_t{overlap.width()} * overlap.height()));
}
