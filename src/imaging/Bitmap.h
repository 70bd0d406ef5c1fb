#pragma once
// An in-memory raster with direct row access. Rows are stored top-down, each padded to a multiple
// of 4 bytes (the layout of a device-independent bitmap), so a row can be handed to a QImage or
// written to a BMP file without repacking. An 8-bit bitmap carries a 256-entry colour table; all
// bitmaps the program converts to 8 bit share the halftone palette, but an 8-bit BMP file keeps its
// own table.

#include "imaging/Colour.h"
#include "imaging/PixelFormat.h"
#include "platform/Contract.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Small rasters come from calloc; large ones straight from the system in huge pages (mapped, so the
// deleter remembers the mapping).
struct BitmapMemoryDeleter {
    void* mapping = nullptr;
    std::size_t mappingLength = 0;
    void operator()(std::uint8_t* p) const;
};

class Bitmap {
public:
    // The empty bitmap: 0 x 0 pixels, 24 bit.
    Bitmap();
    // A bitmap of width x height pixels, all bytes zero (black; index 0 of the halftone palette).
    // Throws KorvathError for a negative or overflowing size and when memory runs out.
    Bitmap(int width, int height, tPixelFormat format);

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    tPixelFormat format() const { return format_; }
    int bytesPerPixel() const { return BytesPerPixel(format_); }
    // Bytes from one row to the next: width x bytes per pixel rounded up to a multiple of 4.
    std::size_t stride() const { return stride_; }
    std::size_t byteCount() const { return stride_ * static_cast<std::size_t>(height_); }

    // Row y, 0 being the top row; 0 <= y < height().
    std::uint8_t* row(int y)
    {
        KORVATH_EXPECTS_IN_LOOP(y >= 0 && y < height_);
        return pixels_.get() + stride_ * static_cast<std::size_t>(y);
    }
    const std::uint8_t* row(int y) const
    {
        KORVATH_EXPECTS_IN_LOOP(y >= 0 && y < height_);
        return pixels_.get() + stride_ * static_cast<std::size_t>(y);
    }
    std::uint8_t* bits() { return pixels_.get(); }
    const std::uint8_t* bits() const { return pixels_.get(); }

    // The colour table used by 8-bit pixels; the halftone palette unless a file brought its own.
    const Palette& palette() const { return palette_; }
    void setPalette(const Palette& palette) { palette_ = palette; }

    // Brings the bitmap into `format`; nothing happens when it already has it (an 8-bit bitmap keeps
    // its own colour table). Converting to 8 bit maps every colour to its nearest halftone entry.
    void setPixelFormat(tPixelFormat format);

    // Fills every pixel with the colour (the nearest palette entry for 8 bit).
    void fill(Colour colour);

    // Single-pixel access for tests and rare paths; coordinates must lie inside the bitmap.
    Colour pixelColour(int x, int y) const;
    void setPixelColour(int x, int y, Colour colour);

private:
    void allocate(std::size_t bytes);

    int width_ = 0;
    int height_ = 0;
    tPixelFormat format_ = tPixelFormat::pf24bit;
    std::size_t stride_ = 0;
    std::unique_ptr<std::uint8_t, BitmapMemoryDeleter> pixels_;
    Palette palette_;
};

// Row stride for a width and format, 4-byte aligned. Returns 0 when the width is negative or the row
// would not fit in memory's address range.
std::size_t RowStride(int width, tPixelFormat format);

// A copy of `source` in `format` (an exact copy when the format is the same).
Bitmap ConvertedBitmap(const Bitmap& source, tPixelFormat format);
