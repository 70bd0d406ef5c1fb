#pragma once
// The pixel kernels of the map view: reading a bitmap's rows as view pixels, reducing by area
// averaging, halving, and sampling the nearest pixel. Each works on rectangles of rows and
// dispatches on the bitmap's format once per row, never per pixel.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <cstddef>
#include <cstdint>

// One view pixel: 0xFFRRGGBB, the layout of QImage::Format_RGB32.
using tViewPixel = std::uint32_t;

constexpr tViewPixel ViewPixelOf(Colour colour)
{
    return 0xFF000000u | static_cast<tViewPixel>(RedOf(colour)) << 16 | static_cast<tViewPixel>(GreenOf(colour)) << 8
        | static_cast<tViewPixel>(BlueOf(colour));
}

// A rectangle of view pixels held elsewhere, and where it lies in the raster it was taken from.
struct tPixelBlock {
    const tViewPixel* pixels = nullptr;
    std::ptrdiff_t stride = 0; // pixels from one row to the next
    int left = 0, top = 0, width = 0, height = 0;
};

// Where results go: width x height pixels, `stride` pixels apart from row to row.
struct tPixelTarget {
    tViewPixel* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0, height = 0;
};

// Output index i along an axis covers the source interval [origin + i * step, origin + (i + 1) * step)
// (source pixel p being [p, p + 1)).
struct tAxisMap {
    double origin = 0;
    double step = 1;
};

// Converts pixels [x, x + count) of row y (inside the bitmap) to view pixels.
class BitmapRowReader {
public:
    explicit BitmapRowReader(const Bitmap& bitmap);
    void operator()(int y, int x, int count, tViewPixel* out) const;
    // out[i] = pixel (columns[i], y) for i in [0, count).
    void Gather(int y, const int* columns, int count, tViewPixel* out) const;

private:
    const Bitmap& bitmap_;
    tViewPixel colours_[256]; // the colour table as view pixels (8 bit)
};

// Each target pixel becomes the area-weighted mean of the source over its interval, clipped to the
// block; a target pixel whose interval misses the block is left as it is. Steps of 1 or more.
void AreaAverage(const tPixelBlock& source, tAxisMap across, tAxisMap down, const tPixelTarget& target);

// Target pixel (i, j) becomes the mean, rounded, of the source's pixels fi..fi+f-1 x fj..fj+f-1 that
// lie inside the block (whose top-left pixel counts as (0, 0) here), for a factor f of 2 or 4. The
// target is ceil(width / f) x ceil(height / f).
void ShrinkBlock(const tPixelBlock& source, int factor, const tPixelTarget& target);
// The same for the pixels of `rect` (inside the bitmap), read from the bitmap's rows.
void ShrinkBitmapRect(const Bitmap& source, tRect rect, int factor, const tPixelTarget& target);

// Each target pixel becomes the bitmap pixel under the centre of its interval; a target pixel whose
// centre lies outside the bitmap is left as it is.
void NearestSample(const Bitmap& source, tAxisMap across, tAxisMap down, const tPixelTarget& target);
