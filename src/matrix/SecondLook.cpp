/*
 * Widens a self-search band for a second look while keeping the displacements the first search
 * examined. DisplacementsOf turns the area's centre bounds into displacements of the window corner
 * from the band corner. WidenBandForSecondLook intersects the source map's near half with the
 * region that keeps every such displacement inside the target half, then trims it across the join
 * to a comparison budget. It then rewrites setup's band and start window and recomputes the centre
 * bounds from the same displacements.
 */
#include "matrix/SecondLook.h"

#include <algorithm>

namespace {

// The displacements a search examined, window corner minus band corner, both ends included.
struct tDisplacements {
    int32_t minX, maxX, minY, maxY;
};

tDisplacements DisplacementsOf(const tJoinSetup& setup, const tTargetArea& area)
{
    // A window's corner is its centre minus half the band. Example: bandLeft 100 and bandWidth 40
    // (a = 20) with minCentreX 130 give minX = 130 - 20 - 100 = 10.
    const int32_t a = setup.bandWidth / 2, b = setup.bandHeight / 2;
    return {area.minCentreX - a - setup.bandLeft, area.maxCentreX - a - setup.bandLeft,
            area.minCentreY - b - setup.bandTop, area.maxCentreY - b - setup.bandTop};
}

} // namespace

bool SecondLookWanted(const tJoinSetup& setup)
{
    return setup.options.bandOnDetail && setup.options.checkAmbiguity && !setup.gridStitch;
}

std::optional<tTargetArea> WidenBandForSecondLook(tJoinSetup& setup, const tTargetArea& area)
{
    if (!setup.sourceMap || setup.bandWidth <= 0 || setup.bandHeight <= 0)
        return std::nullopt;
    const tDisplacements d = DisplacementsOf(setup, area);
    const tRect near = SourceNearHalfRect(setup.direction, {setup.sourceMap->width(), setup.sourceMap->height()});
    // Band pixel x lands on target-half pixel x + dx for every dx of the range: x + minX >= 0 and
    // x + maxX < the target half's width, and so on.
    tRect wide{std::max(near.left, -d.minX), std::max(near.top, -d.minY),
               std::min(near.right, setup.targetHalfRect.width() - d.maxX),
               std::min(near.bottom, setup.targetHalfRect.height() - d.maxY)};
    // On large maps, cut back across the join around the band it grew from.
    const bool horizontal = IsHorizontalJoin(setup.direction);
    // along is the extent along the join. low and high are the edges across it, bound by reference
    // so that the cut edits wide itself.
    const int64_t along = horizontal ? wide.width() : wide.height();
    int& low = horizontal ? wide.top : wide.left;
    int& high = horizontal ? wide.bottom : wide.right;
    // The budget divided by the positions and by the length along gives the most rows or columns
    // across. Example: 1,000 positions and 2,000 pixels along allow 1e9 / 1000 / 2000 = 500. These
    // are centred on the old band and clamped to stay within low..high. The extent is at least 1.
    if (area.positionCount > 0 && along > 0 && high - low > kSecondLookComparisons / area.positionCount / along) {
        const int extent = static_cast<int>(std::max<int64_t>(kSecondLookComparisons / area.positionCount / along, 1));
        const int centre = horizontal ? setup.bandTop + setup.bandHeight / 2 : setup.bandLeft + setup.bandWidth / 2;
        low = std::clamp(centre - extent / 2, low, high - extent);
        high = low + extent;
    }
    // A rectangle that is empty, or no larger in pixels than the current band, is no gain, and
    // setup is left untouched.
    if (wide.width() <= 0 || wide.height() <= 0
        || int64_t{wide.width()} * wide.height() <= int64_t{setup.bandWidth} * setup.bandHeight)
        return std::nullopt;

    // The start window moves by as much as the band's corner, so the expected displacement stays
    // the same.
    const tPoint move{wide.left - setup.bandLeft, wide.top - setup.bandTop};
    setup.bandLeft = wide.left;
    setup.bandTop = wide.top;
    setup.bandWidth = wide.width();
    setup.bandHeight = wide.height();
    setup.startWindow = {setup.startWindow.x + move.x, setup.startWindow.y + move.y};

    // The centres are rebuilt from the kept displacements with the new half sizes, which inverts
    // DisplacementsOf.
    const int32_t a = setup.bandWidth / 2, b = setup.bandHeight / 2;
    tTargetArea widened = area;
    widened.minCentreX = d.minX + setup.bandLeft + a;
    widened.maxCentreX = d.maxX + setup.bandLeft + a;
    widened.minCentreY = d.minY + setup.bandTop + b;
    widened.maxCentreY = d.maxY + setup.bandTop + b;
    widened.rect = {widened.minCentreX - a, widened.minCentreY - b, widened.maxCentreX + setup.bandWidth - a,
                    widened.maxCentreY + setup.bandHeight - b};
    return widened;
}
