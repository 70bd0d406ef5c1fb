#include "matrix/Correlation.h"

#include "imaging/HalftonePalette.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The part of band row r that lies over the target half: columns [first, last) of the band.
struct RowSpan {
    int first = 0;
    int last = 0;
};

RowSpan SpanInside(int bandWidth, int targetWidth, int windowX)
{
    return {std::max(0, -windowX), std::min(bandWidth, targetWidth - windowX)};
}

bool RowInside(int targetHeight, int y)
{
    return y >= 0 && y < targetHeight;
}

uint8_t Distance(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>(std::max(a, b) - std::min(a, b));
}

// One band row against one target row, pixel by pixel: indices a, b and, for the near-colour test,
// the palette colours' planes at the same places.
struct RowPixels {
    const uint8_t* band;
    const uint8_t* target;
};
struct RowPlanes {
    const uint8_t* band[4]; // red, green, blue, reach
    const uint8_t* target[4];
};

int32_t CountRowHitsPlain(RowPixels p, int count, uint8_t tolerance)
{
    int32_t hits = 0;
    for (int i = 0; i < count; ++i)
        hits += Distance(p.band[i], p.target[i]) <= tolerance;
    return hits;
}

int32_t CountRowNearHitsPlain(RowPixels p, RowPlanes q, int count, uint8_t tolerance)
{
    int32_t hits = 0;
    for (int i = 0; i < count; ++i) {
        const int colour = std::max({Distance(q.band[0][i], q.target[0][i]), Distance(q.band[1][i], q.target[1][i]),
                                     Distance(q.band[2][i], q.target[2][i])});
        hits += Distance(p.band[i], p.target[i]) <= tolerance || colour <= q.band[3][i] + q.target[3][i] + 1;
    }
    return hits;
}

// The row pointers of band row r over the target half at `window`, from column span.first on.
RowPixels PixelsAt(const Bitmap& band, const Bitmap& target, tPoint window, int r, RowSpan span)
{
    return {band.row(r) + span.first, target.row(window.y + r) + window.x + span.first};
}

RowPlanes PlanesAt(const tColourPlanes& band, const tColourPlanes& target, tPoint window, int r, RowSpan span)
{
    const size_t b = static_cast<size_t>(r) * band.width + span.first;
    const size_t t = static_cast<size_t>(window.y + r) * target.width + window.x + span.first;
    return {{band.red.data() + b, band.green.data() + b, band.blue.data() + b, band.reach.data() + b},
            {target.red.data() + t, target.green.data() + t, target.blue.data() + t, target.reach.data() + t}};
}

#if defined(__SSE2__)
__m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__m128i AbsoluteDifference(__m128i x, __m128i y)
{
    return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
}

// 0xFF in every lane where d <= limit.
__m128i AtMost(__m128i d, __m128i limit)
{
    return _mm_cmpeq_epi8(_mm_min_epu8(d, limit), d);
}

// Counts hits 16 pixels a step. `rowOf(r)` prepares band row r once; what it returns gives, called
// with i, the hit mask of columns i..i+15 of the span. Hits are counted in byte lanes across rows,
// flushed with psadbw before a lane could overflow. A row whose span is no multiple of 16 ends with
// one overlapping step whose already counted lanes are masked off, so no scalar tail runs. The span
// must hold at least 16 pixels and at most 255 * 16.
template <class RowOf>
int32_t CountVectorised(int bandHeight, int targetHeight, tPoint window, RowSpan span, RowOf rowOf)
{
    const int count = span.last - span.first;
    const int fullSteps = count / 16;
    const int rest = count % 16;
    alignas(16) uint8_t tailMask[16] = {};
    for (int k = 16 - rest; k < 16; ++k)
        tailMask[k] = 0xFF;
    const __m128i tail = _mm_load_si128(reinterpret_cast<const __m128i*>(tailMask));
    const __m128i zero = _mm_setzero_si128();
    const int stepsPerRow = fullSteps + (rest > 0);
    const int rowsPerFlush = std::max(1, 255 / stepsPerRow);

    __m128i total = zero;
    __m128i lanes = zero;
    int rowsInLanes = 0;
    for (int r = 0; r < bandHeight; ++r) {
        if (!RowInside(targetHeight, window.y + r))
            continue;
        const auto hitsOf = rowOf(r);
        for (int step = 0; step < fullSteps; ++step)
            lanes = _mm_sub_epi8(lanes, hitsOf(step * 16));
        if (rest > 0)
            lanes = _mm_sub_epi8(lanes, _mm_and_si128(hitsOf(count - 16), tail));
        if (++rowsInLanes == rowsPerFlush) {
            total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
            lanes = zero;
            rowsInLanes = 0;
        }
    }
    total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
    return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
}

bool Vectorisable(int count)
{
    return count >= 16 && count <= 255 * 16;
}
#endif

} // namespace

bool PixelsMatch(uint8_t a, uint8_t b, tPixelTest test)
{
    if (Distance(a, b) <= test.tolerance)
        return true;
    if (!test.nearColours)
        return false;
    const PaletteColour& x = HalftonePalette()[a];
    const PaletteColour& y = HalftonePalette()[b];
    const auto& reach = HalftoneCellReach();
    // The two colours themselves may lie a shade apart, across the border between the cells.
    return std::max({Distance(x.r, y.r), Distance(x.g, y.g), Distance(x.b, y.b)}) <= reach[a] + reach[b] + 1;
}

tMatchTable MatchTable(tPixelTest test)
{
    tMatchTable table{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(a) * 256 + b] =
                PixelsMatch(static_cast<uint8_t>(a), static_cast<uint8_t>(b), test);
    return table;
}

tColourPlanes ColourPlanesOf(const Bitmap& halftone)
{
    tColourPlanes planes;
    planes.width = halftone.width();
    planes.height = halftone.height();
    const size_t size = static_cast<size_t>(planes.width) * planes.height;
    planes.red.resize(size);
    planes.green.resize(size);
    planes.blue.resize(size);
    planes.reach.resize(size);
    const Palette& palette = HalftonePalette();
    const auto& reach = HalftoneCellReach();
    for (int y = 0; y < planes.height; ++y) {
        const uint8_t* in = halftone.row(y);
        const size_t at = static_cast<size_t>(y) * planes.width;
        for (int x = 0; x < planes.width; ++x) {
            const PaletteColour& c = palette[in[x]];
            planes.red[at + x] = c.r;
            planes.green[at + x] = c.g;
            planes.blue[at + x] = c.b;
            planes.reach[at + x] = reach[in[x]];
        }
    }
    return planes;
}

int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance)
{
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    const int count = span.last - span.first;
    if (count <= 0)
        return 0;
#if defined(__SSE2__)
    if (Vectorisable(count)) {
        const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
        return CountVectorised(band.height(), targetHalf.height(), window, span, [&](int r) {
            const RowPixels p = PixelsAt(band, targetHalf, window, r, span);
            return [p, limit](int i) { return AtMost(AbsoluteDifference(Load(p.band + i), Load(p.target + i)), limit); };
        });
    }
#endif
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r)
        if (RowInside(targetHalf.height(), window.y + r))
            hits += CountRowHitsPlain(PixelsAt(band, targetHalf, window, r, span), count, tolerance);
    return hits;
}

int32_t CountNearHits(const Bitmap& band, const tColourPlanes& bandPlanes, const Bitmap& targetHalf,
                      const tColourPlanes& targetPlanes, tPoint window, uint8_t tolerance)
{
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    const int count = span.last - span.first;
    if (count <= 0)
        return 0;
#if defined(__SSE2__)
    if (Vectorisable(count)) {
        const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
        const __m128i shade = _mm_set1_epi8(1);
        return CountVectorised(band.height(), targetHalf.height(), window, span, [&](int r) {
            const RowPixels p = PixelsAt(band, targetHalf, window, r, span);
            const RowPlanes q = PlanesAt(bandPlanes, targetPlanes, window, r, span);
            const uint8_t *br = q.band[0], *bg = q.band[1], *bb = q.band[2], *bReach = q.band[3];
            const uint8_t *tr = q.target[0], *tg = q.target[1], *tb = q.target[2], *tReach = q.target[3];
            return [=](int i) {
                const __m128i red = AbsoluteDifference(Load(br + i), Load(tr + i));
                const __m128i green = AbsoluteDifference(Load(bg + i), Load(tg + i));
                const __m128i blue = AbsoluteDifference(Load(bb + i), Load(tb + i));
                const __m128i colour = _mm_max_epu8(_mm_max_epu8(red, green), blue);
                // Reaches are at most 37 each: their sum and the shade fit a byte.
                const __m128i reach = _mm_add_epi8(_mm_add_epi8(Load(bReach + i), Load(tReach + i)), shade);
                const __m128i index = AbsoluteDifference(Load(p.band + i), Load(p.target + i));
                return _mm_or_si128(AtMost(index, limit), AtMost(colour, reach));
            };
        });
    }
#endif
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r)
        if (RowInside(targetHalf.height(), window.y + r))
            hits += CountRowNearHitsPlain(PixelsAt(band, targetHalf, window, r, span),
                                          PlanesAt(bandPlanes, targetPlanes, window, r, span), count, tolerance);
    return hits;
}

namespace {

uint8_t WhiteIndex()
{
    return NearestHalftoneIndex(255, 255, 255);
}

} // namespace

int32_t CorrelationPercent(int32_t hits, int bandWidth, int bandHeight)
{
    const int64_t pixels = int64_t{bandWidth} * bandHeight;
    return pixels > 0 ? static_cast<int32_t>(int64_t{hits} * 100 / pixels) : 0;
}

void CopyWindow(const Bitmap& targetHalf, tPoint window, Bitmap& picture)
{
    const RowSpan span = SpanInside(picture.width(), targetHalf.width(), window.x);
    const uint8_t white = WhiteIndex();
    for (int r = 0; r < picture.height(); ++r) {
        uint8_t* out = picture.row(r);
        std::memset(out, white, static_cast<size_t>(picture.width()));
        const int y = window.y + r;
        if (RowInside(targetHalf.height(), y) && span.last > span.first)
            std::memcpy(out + span.first, targetHalf.row(y) + window.x + span.first, static_cast<size_t>(span.last - span.first));
    }
}

void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, tPixelTest test,
                    uint8_t disaccordIndex, Bitmap& disaccord)
{
    CopyWindow(targetHalf, window, disaccord);
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    for (int r = 0; r < band.height(); ++r) {
        if (!RowInside(targetHalf.height(), window.y + r))
            continue;
        const uint8_t* a = band.row(r);
        uint8_t* out = disaccord.row(r);
        for (int i = span.first; i < span.last; ++i)
            if (!PixelsMatch(a[i], out[i], test))
                out[i] = disaccordIndex;
    }
}

void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance,
                    uint8_t disaccordIndex, Bitmap& disaccord)
{
    PaintDisaccord(band, targetHalf, window, tPixelTest{tolerance, false}, disaccordIndex, disaccord);
}
