#include "matrix/OverlapEstimate.h"

#include "imaging/PixelConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The coarse level's longer side is at least this long: enough map detail survives the reduction to
// tell displacements apart, and every displacement of a 1200 x 900 pair is compared in a few ms.
constexpr int kCoarseSide = 128;
// Peaks closer than this (coarse pixels) are one peak.
constexpr int kPeakSeparation = 3;
// Below this correlation a displacement is no estimate: unrelated pictures score about 0.
constexpr double kLeastScore = 0.25;
// Overlaps of fewer coarse pixels say too little to be compared.
constexpr int64_t kLeastOverlapPixels = 96;

// A reduced grey picture: each pixel the mean of factor x factor pixels of the original.
struct tGrey {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

tGrey Reduced(const Bitmap& bitmap, tRect rect, int factor)
{
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, bitmap.width());
    rect.bottom = std::min(rect.bottom, bitmap.height());
    tGrey grey;
    if (rect.width() < factor || rect.height() < factor)
        return grey;
    grey.width = rect.width() / factor;
    grey.height = rect.height() / factor;
    grey.pixels.resize(static_cast<size_t>(grey.width) * grey.height);
    std::vector<uint8_t> bgr(static_cast<size_t>(grey.width) * factor * 3);
    std::vector<uint32_t> sums(static_cast<size_t>(grey.width));
    const int bpp = bitmap.bytesPerPixel();
    const uint32_t cell = static_cast<uint32_t>(factor * factor);
    for (int gy = 0; gy < grey.height; ++gy) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int k = 0; k < factor; ++k) {
            const int y = rect.top + gy * factor + k;
            RowToBgr24(bitmap.row(y) + static_cast<size_t>(rect.left) * bpp, bitmap.format(), bitmap.palette(), bgr.data(),
                       grey.width * factor);
            const uint8_t* p = bgr.data();
            for (int gx = 0; gx < grey.width; ++gx) {
                uint32_t s = 0;
                for (int i = 0; i < factor; ++i, p += 3)
                    s += (29u * p[0] + 150u * p[1] + 77u * p[2]) >> 8;
                sums[static_cast<size_t>(gx)] += s;
            }
        }
        uint8_t* out = grey.pixels.data() + static_cast<size_t>(gy) * grey.width;
        for (int gx = 0; gx < grey.width; ++gx)
            out[gx] = static_cast<uint8_t>(sums[static_cast<size_t>(gx)] / cell);
    }
    return grey;
}

// Summed-area tables of a picture's values and squares: any rectangle's sums in four reads.
struct tSums {
    int width = 0;
    std::vector<int64_t> value, square;

    explicit tSums(const tGrey& g) : width(g.width + 1)
    {
        const size_t size = static_cast<size_t>(g.width + 1) * (g.height + 1);
        value.assign(size, 0);
        square.assign(size, 0);
        for (int y = 0; y < g.height; ++y) {
            int64_t rowValue = 0, rowSquare = 0;
            const uint8_t* p = g.row(y);
            for (int x = 0; x < g.width; ++x) {
                rowValue += p[x];
                rowSquare += int64_t{p[x]} * p[x];
                const size_t i = static_cast<size_t>(y + 1) * width + (x + 1);
                value[i] = value[i - width] + rowValue;
                square[i] = square[i - width] + rowSquare;
            }
        }
    }
    static int64_t Of(const std::vector<int64_t>& t, int w, tRect r)
    {
        auto at = [&](int x, int y) { return t[static_cast<size_t>(y) * w + x]; };
        return at(r.right, r.bottom) - at(r.left, r.bottom) - at(r.right, r.top) + at(r.left, r.top);
    }
};

// Zero-mean normalised cross-correlation of the target half and the source laid over it at `offset`
// (source pixel (x, y) on target pixel (x + offset.x, y + offset.y)), over their common part; 0 when it
// is too small or either side is plain there.
double Score(const tGrey& target, const tSums& targetSums, const tGrey& source, const tSums& sourceSums, tPoint offset)
{
    const tRect common{std::max(0, offset.x), std::max(0, offset.y), std::min(target.width, offset.x + source.width),
                       std::min(target.height, offset.y + source.height)};
    if (common.width() < 2 || common.height() < 2)
        return 0;
    const int64_t n = int64_t{common.width()} * common.height();
    if (n < kLeastOverlapPixels)
        return 0;
    const tRect inSource{common.left - offset.x, common.top - offset.y, common.right - offset.x, common.bottom - offset.y};
    const int64_t sa = tSums::Of(targetSums.value, targetSums.width, common);
    const int64_t saa = tSums::Of(targetSums.square, targetSums.width, common);
    const int64_t sb = tSums::Of(sourceSums.value, sourceSums.width, inSource);
    const int64_t sbb = tSums::Of(sourceSums.square, sourceSums.width, inSource);
    const double va = static_cast<double>(n * saa - sa * sa);
    const double vb = static_cast<double>(n * sbb - sb * sb);
    // A spread of less than about two grey levels is fill: it matches itself anywhere.
    if (va < 4.0 * n * n || vb < 4.0 * n * n)
        return 0;
    int64_t sab = 0;
    for (int y = common.top; y < common.bottom; ++y) {
        const uint8_t* a = target.row(y) + common.left;
        const uint8_t* b = source.row(y - offset.y) + inSource.left;
        uint32_t rowSum = 0; // at most 255² x 16843 fits; rows are far shorter
        for (int x = 0; x < common.width(); ++x)
            rowSum += static_cast<uint32_t>(a[x]) * b[x];
        sab += rowSum;
    }
    const double r = (static_cast<double>(n) * sab - static_cast<double>(sa) * sb) / std::sqrt(va * vb);
    // Small overlaps correlate by chance more easily: their score is shrunk a little.
    return r * std::sqrt(static_cast<double>(n) / (n + 4 * kLeastOverlapPixels));
}

// The displacements (full-size pixels) the estimate considers, both ends included.
struct tRange {
    int minX, maxX, minY, maxY;
};

tRange PlausibleRange(tPoint direction, tMapExtent source, tMapExtent target, tRect targetHalfRect)
{
    const bool horizontal = IsHorizontalJoin(direction);
    const int64_t along = horizontal ? std::min(source.width, target.width) : std::min(source.height, target.height);
    const int64_t across = horizontal ? source.height : source.width;
    const int least = static_cast<int>(std::max<int64_t>(1, along * kLeastOverlapPercent / 100));
    const int most = static_cast<int>(along * kMostOverlapPercent / 100);
    const int side = static_cast<int>(across * kMostAcrossPercent / 100);
    if (horizontal) {
        // The source's left edge lies target.width - overlap from the target's left edge.
        const int base = target.width - targetHalfRect.left;
        return {base - most, base - least, -side, side};
    }
    const int base = target.height - targetHalfRect.top;
    return {-side, side, base - most, base - least};
}

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

std::vector<tDisplacementEstimate> EstimateDisplacements(const Bitmap& source, const Bitmap& targetHalf,
                                                         tPoint direction, tMapExtent target, int count)
{
    std::vector<tDisplacementEstimate> found;
    if (source.empty() || targetHalf.empty() || count <= 0)
        return found;
    const tRect halfRect = TargetHalfRect(direction, target);
    const tMapExtent sourceExtent{source.width(), source.height()};
    const tRange range = PlausibleRange(direction, sourceExtent, target, halfRect);
    if (range.minX > range.maxX || range.minY > range.maxY)
        return found;

    int factor = 1;
    while (std::max(source.width(), source.height()) / (factor * 2) >= kCoarseSide)
        factor *= 2;
    // Only the part of the source that can overlap the target half is reduced.
    const bool horizontal = IsHorizontalJoin(direction);
    const tRect sourcePart = horizontal ? tRect{0, 0, std::min(source.width(), targetHalf.width() - range.minX), source.height()}
                                        : tRect{0, 0, source.width(), std::min(source.height(), targetHalf.height() - range.minY)};

    const tGrey coarseTarget = Reduced(targetHalf, {0, 0, targetHalf.width(), targetHalf.height()}, factor);
    const tGrey coarseSource = Reduced(source, sourcePart, factor);
    if (coarseTarget.pixels.empty() || coarseSource.pixels.empty())
        return found;
    const tSums targetSums(coarseTarget), sourceSums(coarseSource);

    const int x0 = FloorDiv(range.minX, factor), x1 = FloorDiv(range.maxX, factor);
    const int y0 = FloorDiv(range.minY, factor), y1 = FloorDiv(range.maxY, factor);
    const int w = x1 - x0 + 1;
    std::vector<double> scores(static_cast<size_t>(w) * (y1 - y0 + 1), 0.0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            scores[static_cast<size_t>(y - y0) * w + (x - x0)] = Score(coarseTarget, targetSums, coarseSource, sourceSums, {x, y});

    // The strongest peaks, each kPeakSeparation from the stronger ones.
    std::vector<size_t> order(scores.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    std::vector<tPoint> peaks;
    for (size_t i : order) {
        if (scores[i] < kLeastScore || static_cast<int>(peaks.size()) >= count)
            break;
        const tPoint p{x0 + static_cast<int>(i % w), y0 + static_cast<int>(i / w)};
        const bool near = std::any_of(peaks.begin(), peaks.end(), [&](tPoint q) {
            return std::abs(q.x - p.x) < kPeakSeparation && std::abs(q.y - p.y) < kPeakSeparation;
        });
        if (!near)
            peaks.push_back(p);
    }

    // One level finer, each peak to the best of its neighbourhood.
    const int fine = factor > 1 ? factor / 2 : 1;
    const tGrey fineTarget = fine == factor ? coarseTarget : Reduced(targetHalf, {0, 0, targetHalf.width(), targetHalf.height()}, fine);
    const tGrey fineSource = fine == factor ? coarseSource : Reduced(source, sourcePart, fine);
    const tSums fineTargetSums(fineTarget), fineSourceSums(fineSource);
    const int step = factor / fine;
    for (tPoint p : peaks) {
        tDisplacementEstimate best{{p.x * factor, p.y * factor}, scores[static_cast<size_t>(p.y - y0) * w + (p.x - x0)]};
        if (fine != factor) {
            best.score = -2;
            for (int dy = -step; dy <= step; ++dy)
                for (int dx = -step; dx <= step; ++dx) {
                    const tPoint q{p.x * step + dx, p.y * step + dy};
                    const double s = Score(fineTarget, fineTargetSums, fineSource, fineSourceSums, q);
                    if (s > best.score)
                        best = {{q.x * fine, q.y * fine}, s};
                }
        }
        best.offset.x = std::clamp(best.offset.x + fine / 2, range.minX, range.maxX);
        best.offset.y = std::clamp(best.offset.y + fine / 2, range.minY, range.maxY);
        found.push_back(best);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const tDisplacementEstimate& a, const tDisplacementEstimate& b) { return a.score > b.score; });
    return found;
}
