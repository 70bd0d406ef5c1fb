/*
 * Holds the join geometry of the map matrix: which neighbour a map joins to, the halves that are
 * searched, where the band is cut and where its search starts, and how a found window becomes a
 * result position. PrepareMatrixJoin chains JoinExtents, ExpectedOverlap, PlaceMatrixBand and
 * SetJoinGeometry. Expected overlaps are read from the positions of maps already stitched, so the
 * order in which joins are placed decides which measurements exist.
 */
#include "matrix/JoinSetup.h"

#include "platform/Contract.h"

#include <algorithm>
#include <limits>

namespace {

// Results of 64-bit position arithmetic pass through here, so a value past the int32 range
// saturates instead of wrapping.
int32_t ClampToInt32(long long value)
{
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}


bool KnownExtent(tMapExtent extent)
{
    return extent.width > 0 && extent.height > 0;
}

} // namespace

bool MeasuredOverlap(const tSingleMap* earlier, const tSingleMap* later, bool horizontal, const tMapExtentOf& extentOf,
                     int32_t& overlap)
{
    // On false, `overlap` is left as it was.
    if (!earlier || !later || !earlier->stitched || !later->stitched)
        return false;
    const tMapExtent extent = extentOf(*later);
    const long long size = horizontal ? extent.width : extent.height;
    if (size <= 0)
        return false;
    const long long distance = horizontal ? static_cast<long long>(later->x) - earlier->x
                                          : static_cast<long long>(later->y) - earlier->y;
    // Example: a later map 400 wide at x 350, with the earlier one at x 0, gives 400 − 350 = 50. A
    // gap between the two maps gives a negative overlap.
    overlap = ClampToInt32(size - distance);
    return true;
}

// Besides the target-half picture and the result fields, the copy also leaves caption,
// joinPointsNow and dispute at their defaults.
tJoinSetup tJoinSetup::Geometry() const
{
    tJoinSetup copy;
    copy.direction = direction;
    copy.sourceMap = sourceMap;
    copy.targetHalfRect = targetHalfRect;
    copy.bandLeft = bandLeft;
    copy.bandTop = bandTop;
    copy.bandWidth = bandWidth;
    copy.bandHeight = bandHeight;
    copy.startWindow = startWindow;
    copy.algorithm = algorithm;
    copy.rows = rows;
    copy.columns = columns;
    copy.gridStitch = gridStitch;
    copy.firstGridJoin = firstGridJoin;
    copy.sourceName = sourceName;
    copy.targetName = targetName;
    copy.options = options;
    return copy;
}

bool IsHorizontalJoin(tPoint direction)
{
    return direction.x != 0;
}

tPoint JoinDirection(int row)
{
    return row == 1 ? kHorizontalJoin : kVerticalJoin;
}

tRect TargetHalfRect(tPoint direction, tMapExtent target)
{
    // Division truncates, so a width of 201 starts the half at 100 and leaves it 101 wide.
    if (IsHorizontalJoin(direction))
        return {target.width / 2, 0, target.width, target.height};
    return {0, target.height / 2, target.width, target.height};
}

tRect SourceNearHalfRect(tPoint direction, tMapExtent source)
{
    if (IsHorizontalJoin(direction))
        return {0, 0, source.width / 2, source.height};
    return {0, 0, source.width, source.height / 2};
}

void SetBandSize(tJoinSetup& setup, tBandExtents extents)
{
    const bool horizontal = IsHorizontalJoin(setup.direction);
    setup.bandWidth = horizontal ? extents.along : extents.across;
    setup.bandHeight = horizontal ? extents.across : extents.along;
}

tBandPlacement PlaceBand(tPoint direction, tBandExtents extents, int32_t alongOffset, int32_t acrossOffset,
                         tMapExtent source, tMapExtent target)
{
    const int32_t a = extents.along, c = extents.across;
    const bool horizontal = IsHorizontalJoin(direction);
    // The band [g0 - A div 2, g0 - A div 2 + A) along the join must lie in [0, near half].
    const int32_t nearHalf = (horizontal ? source.width : source.height) / 2;
    const int32_t lowest = a / 2;
    const int32_t highest = nearHalf - a + a / 2;
    // Example: a source 300 wide and A 50 give a near half of 150, so g0 stays in [25, 125]. An
    // along offset of 200 becomes 125, and the band covers x 100 to 150. When the near half is
    // narrower than A, the band starts at 0 and reaches past it.
    const int32_t g0 = highest < lowest ? lowest : std::clamp(alongOffset, lowest, highest);

    tBandPlacement placement;
    if (horizontal) {
        placement.bandLeft = g0 - a / 2;
        placement.bandTop = acrossOffset - c / 2;
        // Continuing with a target 400 wide: 200 − 125 − 25 = 50. That window is target x 250,
        // where the band's source x 100 lies. The source therefore starts at target x 150 and
        // overlaps by 250 = 2·g0.
        placement.startWindow = {target.width / 2 - g0 - a / 2, acrossOffset - c / 2};
    } else {
        placement.bandLeft = acrossOffset - c / 2;
        placement.bandTop = g0 - a / 2;
        placement.startWindow = {acrossOffset - c / 2, target.height / 2 - g0 - a / 2};
    }
    return placement;
}

tBandPlacement PlaceMatrixBand(tPoint direction, tBandExtents extents, int32_t expectedOverlap, tMapExtent source,
                               tMapExtent target)
{
    const long long twiceAlong = 2LL * extents.along;
    // With A 50: m 80 keeps the centre at 50; m 100 (not below 2·A) gives 100 / 2 = 50 as well; m
    // 300 gives 150.
    const int32_t along = twiceAlong > expectedOverlap ? extents.along : expectedOverlap / 2;
    const int32_t across = IsHorizontalJoin(direction) ? source.height / 2 : source.width / 2;
    return PlaceBand(direction, extents, along, across, source, target);
}

tMapExtent LoadedExtent(const tSingleMap& map)
{
    if (!map.bitmap)
        return {};
    return {map.bitmap->width(), map.bitmap->height()};
}

int32_t ExpectedOverlap(const tMapList& maps, int row, int col, int32_t horizontalOverlap, int32_t verticalOverlap,
                        const tMapExtentOf& extentOf)
{
    KORVATH_EXPECTS(row >= 1 && col >= 1 && !(row == 1 && col == 1));
    int32_t measured = 0;
    if (row == 1) {
        // This needs two placed maps to the left, so column 2 always takes the setting.
        if (col > 2 && MeasuredOverlap(MatrixMapAt(maps, 1, col - 2), MatrixMapAt(maps, 1, col - 1), true, extentOf, measured))
            return measured;
        return horizontalOverlap;
    }
    if (row == 2) {
        // The vertical overlap found one column to the left.
        if (col > 1 && MeasuredOverlap(MatrixMapAt(maps, 1, col - 1), MatrixMapAt(maps, 2, col - 1), false, extentOf, measured))
            return measured;
        return verticalOverlap;
    }
    // Rows 3 and below measure the two maps directly above in the same column.
    if (MeasuredOverlap(MatrixMapAt(maps, row - 2, col), MatrixMapAt(maps, row - 1, col), false, extentOf, measured))
        return measured;
    return verticalOverlap;
}

const tSingleMap* MatrixMapAt(const tMapList& maps, int row, int col)
{
    const int16_t index = mapIndex(maps, row, col);
    // A negative index from mapIndex means there is no map at that place.
    return index < 0 ? nullptr : &maps.maps[static_cast<size_t>(index)];
}

const tSingleMap* JoinTarget(const tMapList& maps, int row, int col)
{
    if (row == 1)
        return col > 1 ? MatrixMapAt(maps, 1, col - 1) : nullptr;
    return row > 1 ? MatrixMapAt(maps, row - 1, col) : nullptr;
}

bool JoinExtents(const tMapList& maps, int row, int col, const tMapExtentOf& extentOf, tMapExtent& source,
                 tMapExtent& target)
{
    const tSingleMap* sourceMap = MatrixMapAt(maps, row, col);
    const tSingleMap* targetMap = JoinTarget(maps, row, col);
    if (!sourceMap || !targetMap)
        return false;
    source = extentOf(*sourceMap);
    target = extentOf(*targetMap);
    // Both extents are written before the check, so they may be set even when false is returned.
    return KnownExtent(source) && KnownExtent(target);
}

void SetJoinGeometry(tJoinSetup& setup, int row, tMapExtent target, const tBandPlacement& placement, tBandExtents extents)
{
    setup.direction = JoinDirection(row);
    setup.targetHalfRect = TargetHalfRect(setup.direction, target);
    setup.bandLeft = placement.bandLeft;
    setup.bandTop = placement.bandTop;
    setup.startWindow = placement.startWindow;
    SetBandSize(setup, extents);
}

bool PrepareMatrixJoin(tJoinSetup& setup, const tMapList& maps, int row, int col, const tMatrixJoinSettings& settings,
                       const tMapExtentOf& extentOf)
{
    tMapExtent sourceExtent, targetExtent;
    if (!JoinExtents(maps, row, col, extentOf, sourceExtent, targetExtent))
        return false;
    const tBandExtents extents{settings.searchBandAlong, settings.searchBandAcross};
    const int32_t m = ExpectedOverlap(maps, row, col, settings.horizontalOverlap, settings.verticalOverlap, extentOf);
    SetJoinGeometry(setup, row, targetExtent, PlaceMatrixBand(JoinDirection(row), extents, m, sourceExtent, targetExtent),
                    extents);
    // Both grid flags are cleared, so a setup reused after a grid join carries neither of them.
    setup.gridStitch = false;
    setup.firstGridJoin = false;
    return true;
}

tPoint SourcePosition(tPoint targetPosition, tRect targetHalfRect, tPoint window, int32_t bandLeft, int32_t bandTop)
{
    // Target position plus the half's offset plus the window is where the band lies in result
    // coordinates. Subtracting the band's own source offset gives the source map's top-left
    // corner.
    return {ClampToInt32(static_cast<long long>(targetPosition.x) + targetHalfRect.left + window.x - bandLeft),
            ClampToInt32(static_cast<long long>(targetPosition.y) + targetHalfRect.top + window.y - bandTop)};
}

tPoint PlacedSourcePosition(const tJoinSetup& setup, tPoint targetPosition)
{
    // Reads resultWindow, which the driver reads back once the self-search has closed.
    return SourcePosition(targetPosition, setup.targetHalfRect, setup.resultWindow, setup.bandLeft, setup.bandTop);
}
