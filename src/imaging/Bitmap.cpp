/*
 * Owns the pixel memory of a Bitmap and keeps its size, format, stride and palette consistent
 * through construction, copying, moving and format changes. The sizing constructor checks the
 * size, computes the padded stride and calls allocate. allocate uses calloc for small rasters and
 * an anonymous huge-page mapping for large ones, and the deleter remembers which was used. Copies
 * reuse the sizing constructor and add a memcpy, while moves hand over the buffer and leave the
 * source empty. ConvertedBitmap and the pixel writers encode colours through 24-bit BGR using the
 * conversion helpers.
 */
#include "imaging/Bitmap.h"

#include "imaging/HalftonePalette.h"
#include "imaging/PixelConversion.h"
#include "platform/KorvathError.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <vector>

std::size_t RowStride(int width, tPixelFormat format)
{
    // A negative width gives stride 0.
    if (width < 0)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixel(format));
    // Rounds up to a multiple of 4. For example, a 5-pixel 24-bit row needs 15 bytes and gets 16,
    // while a 4-pixel row needs 12 and keeps 12.
    return (bytes + 3) & ~static_cast<std::size_t>(3);
}

void BitmapMemoryDeleter::operator()(std::uint8_t* p) const
{
    // A mapped raster is released by unmapping the whole mapping from its own start. p may point
    // past that start after alignment, so it cannot be used here.
    if (mapping)
        ::munmap(mapping, mappingLength);
    else
        std::free(p);
}

void Bitmap::allocate(std::size_t bytes)
{
    // A fresh anonymous mapping is zeroed by the kernel; in 2 MiB pages a 50 MB map costs 25 page
    // faults instead of 12,000, which is most of what decoding a large JPEG spends besides the codec.
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    // Only rasters of at least four huge pages (8 MiB) are mapped; smaller ones use calloc.
    if (bytes >= 4 * hugePage) {
        // One extra huge page is reserved so the start can be moved up to a 2 MiB boundary. For 10
        // MiB, (10 + 4 - 1) MiB rounds down to 12 MiB, and after skipping just under 2 MiB at
        // most, at least 10 MiB remain.
        const std::size_t length = (bytes + 2 * hugePage - 1) & ~(hugePage - 1);
        void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            const auto address = reinterpret_cast<std::uintptr_t>(mapping);
            // Rounds the mapping's start up to the next 2 MiB boundary; from there on, the advice
            // and the pixels use whole huge pages.
            const std::uintptr_t aligned = (address + hugePage - 1) & ~(hugePage - 1);
            ::madvise(reinterpret_cast<void*>(aligned), length - (aligned - address), MADV_HUGEPAGE);
            // The aligned address becomes the pixel pointer, while the deleter keeps the original
            // mapping and its full length for munmap.
            pixels_ = std::unique_ptr<std::uint8_t, BitmapMemoryDeleter>(reinterpret_cast<std::uint8_t*>(aligned),
                                                                  BitmapMemoryDeleter{mapping, length});
            return;
        }
    } else {
        // calloc returns zeroed memory, which gives the all-black start the constructor promises.
        pixels_.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
    }
    // allocate is only called from the sizing constructor, where pixels_ is still empty. A failed
    // mmap therefore also ends in this check.
    if (!pixels_)
        throw KorvathError("Not_enough memory for_a bitmap of %d x %d pixels",
                           {std::to_string(width_), std::to_string(height_)});
}

// Even the empty bitmap carries the halftone palette, so palette() always has 256 entries to read.
Bitmap::Bitmap() : palette_(HalftonePalette()) {}

Bitmap::Bitmap(int width, int height, tPixelFormat format)
    : width_(width), height_(height), format_(format), palette_(HalftonePalette())
{
    // Negative sizes throw before any memory is requested.
    if (width < 0 || height < 0)
        throw KorvathError("Invalid bitmap size %d x %d", {std::to_string(width), std::to_string(height)});
    stride_ = RowStride(width, format);
    // A zero side empties the whole bitmap. For example, 0 x 7 becomes 0 x 0 with stride 0, and no
    // memory is allocated, so bits() stays null.
    if (width == 0 || height == 0) {
        width_ = height_ = 0;
        stride_ = 0;
        return;
    }
    // width <= INT_MAX and 4 bytes per pixel keep the stride far below SIZE_MAX; only the product can
    // overflow.
    // Beyond a terabyte no machine has the memory, and the allocator's own limit is near.
    constexpr std::size_t maximumBytes = std::size_t{1} << 40;
    // Dividing rather than multiplying keeps the check itself from overflowing. With a height of
    // 1,000,000, any stride above 1,099,511 bytes is refused.
    if (stride_ > maximumBytes / static_cast<std::size_t>(height))
        throw KorvathError("Bitmap of %d x %d pixels is too_large", {std::to_string(width), std::to_string(height)});
    allocate(stride_ * static_cast<std::size_t>(height));
}

// Delegating to the sizing constructor gives a fresh zeroed buffer of the same size and format
// before the pixels are copied in.
Bitmap::Bitmap(const Bitmap& other) : Bitmap(other.width_, other.height_, other.format_)
{
    palette_ = other.palette_;
    // An empty source has no pixel memory, so nothing is copied.
    if (pixels_)
        std::memcpy(pixels_.get(), other.pixels_.get(), byteCount());
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        // The copy is made into a temporary first, so a failed allocation throws before *this is
        // changed.
        Bitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The buffer moves over and the palette is copied. The source is left 0 x 0 with stride 0, which
// matches its now-empty pixel pointer.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_), height_(other.height_), format_(other.format_), stride_(other.stride_),
      pixels_(std::move(other.pixels_)), palette_(other.palette_)
{
    other.width_ = other.height_ = 0;
    other.stride_ = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        stride_ = other.stride_;
        pixels_ = std::move(other.pixels_);
        palette_ = other.palette_;
        other.width_ = other.height_ = 0;
        other.stride_ = 0;
    }
    return *this;
}

void Bitmap::setPixelFormat(tPixelFormat format)
{
    if (format == format_)
        return;
    // An empty bitmap has no pixels to convert. Only the format changes, and the palette goes back
    // to halftone, as it would for a converted bitmap.
    if (empty()) {
        format_ = format;
        stride_ = 0;
        palette_ = HalftonePalette();
        return;
    }
    *this = ConvertedBitmap(*this, format);
}

void Bitmap::fill(Colour colour)
{
    if (empty())
        return;
    std::uint8_t pixel[4];
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(BlueOf(colour)), static_cast<std::uint8_t>(GreenOf(colour)),
                                 static_cast<std::uint8_t>(RedOf(colour))};
    // An 8-bit pixel uses the nearest entry of this bitmap's own palette, which need not be the
    // halftone palette.
    if (format_ == tPixelFormat::pf8bit)
        pixel[0] = NearestPaletteIndex(palette_, RedOf(colour), GreenOf(colour), BlueOf(colour));
    else
        RowFromBgr24(bgr, format_, pixel, 1);
    const int bpp = bytesPerPixel();
    // Build the first row, then copy it.
    std::uint8_t* first = row(0);
    for (int x = 0; x < width_; ++x)
        std::memcpy(first + x * bpp, pixel, static_cast<std::size_t>(bpp));
    // Copying whole strides also copies row 0's padding bytes into every other row.
    for (int y = 1; y < height_; ++y)
        std::memcpy(row(y), first, stride_);
}

Colour Bitmap::pixelColour(int x, int y) const
{
    // Only x is checked here, because row(y) checks y.
    KORVATH_EXPECTS_IN_LOOP(x >= 0 && x < width_);
    std::uint8_t bgr[3];
    RowToBgr24(row(y) + static_cast<std::size_t>(x) * bytesPerPixel(), format_, palette_, bgr, 1);
    // The conversion helpers work in blue, green, red byte order, so bgr[2] holds red.
    return MakeColour(bgr[2], bgr[1], bgr[0]);
}

void Bitmap::setPixelColour(int x, int y, Colour colour)
{
    KORVATH_EXPECTS_IN_LOOP(x >= 0 && x < width_);
    std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * bytesPerPixel();
    if (format_ == tPixelFormat::pf8bit) {
        *p = NearestPaletteIndex(palette_, RedOf(colour), GreenOf(colour), BlueOf(colour));
        return;
    }
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(BlueOf(colour)), static_cast<std::uint8_t>(GreenOf(colour)),
                                 static_cast<std::uint8_t>(RedOf(colour))};
    RowFromBgr24(bgr, format_, p, 1);
}

Bitmap ConvertedBitmap(const Bitmap& source, tPixelFormat format)
{
    // When the format is the same, this returns a plain copy, which keeps an 8-bit bitmap's own
    // colour table.
    if (source.format() == format)
        return source;
    // The result starts with the halftone palette set by the constructor, so any 8-bit output
    // refers to that palette.
    Bitmap result(source.width(), source.height(), format);
    const int w = source.width();
    if (source.format() == tPixelFormat::pf24bit || format == tPixelFormat::pf24bit) {
        // One step: no scratch row needed.
        for (int y = 0; y < source.height(); ++y) {
            if (format == tPixelFormat::pf24bit)
                RowToBgr24(source.row(y), source.format(), source.palette(), result.row(y), w);
            else
                RowFromBgr24(source.row(y), format, result.row(y), w);
        }
        return result;
    }
    // When neither side is 24 bit, for example 16 to 32 bit, each row passes through a scratch row
    // of 3 bytes per pixel on its way to the target format.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < source.height(); ++y) {
        RowToBgr24(source.row(y), source.format(), source.palette(), scratch.data(), w);
        RowFromBgr24(scratch.data(), format, result.row(y), w);
    }
    return result;
}
