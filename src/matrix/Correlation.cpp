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

int32_t CountRowHitsPlain(const uint8_t* band, const uint8_t* target, int count, uint8_t tolerance)
{
    int32_t hits = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t a = band[i];
        const uint8_t b = target[i];
        hits += static_cast<uint8_t>(std::max(a, b) - std::min(a, b)) <= tolerance;
    }
    return hits;
}

} // namespace

#if defined(__SSE2__)
// 16 pixels a step: |a - b| from two saturating subtractions, a hit where min(d, tolerance) == d.
// Hits are counted in byte lanes across rows, flushed with psadbw before a lane could overflow. A row
// whose width is no multiple of 16 ends with one overlapping load whose already counted lanes are
// masked off, so no scalar tail runs.
int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance)
{
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    const int count = span.last - span.first;
    if (count <= 0)
        return 0;
    if (count < 16 || count > 255 * 16) { // too narrow for a vector, or so wide one row could overflow a lane
        int32_t hits = 0;
        for (int r = 0; r < band.height(); ++r)
            if (RowInside(targetHalf.height(), window.y + r))
                hits += CountRowHitsPlain(band.row(r) + span.first, targetHalf.row(window.y + r) + window.x + span.first,
                                          count, tolerance);
        return hits;
    }
    const int fullSteps = count / 16;
    const int rest = count % 16;
    alignas(16) uint8_t tailMask[16] = {};
    for (int k = 16 - rest; k < 16; ++k)
        tailMask[k] = 0xFF;
    const __m128i tail = _mm_load_si128(reinterpret_cast<const __m128i*>(tailMask));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
    const __m128i zero = _mm_setzero_si128();
    const int stepsPerRow = fullSteps + (rest > 0);
    const int rowsPerFlush = std::max(1, 255 / stepsPerRow);

    const auto hitsOf = [&](const uint8_t* a, const uint8_t* b) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i d = _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
        return _mm_cmpeq_epi8(_mm_min_epu8(d, limit), d);
    };

    __m128i total = zero;
    __m128i lanes = zero;
    int rowsInLanes = 0;
    for (int r = 0; r < band.height(); ++r) {
        const int y = window.y + r;
        if (!RowInside(targetHalf.height(), y))
            continue;
        const uint8_t* a = band.row(r) + span.first;
        const uint8_t* b = targetHalf.row(y) + window.x + span.first;
        for (int step = 0; step < fullSteps; ++step)
            lanes = _mm_sub_epi8(lanes, hitsOf(a + step * 16, b + step * 16));
        if (rest > 0)
            lanes = _mm_sub_epi8(lanes, _mm_and_si128(hitsOf(a + count - 16, b + count - 16), tail));
        if (++rowsInLanes == rowsPerFlush) {
            total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
            lanes = zero;
            rowsInLanes = 0;
        }
    }
    total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
    return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
}
#else
int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance)
{
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    if (span.last <= span.first)
        return 0;
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r) {
        const int y = window.y + r;
        if (RowInside(targetHalf.height(), y))
            hits += CountRowHitsPlain(band.row(r) + span.first, targetHalf.row(y) + window.x + span.first,
                                      span.last - span.first, tolerance);
    }
    return hits;
}
#endif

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

void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance,
                    uint8_t disaccordIndex, Bitmap& disaccord)
{
    CopyWindow(targetHalf, window, disaccord);
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    for (int r = 0; r < band.height(); ++r) {
        const int y = window.y + r;
        if (!RowInside(targetHalf.height(), y))
            continue;
        const uint8_t* a = band.row(r);
        uint8_t* out = disaccord.row(r);
        for (int i = span.first; i < span.last; ++i) {
            const uint8_t b = out[i];
            if (static_cast<uint8_t>(std::max(a[i], b) - std::min(a[i], b)) > tolerance)
                out[i] = disaccordIndex;
        }
    }
}
