/*
 * Counts how many pixels of a search band agree with the 8-bit halftone target half when the band
 * is laid at a window position. Pixels agree when their palette indices lie within a tolerance;
 * optionally, they also agree when their palette colours lie within the two cells' reach. Only the
 * band columns and rows that fall inside the target half are tested. CountJob hands a job to the
 * widest SIMD kernel that takes its span, or else walks it row by row. The file also builds a
 * match table, per-pixel colour planes for the near test, percentages, a window copy padded with
 * white, and a picture marking the pixels that disagree.
 */
#include "matrix/Correlation.h"

#include "imaging/HalftonePalette.h"
#include "matrix/CountKernels.h"
#include "platform/Contract.h"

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
    // For example, with band width 100 and target width 300, window x -20 gives [20, 100) and
    // window x 250 gives [0, 50). A window wholly outside gives last <= first.
    return {std::max(0, -windowX), std::min(bandWidth, targetWidth - windowX)};
}

bool RowInside(int targetHeight, int y)
{
    return y >= 0 && y < targetHeight;
}

uint8_t Distance(uint8_t a, uint8_t b)
{
    // Taking max minus min keeps the unsigned difference from wrapping.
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
        // The colour distance is the largest channel difference. The || counts a pixel once when
        // it passes either test.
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
    // The offsets are computed in size_t because row times width can exceed int on large halves.
    // The planes are row-major, with width as the stride.
    const size_t b = static_cast<size_t>(r) * band.width + span.first;
    const size_t t = static_cast<size_t>(window.y + r) * target.width + window.x + span.first;
    return {{band.red.data() + b, band.green.data() + b, band.blue.data() + b, band.reach.data() + b},
            {target.red.data() + t, target.green.data() + t, target.blue.data() + t, target.reach.data() + t}};
}

} // namespace

namespace {

// Palette indices, not colours: a 16- or 24-bit bitmap read as indices would give counts that mean nothing.
void ExpectHalftone(const Bitmap& band, const Bitmap& targetHalf)
{
    KORVATH_EXPECTS(band.format() == tPixelFormat::pf8bit);
    KORVATH_EXPECTS(targetHalf.format() == tPixelFormat::pf8bit);
}

bool PlanesOf(const tColourPlanes& planes, const Bitmap& bitmap)
{
    // Only sizes are compared: the check cannot tell whether the planes were built from this
    // bitmap's pixels.
    const size_t size = static_cast<size_t>(bitmap.width()) * static_cast<size_t>(bitmap.height());
    return planes.width == bitmap.width() && planes.height == bitmap.height() && planes.red.size() == size
           && planes.green.size() == size && planes.blue.size() == size && planes.reach.size() == size;
}

} // namespace

bool PixelsMatch(uint8_t a, uint8_t b, tPixelTest test)
{
    // The index test comes first, and palette colours are read only when it fails and near colours
    // are enabled.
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
    // The table is indexed a*256 + b; for example, a = 3 and b = 7 land at 775.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(a) * 256 + b] =
                PixelsMatch(static_cast<uint8_t>(a), static_cast<uint8_t>(b), test);
    return table;
}

tColourPlanes ColourPlanesOf(const Bitmap& halftone)
{
    KORVATH_EXPECTS(halftone.format() == tPixelFormat::pf8bit);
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
    // Each index is expanded once into its colour and reach, so the near test can read planes
    // directly instead of looking up the palette per pixel.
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

std::vector<tCountKernel> CountKernelsAvailable()
{
    // The list runs from narrowest to widest, so back() is the widest available. AVX2 is added
    // only when it was built in and the CPU reports it at run time.
    std::vector<tCountKernel> kernels{tCountKernel::plain};
#if defined(__SSE2__)
    kernels.push_back(tCountKernel::sse2);
#endif
#if defined(KORVATH_HAVE_AVX2_KERNEL)
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(tCountKernel::avx2);
#endif
    return kernels;
}

tCountKernel FastestCountKernel()
{
    // A function-local static fixes the choice on the first call.
    static const tCountKernel fastest = CountKernelsAvailable().back();
    return fastest;
}

const char* CountKernelName(tCountKernel kernel)
{
    switch (kernel) {
    case tCountKernel::plain: return "plain";
    case tCountKernel::sse2: return "sse2";
    case tCountKernel::avx2: return "avx2";
    }
    return "?";
}

namespace {

// The widest kernel at most `kernel` that takes the job's span, or null for the plain loop.
using tKernelFunction = int32_t (*)(const tCountJob&);
tKernelFunction KernelFor(tCountKernel kernel, const tCountJob& job, bool near)
{
    const int count = job.last - job.first;
#if defined(KORVATH_HAVE_AVX2_KERNEL)
    // A span that AVX2 will not take falls through to SSE2, because SSE2 accepts any kernel other
    // than plain.
    if (kernel == tCountKernel::avx2 && SpanFitsLanes(count, 32))
        return near ? CountNearHitsAvx2 : CountHitsAvx2;
#endif
#if defined(__SSE2__)
    if (kernel != tCountKernel::plain && SpanFitsLanes(count, 16))
        return near ? CountNearHitsSse2 : CountHitsSse2;
#endif
    return nullptr;
}

tCountJob JobAt(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance)
{
    ExpectHalftone(band, targetHalf);
    const RowSpan span = SpanInside(band.width(), targetHalf.width(), window.x);
    tCountJob job;
    job.band = &band;
    job.target = &targetHalf;
    job.window = window;
    job.first = span.first;
    job.last = span.last;
    job.tolerance = tolerance;
    return job;
}

} // namespace

namespace {

// The job by the widest kernel that takes it, or row by row with `plainRow`(r, span, count).
template <class PlainRow>
int32_t CountJob(const tCountJob& job, tCountKernel kernel, bool near, PlainRow plainRow)
{
    const int count = job.last - job.first;
    // A band lying wholly left or right of the target half counts 0 without calling a kernel.
    if (count <= 0)
        return 0;
    if (const tKernelFunction fast = KernelFor(kernel, job, near))
        return fast(job);
    int32_t hits = 0;
    // The plain loop skips band rows that lie above or below the target half.
    for (int r = 0; r < job.band->height(); ++r)
        if (RowInside(job.target->height(), job.window.y + r))
            hits += plainRow(r, RowSpan{job.first, job.last}, count);
    return hits;
}

} // namespace

int32_t CountHits(const Bitmap& band, const Bitmap& targetHalf, tPoint window, uint8_t tolerance, tCountKernel kernel)
{
    return CountJob(JobAt(band, targetHalf, window, tolerance), kernel, false, [&](int r, RowSpan span, int count) {
        return CountRowHitsPlain(PixelsAt(band, targetHalf, window, r, span), count, tolerance);
    });
}

int32_t CountNearHits(const Bitmap& band, const tColourPlanes& bandPlanes, const Bitmap& targetHalf,
                      const tColourPlanes& targetPlanes, tPoint window, uint8_t tolerance, tCountKernel kernel)
{
    KORVATH_EXPECTS(PlanesOf(bandPlanes, band));
    KORVATH_EXPECTS(PlanesOf(targetPlanes, targetHalf));
    tCountJob job = JobAt(band, targetHalf, window, tolerance);
    job.bandPlanes = &bandPlanes;
    job.targetPlanes = &targetPlanes;
    return CountJob(job, kernel, true, [&](int r, RowSpan span, int count) {
        return CountRowNearHitsPlain(PixelsAt(band, targetHalf, window, r, span),
                                     PlanesAt(bandPlanes, targetPlanes, window, r, span), count, tolerance);
    });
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
    // Both factors are widened to 64 bits, and the result truncates; for example, 7500 hits on a
    // 100x100 band give 75. An empty band gives 0.
    return pixels > 0 ? static_cast<int32_t>(int64_t{hits} * 100 / pixels) : 0;
}

void CopyWindow(const Bitmap& targetHalf, tPoint window, Bitmap& picture)
{
    KORVATH_EXPECTS(targetHalf.format() == tPixelFormat::pf8bit && picture.format() == tPixelFormat::pf8bit);
    const RowSpan span = SpanInside(picture.width(), targetHalf.width(), window.x);
    const uint8_t white = WhiteIndex();
    for (int r = 0; r < picture.height(); ++r) {
        uint8_t* out = picture.row(r);
        // Each row is whitened in full first, so the parts outside the target half show white.
        std::memset(out, white, static_cast<size_t>(picture.width()));
        const int y = window.y + r;
        if (RowInside(targetHalf.height(), y) && span.last > span.first)
            std::memcpy(out + span.first, targetHalf.row(y) + window.x + span.first, static_cast<size_t>(span.last - span.first));
    }
}

void PaintDisaccord(const Bitmap& band, const Bitmap& targetHalf, tPoint window, tPixelTest test,
                    uint8_t disaccordIndex, Bitmap& disaccord)
{
    ExpectHalftone(band, targetHalf);
    KORVATH_EXPECTS(disaccord.width() == band.width() && disaccord.height() == band.height());
    // After the copy, out[i] holds the target pixel under band pixel i, so each mismatch
    // overwrites it with disaccordIndex. Rows outside the target half stay white and are not
    // tested.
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
    // This overload applies the index tolerance only, with near colours off.
    PaintDisaccord(band, targetHalf, window, tPixelTest{tolerance, false}, disaccordIndex, disaccord);
}
