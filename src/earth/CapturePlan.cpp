/*
 * Checks the counts, overlap, view and altitude, then cuts the map view into rows x cols
 * overlapping tiles. It works out each tile's pixel size, the step between neighbouring centres,
 * every centre in the view, and the tile altitude, which is the map altitude times the tile's
 * share of the view. PlannedResultSize works from the whole view with integer arithmetic and
 * checks only the counts.
 */
#include "earth/CapturePlan.h"

#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void CheckCounts(int rows, int cols)
{
    if (rows < 1 || rows > kMaxPlanCount || cols < 1 || cols > kMaxPlanCount)
        throw KorvathError("Rows and columns must lie between 1 and 999 (asked for %d x %d)",
                           {std::to_string(rows), std::to_string(cols)});
}

// Pixels of one tile when `count` tiles overlapping by `ov` percent span `viewPixels`.
int TileSpan(int viewPixels, int count, int ov)
{
    // n tiles overlapping by ov percent span n - (n - 1) * ov / 100 tile widths, so the view
    // divided by that is one tile. For 1000 pixels, 3 tiles and 10 % that is 1000 / 2.8 = 357.14,
    // truncated to 357. With ov at most 90 the divisor stays positive.
    return static_cast<int>(std::trunc(viewPixels / (count - (count - 1) * ov / 100.0)));
}

} // namespace

tCapturePlan PlanTiles(int viewWidth, int viewHeight, int rows, int cols, int overlapPercent, double mapAltitude)
{
    CheckCounts(rows, cols);
    if (overlapPercent < 0 || overlapPercent > 90)
        throw KorvathError("The overlap of the images must lie between 0 and 90 percent (it is %d)",
                           {std::to_string(overlapPercent)});
    if (viewWidth < 1 || viewHeight < 1)
        throw KorvathError("The globe view has no pixels");
    if (!(mapAltitude > 0) || !std::isfinite(mapAltitude))
        throw KorvathError("The eye altitude must be greater than 0");

    tCapturePlan plan;
    plan.rows = rows;
    plan.cols = cols;
    plan.viewWidth = viewWidth;
    plan.viewHeight = viewHeight;
    plan.overlap = overlapPercent;
    plan.tileWidthPx = TileSpan(viewWidth, cols, overlapPercent);
    // The step leaves the overlap shared: 90 % of 357 is 321.3, so 321, and the centres fall at
    // 178, 499 and 820.
    plan.tileStepX = static_cast<int>(std::trunc((100 - overlapPercent) * plan.tileWidthPx / 100.0));
    plan.tileHeightPx = TileSpan(viewHeight, rows, overlapPercent);
    plan.tileStepY = static_cast<int>(std::trunc((100 - overlapPercent) * plan.tileHeightPx / 100.0));
    // Too many tiles for the view truncate the span to 0, e.g. a 500-pixel view in 999 columns at
    // no overlap.
    if (plan.tileWidthPx < 1 || plan.tileHeightPx < 1)
        throw KorvathError("A view of %s pixels cannot be cut into %s images",
                           {std::to_string(viewWidth) + " x " + std::to_string(viewHeight), std::to_string(rows) + " x " + std::to_string(cols)});

    const double widthShare = static_cast<double>(plan.tileWidthPx) / viewWidth;
    const double heightShare = static_cast<double>(plan.tileHeightPx) / viewHeight;
    double share = std::max(widthShare, heightShare);
    // A strip: the larger share would be the whole view across the strip, one picture of the map
    // altitude; the strip's own direction keeps the resolution its tiles promise.
    if (rows == 1 && cols > 1)
        share = widthShare;
    else if (cols == 1 && rows > 1)
        share = heightShare;
    plan.tileAltitude = share * mapAltitude;

    plan.tiles.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            tCaptureTile tile;
            tile.viewX = plan.tileWidthPx / 2 + (c - 1) * plan.tileStepX;
            tile.viewY = plan.tileHeightPx / 2 + (r - 1) * plan.tileStepY;
            plan.tiles.push_back(tile);
        }
    return plan;
}

tPlannedSize PlannedResultSize(int viewWidth, int viewHeight, int rows, int cols, int overlapPercent)
{
    CheckCounts(rows, cols);
    tPlannedSize size;
    // Widened to 64 bits before multiplying. For 1000 pixels, 3 columns and 10 %: 1000 * 2 * 90 /
    // 100 + 1000 = 2800.
    size.width = std::int64_t{viewWidth} * (cols - 1) * (100 - overlapPercent) / 100 + viewWidth;
    size.height = std::int64_t{viewHeight} * (rows - 1) * (100 - overlapPercent) / 100 + viewHeight;
    return size;
}

bool NeedsCriticalConfirmation(std::int64_t pixels, int criticalMillions, bool alreadyConfirmed)
{
    // Only a count strictly above the limit needs confirmation; an equal count passes.
    return !alreadyConfirmed && std::int64_t{criticalMillions} * 1'000'000 < pixels;
}
