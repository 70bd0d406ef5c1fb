#include "matrix/Correlation.h"

#include "imaging/HalftonePalette.h"

#include <algorithm>
#include <cstring>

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

// Kept branch-free so the compiler vectorises it: |a - b| as max - min of unsigned bytes.
int32_t CountRowHits(const uint8_t* band, const uint8_t* target, int count, uint8_t tolerance)
{
    int32_t hits = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t a = band[i];
        const uint8_t b = target[i];
        const uint8_t difference = static_cast<uint8_t>(std::max(a, b) - std::min(a, b));
        hits += difference <= tolerance;
    }
    return hits;
}

uint8_t WhiteIndex()
{
    return NearestHalftoneIndex(255, 255, 255);
}

} // namespace

int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance)
{
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    if (span.last <= span.first)
        return 0;
    int32_t hits = 0;
    for (int r = 0; r < band.height(); ++r) {
        const int y = window.y + r;
        if (!RowInside(targetHalf.height(), y))
            continue;
        hits += CountRowHits(band.row(r) + span.first, targetHalf.row(y) + window.x + span.first, span.last - span.first,
                             tolerance);
    }
    return hits;
}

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
