/*
 * Measures the join of a map to its left neighbour around where the join to the upper neighbour
 * put it, and reports a dispute when the two placements are more than kMostPlacementDifference
 * apart. PlacementByLeftNeighbour builds a horizontal join setup, places the band at the
 * displacement that `placed` implies, and searches a halftone copy of the left map's target half
 * for a clear window. DisputeOf compares that result with `placed`.
 */
#include "matrix/CrossCheck.h"

#include "imaging/BitmapGeometry.h"
#include "matrix/FurtherLook.h"
#include "matrix/SearchImages.h"

#include <algorithm>
#include <cstdlib>

std::optional<tPoint> PlacementByLeftNeighbour(const tSingleMap& source, const tSingleMap& left, tPoint placed,
                                               const tStitchOptions& options)
{
    if (!source.bitmap || !left.bitmap || source.bitmap->empty() || left.bitmap->empty())
        return std::nullopt;
    tJoinSetup setup;
    setup.direction = kHorizontalJoin;
    setup.sourceMap = source.bitmap.get();
    setup.options = options;
    setup.targetHalfRect = TargetHalfRect(kHorizontalJoin, {left.bitmap->width(), left.bitmap->height()});
    // The source's position relative to the left map, minus the target half's corner, is the
    // displacement into the target half that PlaceBandAtDisplacement expects.
    const tPoint offset{placed.x - left.x - setup.targetHalfRect.left, placed.y - left.y - setup.targetHalfRect.top};
    tTargetArea area;
    if (!PlaceBandAtDisplacement(setup, offset, area))
        return std::nullopt;
    std::unique_ptr<Bitmap> half;
    if (!CopyBitmapRect(left.bitmap.get(), setup.targetHalfRect, half) || !half)
        return std::nullopt;
    const Bitmap targetHalf = HalftoneCopy(*half);
    std::optional<tPoint> window = ClearWindow(setup, area, targetHalf);
    if (!window && setup.options.noiseTolerant) {
        // On photographs the noise-tolerant test finds windows a few pixels apart about equal; the
        // strict test tells them apart.
        setup.options.noiseTolerant = false;
        window = ClearWindow(setup, area, targetHalf);
    }
    if (!window)
        return std::nullopt;
    return SourcePosition({left.x, left.y}, setup.targetHalfRect, *window, setup.bandLeft, setup.bandTop);
}

std::optional<tDispute> DisputeOf(const tJoinSetup& join, tPoint placed, const tSingleMap& source, const tSingleMap& left)
{
    const std::optional<tPoint> other = PlacementByLeftNeighbour(source, left, placed, join.options);
    if (!other)
        return std::nullopt;
    const tPoint difference{other->x - placed.x, other->y - placed.y};
    // Largest axis difference: (2, -1) gives 2, which exceeds 1 and makes a dispute.
    const int distance = std::max(std::abs(difference.x), std::abs(difference.y));
    if (distance <= kMostPlacementDifference)
        return std::nullopt;
    // The disputed window is the first join's result window moved by the same difference.
    return tDispute{{join.resultWindow.x + difference.x, join.resultWindow.y + difference.y}, left.name, distance};
}
