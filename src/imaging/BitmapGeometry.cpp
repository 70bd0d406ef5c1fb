/*
 * Geometric and tonal operations on bitmaps: rotation, rectangular copies and cuts, drawing one
 * bitmap into another, area-averaged resizing and brightness shifts. Rotation maps each target
 * pixel back to a source pixel using round-half-to-even, and pixels with no source keep the fill
 * colour. Resizing builds overlap weights for each axis, sums them in integers into a 24-bit
 * picture, and only then converts to the wanted format. Brightness shifts build lookup tables once
 * per call and apply them row by row, after an 8-bit bitmap with its own palette has been mapped
 * onto the halftone palette.
 */
#include "imaging/BitmapGeometry.h"

#include "imaging/HalftonePalette.h"
#include "imaging/PixelConversion.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::string Str(long long v) { return std::to_string(v); }

// Round half to even without a library call: adding 1.5 * 2^52 leaves no fraction bits, so the FPU's
// default rounding (to nearest, ties to even) does the work. Exact for |v| < 2^51.
inline long long RoundHalfEven(double v)
{
    // The constant is 1.5 * 2^52. With it, 2.5 rounds to 2, 3.5 rounds to 4 and -2.5 rounds to -2.
    constexpr double magic = 6755399441055744.0;
    // Without -ffast-math the compiler may not fold the two steps into one.
    const double shifted = v + magic;
    return static_cast<long long>(shifted - magic);
}

// The cosine and sine of the angle, plus the signs that choose the source centre in RotateRows. At
// right angles, RotationFor sets these signs directly instead of reading them from c and s.
struct Rotation {
    double c = 1, s = 0;
    bool cosineNegative = false, sineNegative = false;
};

Rotation RotationFor(double angle)
{
    if (!std::isfinite(angle))
        throw KorvathError("Invalid rotation angle %s", {std::to_string(angle)});
    // Normalises the angle to the range [0, 360). For example, -90 stays -90 after fmod and
    // becomes 270.
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360;
    // A tiny negative angle such as -1e-20 becomes exactly 360 when 360 is added, and is wrapped
    // here to 0.
    if (angle >= 360)
        angle -= 360;
    Rotation r;
    // At the right angles the mathematically zero sine or cosine counts with a fixed sign, which
    // decides the source centre: 90 and 180 shift it by one, 270 and 0 do not.
    if (angle == 0) {
        // Right angles take exact values and fixed signs. cos and sin would return tiny nonzero
        // values whose signs would pick a different centre.
        r = {1, 0, false, false};
    } else if (angle == 90) {
        r = {0, 1, true, false};
    } else if (angle == 180) {
        r = {-1, 0, true, true};
    } else if (angle == 270) {
        r = {0, -1, false, true};
    } else {
        const double radians = angle * std::numbers::pi / 180.0;
        r.c = std::cos(radians);
        r.s = std::sin(radians);
        r.cosineNegative = r.c < 0;
        r.sineNegative = r.s < 0;
    }
    return r;
}

// Uses inverse mapping: each target pixel, measured from the target centre, is rotated back into
// the source and copied when it lands inside. Pixels that land outside keep the fill colour. Bpp
// is a template constant, so each copy has a size known at compile time.
template <int Bpp>
void RotateRows(const Bitmap& source, Bitmap& result, const Rotation& r)
{
    const int w = source.width(), h = source.height();
    const int W = result.width(), H = result.height();
    // Example: a 4 x 2 source at 90 degrees gives a 2 x 4 target, and sourceCx = 4/2 - 1 = 1. The
    // target rows y = 0..3 then read source columns 3, 2, 1, 0. Without the shift, they would read
    // columns 4..1, with column 4 out of range.
    const long long sourceCx = w / 2 - (r.cosineNegative ? 1 : 0);
    const long long sourceCy = h / 2 - (r.sineNegative ? 1 : 0);
    for (int y = 0; y < H; ++y) {
        // H / 2 is integer division done before the conversion to double, so for H = 5 the centre
        // row is 2.
        const double dy = y - H / 2;
        std::uint8_t* out = result.row(y);
        for (int x = 0; x < W; ++x) {
            const double dx = x - W / 2;
            const long long sx = RoundHalfEven(dx * r.c - dy * r.s) + sourceCx;
            const long long sy = RoundHalfEven(dx * r.s + dy * r.c) + sourceCy;
            // Casting to unsigned turns negative coordinates into huge values, so a single
            // comparison per axis rejects both edges.
            if (static_cast<unsigned long long>(sx) < static_cast<unsigned long long>(w) &&
                static_cast<unsigned long long>(sy) < static_cast<unsigned long long>(h))
                std::memcpy(out + static_cast<std::size_t>(x) * Bpp,
                            source.row(static_cast<int>(sy)) + static_cast<std::size_t>(sx) * Bpp, Bpp);
        }
    }
}

void CheckSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw KorvathError("Invalid bitmap size %d x %d", {Str(width), Str(height)});
}

// Copies the source pixels of `rect` (clipped to the source) into `target` at the matching place,
// both in the same format and palette.
void CopyRectPixels(const Bitmap& source, tRect rect, Bitmap& target)
{
    // Clipping to the source moves the write position as well. For example, a rect with left -2
    // clips to 0 and is written at target column 2, so the area outside the source stays as the
    // target was created.
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, source.width()), bottom = std::min(rect.bottom, source.height());
    if (left >= right || top >= bottom)
        return;
    const int bpp = source.bytesPerPixel();
    const std::size_t span = static_cast<std::size_t>(right - left) * bpp;
    for (int y = top; y < bottom; ++y)
        std::memcpy(target.row(y - rect.top) + static_cast<std::size_t>(left - rect.left) * bpp,
                    source.row(y) + static_cast<std::size_t>(left) * bpp, span);
}

// Area-averaging weights along one axis: target pixel t covers the source interval
// [t * sourceSize, (t + 1) * sourceSize) in units of 1 / targetSize, so the overlaps with the source
// pixels are whole numbers that add up to sourceSize.
struct AxisWeights {
    std::vector<int> first, count;
    std::vector<std::uint32_t> weights; // count[t] entries per target pixel, in order
    std::vector<std::size_t> offset;
};

// Example: 3 source pixels to 2 targets (S = 3, T = 2). Target 0 covers [0, 3) and takes weights 2
// and 1 from source pixels 0 and 1. Target 1 covers [3, 6) and takes 1 and 2 from pixels 1 and 2.
// Each set of weights adds up to 3.
AxisWeights MakeAxisWeights(int sourceSize, int targetSize)
{
    AxisWeights a;
    a.first.resize(targetSize);
    a.count.resize(targetSize);
    a.offset.resize(targetSize);
    const auto S = static_cast<long long>(sourceSize), T = static_cast<long long>(targetSize);
    for (long long t = 0; t < T; ++t) {
        const long long begin = t * S, end = (t + 1) * S;
        // i1 rounds up, so a partly covered last source pixel is included.
        const long long i0 = begin / T, i1 = (end + T - 1) / T;
        a.first[t] = static_cast<int>(i0);
        a.count[t] = static_cast<int>(i1 - i0);
        a.offset[t] = a.weights.size();
        for (long long i = i0; i < i1; ++i) {
            // The overlap of the target interval with source pixel i, [i * T, (i + 1) * T), is
            // always a whole number.
            const long long overlap = std::min(end, (i + 1) * T) - std::max(begin, i * T);
            a.weights.push_back(static_cast<std::uint32_t>(overlap));
        }
    }
    return a;
}

// A 24-bit picture of `source` scaled to width x height.
Bitmap AreaAveraged(const Bitmap& source, int width, int height)
{
    // The result is always 24 bit, whatever the source format. Empty sizes return the empty or
    // zeroed result unchanged.
    Bitmap result(width, height, tPixelFormat::pf24bit);
    if (result.empty() || source.empty())
        return result;
    const AxisWeights across = MakeAxisWeights(source.width(), width);
    const AxisWeights down = MakeAxisWeights(source.height(), height);
    // Horizontal weights add up to the source width and vertical ones to its height. Each target
    // pixel's total weight is therefore their product, and this scale turns the sum into an
    // average.
    const double scale = 1.0 / (static_cast<double>(source.width()) * source.height());

    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(source.width()) * 3);
    std::vector<std::uint64_t> rowSums(static_cast<std::size_t>(width) * 3); // one source row, scaled across
    std::vector<std::uint64_t> accumulated(static_cast<std::size_t>(width) * 3);
    // rowSums holds the horizontal sums of the last source row used. Consecutive target rows that
    // share a boundary source row reuse it, and since source rows only increase, caching one row
    // is enough.
    int cachedRow = -1;
    for (int y = 0; y < height; ++y) {
        std::fill(accumulated.begin(), accumulated.end(), 0);
        for (int k = 0; k < down.count[y]; ++k) {
            const int sy = down.first[y] + k;
            const std::uint64_t wy = down.weights[down.offset[y] + k];
            if (sy != cachedRow) {
                const std::uint8_t* in = source.row(sy);
                // Non-24-bit rows are first expanded into the bgr buffer, so the summing loop
                // always reads 3 bytes per pixel.
                if (source.format() != tPixelFormat::pf24bit) {
                    RowToBgr24(in, source.format(), source.palette(), bgr.data(), source.width());
                    in = bgr.data();
                }
                for (int x = 0; x < width; ++x) {
                    std::uint64_t b = 0, g = 0, r = 0;
                    const std::uint32_t* wx = &across.weights[across.offset[x]];
                    const std::uint8_t* p = in + static_cast<std::size_t>(across.first[x]) * 3;
                    for (int i = 0; i < across.count[x]; ++i, p += 3) {
                        // The sums are 64 bit because a weight can be as large as the source size.
                        // 255 times the full two-axis weight then still fits.
                        b += static_cast<std::uint64_t>(wx[i]) * p[0];
                        g += static_cast<std::uint64_t>(wx[i]) * p[1];
                        r += static_cast<std::uint64_t>(wx[i]) * p[2];
                    }
                    rowSums[3 * x] = b;
                    rowSums[3 * x + 1] = g;
                    rowSums[3 * x + 2] = r;
                }
                cachedRow = sy;
            }
            // Vertical pass: the source row's horizontal sums are added in with that row's
            // vertical overlap.
            for (std::size_t i = 0; i < accumulated.size(); ++i)
                accumulated[i] += wy * rowSums[i];
        }
        std::uint8_t* out = result.row(y);
        for (std::size_t i = 0; i < accumulated.size(); ++i)
            out[i] = static_cast<std::uint8_t>(std::min(255.0, static_cast<double>(accumulated[i]) * scale + 0.5));
    }
    return result;
}

// Example: with amount 40, 230 becomes 255; with amount -40, 20 becomes 0. Every shifted value
// stays within 0..255.
std::array<std::uint8_t, 256> ClampTable(int amount)
{
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(std::clamp(v + amount, 0, 255));
    return table;
}

// Applies the brightness shift to the pixels [x0, x1) of row y; the format was chosen by the caller.
struct BrightnessKernel {
    tPixelFormat format;
    std::array<std::uint8_t, 256> byteTable;   // 24 and 32 bit
    std::array<std::uint8_t, 256> indexTable;  // 8 bit: old index -> halftone index of the shifted colour
    // A 16-bit pixel holds red in the top 5 bits, green in the middle 6 and blue in the low 5,
    // stored low byte first. Each table returns its shifted channel already in position, so the
    // three can simply be ORed.
    std::array<std::uint16_t, 32> red5, blue5; // 16 bit: channel -> shifted channel in place
    std::array<std::uint16_t, 64> green6;

    void operator()(std::uint8_t* row, int x0, int x1) const
    {
        switch (format) {
        case tPixelFormat::pf8bit:
            for (int x = x0; x < x1; ++x)
                row[x] = indexTable[row[x]];
            break;
        case tPixelFormat::pf16bit:
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = row + 2 * x;
                const int v = p[0] | p[1] << 8;
                const int shifted = red5[v >> 11] | green6[(v >> 5) & 63] | blue5[v & 31];
                p[0] = static_cast<std::uint8_t>(shifted);
                p[1] = static_cast<std::uint8_t>(shifted >> 8);
            }
            break;
        case tPixelFormat::pf24bit: {
            std::uint8_t* p = row + 3 * static_cast<std::size_t>(x0);
            std::uint8_t* end = row + 3 * static_cast<std::size_t>(x1);
            // A 24-bit span has no per-pixel layout to respect, so every byte goes through the
            // same table.
            for (; p < end; ++p)
                *p = byteTable[*p];
            break;
        }
        case tPixelFormat::pf32bit:
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
                // The fourth byte of a 32-bit pixel is left unchanged.
                p[0] = byteTable[p[0]];
                p[1] = byteTable[p[1]];
                p[2] = byteTable[p[2]];
            }
            break;
        }
    }
};

BrightnessKernel MakeBrightnessKernel(const Bitmap& bitmap, int amount)
{
    // Value-initialising the kernel zeroes every table before it is filled.
    BrightnessKernel k{};
    k.format = bitmap.format();
    k.byteTable = ClampTable(amount);
    const halftone_detail::Tables& tables = halftone_detail::GetTables();
    // Each of the 256 palette entries is shifted and matched to its nearest halftone entry. The
    // resulting 8-bit indices therefore always refer to the halftone palette.
    for (int i = 0; i < 256; ++i) {
        const PaletteColour& c = bitmap.palette()[i];
        k.indexTable[i] = NearestHalftoneIndex(tables, k.byteTable[c.r], k.byteTable[c.g], k.byteTable[c.b]);
    }
    // 16 bit goes through 24 bit and back: widen by bit replication, shift, keep the top bits.
    for (int v = 0; v < 32; ++v) {
        // Example: 31 widens to 255. With amount -40, that becomes 215, and 215 >> 3 = 26.
        const int shifted = k.byteTable[Widen5(v)] >> 3;
        k.red5[v] = static_cast<std::uint16_t>(shifted << 11);
        k.blue5[v] = static_cast<std::uint16_t>(shifted);
    }
    for (int v = 0; v < 64; ++v)
        k.green6[v] = static_cast<std::uint16_t>((k.byteTable[Widen6(v)] >> 2) << 5);
    return k;
}

// An 8-bit bitmap with a colour table of its own is mapped onto the halftone palette, as converting it
// through 24 bit would.
void RemapToHalftone(Bitmap& bitmap)
{
    // 8-bit bitmaps already on the halftone palette skip this pass, and so does every other
    // format.
    if (bitmap.format() != tPixelFormat::pf8bit || bitmap.palette() == HalftonePalette())
        return;
    // With amount 0, the index table maps each own-palette index to its nearest halftone index
    // without changing brightness. After setPalette, indices and palette agree again.
    const BrightnessKernel identity = MakeBrightnessKernel(bitmap, 0);
    for (int y = 0; y < bitmap.height(); ++y)
        identity(bitmap.row(y), 0, bitmap.width());
    bitmap.setPalette(HalftonePalette());
}

} // namespace

Bitmap RotatedCopy(const Bitmap& source, Colour fill, double angle)
{
    const Rotation r = RotationFor(angle);
    const double w = source.width(), h = source.height();
    // The output is the rounded bounding box of the rotated source. For example, 100 x 50 at 90
    // degrees gives 50 x 100, and at 45 degrees gives round(150 * 0.7071) = 106 in each direction.
    const long long W = RoundHalfEven(w * std::abs(r.c) + h * std::abs(r.s));
    const long long H = RoundHalfEven(w * std::abs(r.s) + h * std::abs(r.c));
    // A side beyond int range is refused before any memory is requested.
    if (W > 0x7FFFFFFF || H > 0x7FFFFFFF)
        throw KorvathError("Bitmap of %d x %d pixels is_too_large", {Str(W), Str(H)});
    Bitmap result(static_cast<int>(W), static_cast<int>(H), source.format());
    // The source's palette is taken over, so 8-bit indices keep their meaning and the fill colour
    // is matched within that palette.
    result.setPalette(source.palette());
    // The fill is done first, so every target pixel that RotateRows does not reach keeps the fill
    // colour.
    result.fill(fill);
    if (result.empty() || source.empty())
        return result;
    switch (source.format()) {
    case tPixelFormat::pf8bit: RotateRows<1>(source, result, r); break;
    case tPixelFormat::pf16bit: RotateRows<2>(source, result, r); break;
    case tPixelFormat::pf24bit: RotateRows<3>(source, result, r); break;
    case tPixelFormat::pf32bit: RotateRows<4>(source, result, r); break;
    }
    return result;
}

bool RotateBitmap(std::unique_ptr<Bitmap>& bitmap, Colour fill, double angle)
{
    if (!bitmap)
        return false;
    *bitmap = RotatedCopy(*bitmap, fill, angle);
    return true;
}

bool CopyBitmap(const Bitmap* source, std::unique_ptr<Bitmap>& destination)
{
    if (!source)
        return false;
    // The previous destination is replaced only after the copy has been built.
    destination = std::make_unique<Bitmap>(*source);
    return true;
}

bool CopyBitmapRect(const Bitmap* source, tRect rect, std::unique_ptr<Bitmap>& destination)
{
    if (!source)
        return false;
    // A negative rect size throws before any allocation.
    CheckSize(rect.width(), rect.height());
    auto result = std::make_unique<Bitmap>(rect.width(), rect.height(), source->format());
    result->setPalette(source->palette());
    // A zero-sized rect gives an empty bitmap without copying anything.
    if (!result->empty())
        CopyRectPixels(*source, rect, *result);
    // The destination is replaced only after the copy is done. A caller passing the same bitmap as
    // source and destination, as CutBitmap does, therefore still reads a live source.
    destination = std::move(result);
    return true;
}

bool CutBitmap(std::unique_ptr<Bitmap>& bitmap, tPoint p1, tPoint p2, const std::function<void(tPoint, tPoint)>& recalibrate)
{
    if (!bitmap)
        return false;
    // The corners are inclusive: from (10, 5) to (19, 14) gives 10 x 10. long long keeps extreme
    // coordinates from overflowing. A p2 exactly one left of p1 gives width 0 and an empty result.
    const long long width = static_cast<long long>(p2.x) - p1.x + 1, height = static_cast<long long>(p2.y) - p1.y + 1;
    if (width < 0 || height < 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        throw KorvathError("Invalid cut from %d,%d to %d,%d", {Str(p1.x), Str(p1.y), Str(p2.x), Str(p2.y)});
    // recalibrate receives both corners before the bitmap is replaced.
    if (recalibrate)
        recalibrate(p1, p2);
    return CopyBitmapRect(bitmap.get(), {p1.x, p1.y, p1.x + static_cast<int>(width), p1.y + static_cast<int>(height)}, bitmap);
}

bool DrawBitmapAt(const Bitmap* source, Bitmap* destination, tPoint at)
{
    if (!source || !destination)
        return false;
    // Clips the source's placement to the destination. For example, with at.x = -3 the copy starts
    // at destination column 0 and source column 3.
    const long long left = std::max<long long>(at.x, 0), top = std::max<long long>(at.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(at.x) + source->width(), destination->width());
    const long long bottom = std::min<long long>(static_cast<long long>(at.y) + source->height(), destination->height());
    // A source that lies wholly outside changes nothing but still counts as drawn.
    if (left >= right || top >= bottom)
        return true;
    const int count = static_cast<int>(right - left);
    const int sx = static_cast<int>(left - at.x);
    const tPixelFormat from = source->format(), to = destination->format();
    // Identical formats, and for 8 bit identical palettes, share a byte layout, so whole row spans
    // can be copied directly.
    const bool sameLayout = from == to && (from != tPixelFormat::pf8bit || source->palette() == destination->palette());
    // An 8-bit destination with its own table needs a nearest-entry search in that table;
    // RowFromBgr24 would map onto the halftone palette instead.
    const bool toOwnPalette = to == tPixelFormat::pf8bit && destination->palette() != HalftonePalette();
    // The BGR buffer is allocated only when rows need conversion.
    std::vector<std::uint8_t> bgr(sameLayout ? 0 : static_cast<std::size_t>(count) * 3);
    for (long long y = top; y < bottom; ++y) {
        const std::uint8_t* in = source->row(static_cast<int>(y - at.y)) + static_cast<std::size_t>(sx) * source->bytesPerPixel();
        std::uint8_t* out = destination->row(static_cast<int>(y)) + static_cast<std::size_t>(left) * destination->bytesPerPixel();
        if (sameLayout) {
            std::memcpy(out, in, static_cast<std::size_t>(count) * source->bytesPerPixel());
            continue;
        }
        RowToBgr24(in, from, source->palette(), bgr.data(), count);
        if (toOwnPalette) {
            for (int x = 0; x < count; ++x)
                out[x] = NearestPaletteIndex(destination->palette(), bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]);
        } else {
            RowFromBgr24(bgr.data(), to, out, count);
        }
    }
    return true;
}

void ResizeBitmap(const Bitmap* source, std::unique_ptr<Bitmap>& destination, int width, int height)
{
    if (!source)
        return;
    CheckSize(width, height);
    // Without a destination, or when the destination is the source, the source's format is kept;
    // otherwise the existing destination's format is used.
    const tPixelFormat format = !destination || destination.get() == source ? source->format() : destination->format();
    // Scaling finishes reading the source before the destination is assigned, so resizing a bitmap
    // onto itself is handled.
    Bitmap scaled = AreaAveraged(*source, width, height);
    // The picture is converted from 24 bit to the chosen format; an 8-bit result ends up on the
    // halftone palette.
    scaled.setPixelFormat(format);
    if (destination)
        *destination = std::move(scaled);
    else
        destination = std::make_unique<Bitmap>(std::move(scaled));
}

void ShiftBrightness(Bitmap& bitmap, std::int16_t amount)
{
    // Remapping first means the kernel's index table is built from the halftone palette, which the
    // shifted indices refer to.
    RemapToHalftone(bitmap);
    const BrightnessKernel kernel = MakeBrightnessKernel(bitmap, amount);
    for (int y = 0; y < bitmap.height(); ++y)
        kernel(bitmap.row(y), 0, bitmap.width());
}

void ShiftBrightnessRect(Bitmap& bitmap, std::int16_t amount, tRect rect, bool inside)
{
    RemapToHalftone(bitmap);
    const BrightnessKernel kernel = MakeBrightnessKernel(bitmap, amount);
    const int w = bitmap.width();
    // The rectangle's columns and rows, edges included, clipped to the bitmap: [x0, x1) x [y0, y1).
    const int x0 = static_cast<int>(std::clamp<long long>(rect.left, 0, w));
    // The rect's right and bottom edges are inclusive, hence the +1. Clamping to x0 keeps x1 >=
    // x0, so a rect lying wholly outside gives empty spans.
    const int x1 = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.right) + 1, x0, w));
    const int y0 = static_cast<int>(std::clamp<long long>(rect.top, 0, bitmap.height()));
    const int y1 = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.bottom) + 1, y0, bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* row = bitmap.row(y);
        const bool rowHit = y >= y0 && y < y1;
        // Example: left 2, top 3, right 5, bottom 7 on a 10 x 10 bitmap gives columns [2, 6) and
        // rows [3, 8). Inside shifts only that block; otherwise whole rows outside it are shifted,
        // and the rows inside it are shifted at [0, 2) and [6, 10).
        if (inside) {
            if (rowHit)
                kernel(row, x0, x1);
        } else if (!rowHit) {
            kernel(row, 0, w);
        } else {
            kernel(row, 0, x0);
            kernel(row, x1, w);
        }
    }
}
