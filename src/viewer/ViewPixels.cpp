#include "viewer/ViewPixels.h"

#include "imaging/PixelConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 5-6-5 widened by bit replication, so 31 becomes 255.
inline tViewPixel ViewPixelOf565(unsigned v)
{
    return 0xFF000000u | static_cast<tViewPixel>(Widen5(v >> 11)) << 16 | static_cast<tViewPixel>(Widen6((v >> 5) & 63)) << 8
        | static_cast<tViewPixel>(Widen5(v & 31));
}

} // namespace

BitmapRowReader::BitmapRowReader(const Bitmap& bitmap) : bitmap_(bitmap)
{
    for (int i = 0; i < 256; ++i) {
        const PaletteColour& c = bitmap.palette()[i];
        colours_[i] = ViewPixelOf(MakeColour(c.r, c.g, c.b));
    }
}

void BitmapRowReader::operator()(int y, int x, int count, tViewPixel* out) const
{
    const std::uint8_t* row = bitmap_.row(y);
    switch (bitmap_.format()) {
    case tPixelFormat::pf8bit:
        for (int i = 0; i < count; ++i)
            out[i] = colours_[row[x + i]];
        break;
    case tPixelFormat::pf16bit: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(row) + x;
        for (int i = 0; i < count; ++i)
            out[i] = ViewPixelOf565(p[i]);
        break;
    }
    case tPixelFormat::pf24bit: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        int i = 0;
        // Four pixels from three little-endian words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
        for (; i + 4 <= count; i += 4, p += 12) {
            std::uint32_t w[3];
            std::memcpy(w, p, 12);
            out[i] = 0xFF000000u | (w[0] & 0xFFFFFFu);
            out[i + 1] = 0xFF000000u | w[0] >> 24 | (w[1] & 0xFFFFu) << 8;
            out[i + 2] = 0xFF000000u | w[1] >> 16 | (w[2] & 0xFFu) << 16;
            out[i + 3] = 0xFF000000u | w[2] >> 8;
        }
        for (; i < count; ++i, p += 3)
            out[i] = 0xFF000000u | static_cast<tViewPixel>(p[2]) << 16 | static_cast<tViewPixel>(p[1]) << 8 | p[0];
        break;
    }
    case tPixelFormat::pf32bit: {
        const auto* p = reinterpret_cast<const std::uint32_t*>(row) + x;
        for (int i = 0; i < count; ++i)
            out[i] = 0xFF000000u | p[i];
        break;
    }
    }
}

void BitmapRowReader::Gather(int y, const int* columns, int count, tViewPixel* out) const
{
    const std::uint8_t* row = bitmap_.row(y);
    switch (bitmap_.format()) {
    case tPixelFormat::pf8bit:
        for (int i = 0; i < count; ++i)
            out[i] = colours_[row[columns[i]]];
        break;
    case tPixelFormat::pf16bit: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(row);
        for (int i = 0; i < count; ++i)
            out[i] = ViewPixelOf565(p[columns[i]]);
        break;
    }
    case tPixelFormat::pf24bit:
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + static_cast<std::size_t>(columns[i]) * 3;
            out[i] = 0xFF000000u | static_cast<tViewPixel>(p[2]) << 16 | static_cast<tViewPixel>(p[1]) << 8 | p[0];
        }
        break;
    case tPixelFormat::pf32bit: {
        const auto* p = reinterpret_cast<const std::uint32_t*>(row);
        for (int i = 0; i < count; ++i)
            out[i] = 0xFF000000u | p[columns[i]];
        break;
    }
    }
}

namespace {

// For each output index along one axis: the first source pixel its interval covers (relative to the
// block) and the weights of `taps` pixels from there, the covered length of each divided by the
// interval's covered length, so that they sum to 1. Outputs whose interval misses the block are not
// covered. The first pixel is moved left where needed so that all taps lie inside the block; the
// weights in front are then 0.
struct AxisWeights {
    int taps = 0;
    std::vector<int> first;
    std::vector<unsigned char> covered;
    std::vector<float> weights; // outputs x taps
};

AxisWeights MakeAxisWeights(tAxisMap map, int outputs, int low, int high)
{
    AxisWeights axis;
    axis.taps = std::min(static_cast<int>(std::ceil(map.step)) + 1, high - low);
    axis.first.assign(outputs, 0);
    axis.covered.assign(outputs, 0);
    axis.weights.assign(static_cast<std::size_t>(outputs) * axis.taps, 0.0f);
    for (int i = 0; i < outputs; ++i) {
        const double a = std::max(map.origin + i * map.step, static_cast<double>(low));
        const double b = std::min(map.origin + (i + 1) * map.step, static_cast<double>(high));
        if (b <= a)
            continue;
        const int firstPixel = static_cast<int>(std::floor(a));
        const int lastPixel = std::min(static_cast<int>(std::ceil(b)) - 1, high - 1);
        const int first = std::min(firstPixel, high - axis.taps);
        float* w = &axis.weights[static_cast<std::size_t>(i) * axis.taps];
        for (int p = firstPixel; p <= lastPixel && p - first < axis.taps; ++p)
            w[p - first] = static_cast<float>((std::min(b, p + 1.0) - std::max(a, static_cast<double>(p))) / (b - a));
        axis.first[i] = first - low;
        axis.covered[i] = 1;
    }
    return axis;
}

// One source row, scaled across: for each output column in [i0, i1) the weighted blue, green, red
// (and an unused fourth value), from the row as four floats per pixel. Four lanes side by side let
// the compiler treat a pixel as one vector.
template <int Taps>
void ScaleRowAcross(const float* row, const AxisWeights& ax, int i0, int i1, float* out)
{
    const int taps = Taps > 0 ? Taps : ax.taps;
    for (int i = i0; i < i1; ++i, out += 4) {
        const float* w = &ax.weights[static_cast<std::size_t>(i) * taps];
        const float* p = row + static_cast<std::size_t>(ax.first[i]) * 4;
        float sum[4] = {};
        for (int k = 0; k < taps; ++k)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[k] * p[4 * k + c];
        for (int c = 0; c < 4; ++c)
            out[c] = sum[c];
    }
}

} // namespace

void AreaAverage(const tPixelBlock& source, tAxisMap across, tAxisMap down, const tPixelTarget& target)
{
    if (target.width <= 0 || target.height <= 0 || source.width <= 0 || source.height <= 0)
        return;
    const AxisWeights ax = MakeAxisWeights(across, target.width, source.left, source.left + source.width);
    const AxisWeights ay = MakeAxisWeights(down, target.height, source.top, source.top + source.height);

    // Columns that receive anything form one run, the intervals being ordered.
    int i0 = 0, i1 = target.width;
    while (i0 < i1 && !ax.covered[i0])
        ++i0;
    while (i1 > i0 && !ax.covered[i1 - 1])
        --i1;
    if (i0 == i1)
        return;
    const int spanLeft = ax.first[i0], spanRight = ax.first[i1 - 1] + ax.taps;

    // The source row as floats, converted once however many outputs share a pixel.
    std::vector<float> floats(static_cast<std::size_t>(spanRight - spanLeft) * 4);
    float* row = floats.data() - static_cast<std::ptrdiff_t>(spanLeft) * 4;
    const std::size_t n = static_cast<std::size_t>(i1 - i0) * 4;
    std::vector<float> rowSums(n), accumulated(n);
    const auto scaleAcross = ax.taps == 2 ? ScaleRowAcross<2> : ax.taps == 3 ? ScaleRowAcross<3> : ScaleRowAcross<0>;

    int cachedRow = -1;
    for (int j = 0; j < target.height; ++j) {
        if (!ay.covered[j])
            continue;
        std::fill(accumulated.begin(), accumulated.end(), 0.0f);
        for (int k = 0; k < ay.taps; ++k) {
            const float wy = ay.weights[static_cast<std::size_t>(j) * ay.taps + k];
            if (wy == 0)
                continue;
            const int sy = ay.first[j] + k;
            if (sy != cachedRow) {
                const tViewPixel* in = source.pixels + source.stride * sy;
                for (int x = spanLeft; x < spanRight; ++x)
                    for (int c = 0; c < 4; ++c)
                        row[4 * x + c] = static_cast<float>((in[x] >> (8 * c)) & 0xFF);
                scaleAcross(row, ax, i0, i1, rowSums.data());
                cachedRow = sy;
            }
            for (std::size_t q = 0; q < n; ++q)
                accumulated[q] += wy * rowSums[q];
        }
        tViewPixel* out = target.pixels + target.stride * j;
        const float* sum = accumulated.data();
        for (int i = i0; i < i1; ++i, sum += 4) {
            const auto channel = [](float v) { return static_cast<tViewPixel>(std::min(255.0f, v + 0.5f)); };
            out[i] = 0xFF000000u | channel(sum[2]) << 16 | channel(sum[1]) << 8 | channel(sum[0]);
        }
    }
}

namespace {

constexpr tViewPixel kLanes = 0x00FF00FFu;

// Blue and red, or green and alpha, of the pixels in two 16-bit lanes: up to 257 pixels of 255 add up
// without carrying into the next lane.
inline tViewPixel LowLanes(tViewPixel p) { return p & kLanes; }
inline tViewPixel HighLanes(tViewPixel p) { return (p >> 8) & kLanes; }

inline tViewPixel MeanOfLanes(tViewPixel low, tViewPixel high, int count)
{
    const auto lane = [count](tViewPixel sums, int shift) { return (((sums >> shift) & 0xFFFF) + count / 2) / count; };
    return lane(low, 0) | lane(high, 0) << 8 | lane(low, 16) << 16 | lane(high, 16) << 24;
}

// `rowAt(r)` gives row r of the source, `width` x `height` pixels.
template <int F, class RowAt>
void ShrinkBy(int width, int height, RowAt&& rowAt, const tPixelTarget& target)
{
    constexpr int kShift = F == 2 ? 2 : 4; // log2(F * F)
    constexpr tViewPixel kHalf = (F * F / 2) * 0x00010001u;
    const int fullColumns = width / F;
    std::vector<tViewPixel> low(target.width), high(target.width);
    for (int j = 0; j < target.height; ++j) {
        const int rows = std::min(F, height - j * F);
        std::fill(low.begin(), low.end(), 0);
        std::fill(high.begin(), high.end(), 0);
        for (int r = 0; r < rows; ++r) {
            const tViewPixel* in = rowAt(j * F + r);
            for (int i = 0; i < fullColumns; ++i) {
                tViewPixel a = 0, b = 0;
                for (int c = 0; c < F; ++c) {
                    a += LowLanes(in[i * F + c]);
                    b += HighLanes(in[i * F + c]);
                }
                low[i] += a;
                high[i] += b;
            }
            for (int c = fullColumns * F; c < width; ++c) {
                low[fullColumns] += LowLanes(in[c]);
                high[fullColumns] += HighLanes(in[c]);
            }
        }
        tViewPixel* out = target.pixels + target.stride * j;
        if (rows == F) {
            for (int i = 0; i < fullColumns; ++i)
                out[i] = (((low[i] + kHalf) >> kShift) & kLanes) | ((((high[i] + kHalf) >> kShift) & kLanes) << 8);
        } else {
            for (int i = 0; i < fullColumns; ++i)
                out[i] = MeanOfLanes(low[i], high[i], rows * F);
        }
        if (fullColumns < target.width)
            out[fullColumns] = MeanOfLanes(low[fullColumns], high[fullColumns], rows * (width - fullColumns * F));
    }
}

template <class RowAt>
void ShrinkRows(int factor, int width, int height, RowAt&& rowAt, const tPixelTarget& target)
{
    if (factor == 2)
        ShrinkBy<2>(width, height, rowAt, target);
    else
        ShrinkBy<4>(width, height, rowAt, target);
}

} // namespace

void ShrinkBlock(const tPixelBlock& source, int factor, const tPixelTarget& target)
{
    ShrinkRows(factor, source.width, source.height, [&](int r) { return source.pixels + source.stride * r; }, target);
}

void ShrinkBitmapRect(const Bitmap& source, tRect rect, int factor, const tPixelTarget& target)
{
    // One converted row at a time: it stays in the processor's cache, so the image is read once and
    // nothing else of its size is written.
    const BitmapRowReader read(source);
    std::vector<tViewPixel> row(std::max(rect.width(), 0));
    ShrinkRows(
        factor, rect.width(), rect.height(),
        [&](int r) {
            read(rect.top + r, rect.left, rect.width(), row.data());
            return row.data();
        },
        target);
}

void NearestSample(const Bitmap& source, tAxisMap across, tAxisMap down, const tPixelTarget& target)
{
    if (source.empty() || target.width <= 0 || target.height <= 0)
        return;
    // Source column of each target column; the ones inside the bitmap form one run [i0, i1).
    std::vector<int> columns(target.width);
    int i0 = target.width, i1 = 0;
    for (int i = 0; i < target.width; ++i) {
        const double x = std::floor(across.origin + (i + 0.5) * across.step);
        columns[i] = x >= 0 && x < source.width() ? static_cast<int>(x) : -1;
        if (columns[i] >= 0) {
            i0 = std::min(i0, i);
            i1 = i + 1;
        }
    }
    if (i0 >= i1)
        return;
    const int firstColumn = columns[i0];
    const int spanWidth = columns[i1 - 1] - firstColumn + 1;

    const BitmapRowReader read(source);
    // When the target is larger than the span, convert the span once and pick from it; otherwise
    // convert only the picked pixels, one at a time.
    const bool convertSpan = spanWidth <= (i1 - i0);
    std::vector<tViewPixel> span(convertSpan ? spanWidth : 0);
    int previousRow = -1;
    tViewPixel* previousOut = nullptr;
    for (int j = 0; j < target.height; ++j) {
        const double y = std::floor(down.origin + (j + 0.5) * down.step);
        if (!(y >= 0 && y < source.height()))
            continue;
        const int sy = static_cast<int>(y);
        tViewPixel* out = target.pixels + target.stride * j;
        if (sy == previousRow && previousOut) {
            std::memcpy(out + i0, previousOut + i0, static_cast<std::size_t>(i1 - i0) * sizeof(tViewPixel));
        } else if (convertSpan) {
            read(sy, firstColumn, spanWidth, span.data());
            for (int i = i0; i < i1; ++i)
                out[i] = span[columns[i] - firstColumn];
        } else {
            read.Gather(sy, columns.data() + i0, i1 - i0, out + i0);
        }
        previousRow = sy;
        previousOut = out;
    }
}
