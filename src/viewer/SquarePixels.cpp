/*
 * Measures, from the calibration points' ground distances, how much taller or wider a pixel covers
 * than it should, then resizes only the map's height by that ratio. PixelAspectRatio checks each
 * pairing of points across and down and keeps the ratio furthest from 1. SquarePixelsByRatio
 * applies it, and SquarePixels runs both in turn.
 */
#include "viewer/SquarePixels.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/Geodesy.h"
#include "viewer/MapImageLimit.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>

namespace {

struct tPairing {
    int p, q; // horizontal pair
    int r, s; // vertical pair
};
constexpr tPairing kPairings[9] = {
    {1, 2, 1, 3}, {1, 2, 2, 4}, {3, 4, 1, 3}, {3, 4, 2, 4}, {1, 2, 5, 6},
    {3, 4, 5, 6}, {7, 8, 1, 3}, {7, 8, 2, 4}, {7, 8, 5, 6},
};

double Distance(const tCalibPointSet& set, int a, int b)
{
    const auto& points = set.points;
    const tCalibPoint& pa = points[static_cast<std::size_t>(a)];
    const tCalibPoint& pb = points[static_cast<std::size_t>(b)];
    return DistanceMeters({pa.latitude, pa.longitude}, {pb.latitude, pb.longitude});
}

} // namespace

std::optional<double> PixelAspectRatio(const tCalibPointSet& set, int width, int height)
{
    const auto& points = set.points;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    for (int k = 1; k <= kCalibPointCount; ++k)
        if (points[static_cast<std::size_t>(k)].status == kCalibNotSet)
            return std::nullopt;
    double best = 1.0;
    for (const tPairing& pairing : kPairings) {
        const double across = Distance(set, pairing.p, pairing.q), down = Distance(set, pairing.r, pairing.s);
        // No ground between a pair: the points cannot say how large a pixel is.
        if (across <= 0 || down <= 0)
            return std::nullopt;
        // Metres per pixel down over metres per pixel across: 1200 m down a 1000-pixel height and
        // 1000 m across a 1000-pixel width give 1.2 / 1.0 = 1.2.
        const double ratio = (down / height) / (across / width);
        // Strictly greater, so on a tie the earlier pairing keeps its ratio.
        if (std::fabs(1 - ratio) > std::fabs(1 - best))
            best = ratio;
    }
    return best;
}

tSquareOutcome SquarePixelsByRatio(Bitmap& map, tCalibPointSet& set, double ratio)
{
    auto& points = set.points;
    if (ratio >= 0.99999 && ratio <= 1.00001)
        return tSquareOutcome::Unchanged;
    const int W = map.width();
    // Truncated, not rounded: 1000 x 1.2345 = 1234.5 gives 1234 rows.
    const double newHeight = std::trunc(map.height() * ratio);
    // Checked before any resize, so a rejected ratio leaves the map and points untouched.
    if (newHeight < 1 || static_cast<double>(W) * newHeight > static_cast<double>(kMaxMapPixels))
        return tSquareOutcome::TooLarge;
    const int h = static_cast<int>(newHeight);
    std::unique_ptr<Bitmap> scaled;
    ResizeBitmap(&map, scaled, W, h);
    map = std::move(*scaled);
    // Set to the new height and its half directly, rather than scaled from their old values.
    for (int k : {3, 4, 6})
        points[static_cast<std::size_t>(k)].pixelY = h;
    for (int k : {7, 8, 9})
        points[static_cast<std::size_t>(k)].pixelY = h / 2;
    return tSquareOutcome::Squared;
}

tSquareOutcome SquarePixels(Bitmap& map, tCalibPointSet& set)
{
    const std::optional<double> ratio = PixelAspectRatio(set, map.width(), map.height());
    if (!ratio)
        return tSquareOutcome::Degenerate;
    return SquarePixelsByRatio(map, set, *ratio);
}
