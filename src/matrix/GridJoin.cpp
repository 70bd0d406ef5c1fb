/*
 * Works out the geometry of a placemark-grid join: a square band sized from the handed-over grid
 * values, the overlap to expect, and a band placement built on PlaceBand. PrepareGridJoin runs
 * these steps in order and returns false before touching the setup when either map's size is
 * unknown. Only the joins (1,2) and (2,1) take the pattern's share of map (1,1). Later joins read
 * the overlap measured between those placed pairs, so they gain from it only once the first joins
 * are stitched.
 */
#include "matrix/GridJoin.h"

#include "placemarks/GridHandOver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The pattern's share of an extent of map (1,1), truncated, plus the margin. The ratio is used at the
// 32-bit precision the hand-over keeps (29 % is 0.28999999...), so 29 % of 100 pixels truncates to 28.
int32_t ShareOfFirstMap(int32_t extent, const tGridJoinValues& grid)
{
    const double share = std::trunc(static_cast<double>(extent) * static_cast<double>(grid.overlapRatio));
    return static_cast<int32_t>(share) + grid.overlapMargin;
}

} // namespace

tGridJoinValues GridJoinValuesOf(const tGridHandOver& grid)
{
    return {grid.overlapRatio, grid.overlapMargin, grid.bandBase};
}

bool IsFirstGridJoin(int row, int col)
{
    return (row == 1 && col == 2) || (row == 2 && col == 1);
}

tBandExtents GridBandExtents(const tGridJoinValues& grid, bool firstGridJoin)
{
    // With bandBase 25, a first join gets a 50×50 band and every later join a 25×25 one.
    const int32_t side = grid.bandBase * (firstGridJoin ? 2 : 1);
    return {side, side};
}

int32_t GridOverlap(const tMapList& maps, int row, int col, const tGridJoinValues& grid, const tMapExtentOf& extentOf)
{
    const tSingleMap* origin = MatrixMapAt(maps, 1, 1);
    const tMapExtent originExtent = origin ? extentOf(*origin) : tMapExtent{};
    const bool horizontal = row == 1;
    // Row 1 joins run horizontally, so the share is taken of map (1,1)'s width; every other row
    // takes its height. An unknown or missing (1,1) gives a share of the margin alone.
    const int32_t share = ShareOfFirstMap(horizontal ? originExtent.width : originExtent.height, grid);
    if (IsFirstGridJoin(row, col))
        return share;
    // Every later join reuses what the first join of its direction found.
    const tSingleMap* second = horizontal ? MatrixMapAt(maps, 1, 2) : MatrixMapAt(maps, 2, 1);
    int32_t measured = 0;
    return MeasuredOverlap(origin, second, horizontal, extentOf, measured) ? measured : share;
}

tBandPlacement PlaceGridBand(tPoint direction, tBandExtents extents, int32_t gridOverlap, tMapExtent source,
                             tMapExtent target)
{
    const long long twiceAlong = 2LL * extents.along;
    // Example: a first join with A 50 and O 53 (29 % of 100, plus 25) has 2·A = 100 > 53, so the
    // centre lies 53 from the edge. With A 25 and O 80 it lies at 40. PlaceBand still clamps the
    // centre into the near half.
    const int32_t along = twiceAlong > gridOverlap ? gridOverlap : gridOverlap / 2;
    const int32_t across = IsHorizontalJoin(direction) ? source.height / 2 : source.width / 3;
    return PlaceBand(direction, extents, along, across, source, target);
}

bool PrepareGridJoin(tJoinSetup& setup, const tMapList& maps, int row, int col, const tGridJoinValues& grid,
                     const tMapExtentOf& extentOf)
{
    tMapExtent sourceExtent, targetExtent;
    if (!JoinExtents(maps, row, col, extentOf, sourceExtent, targetExtent))
        return false;
    const bool first = IsFirstGridJoin(row, col);
    const tBandExtents extents = GridBandExtents(grid, first);
    const int32_t overlap = GridOverlap(maps, row, col, grid, extentOf);
    SetJoinGeometry(setup, row, targetExtent, PlaceGridBand(JoinDirection(row), extents, overlap, sourceExtent, targetExtent),
                    extents);
    setup.gridStitch = true;
    setup.firstGridJoin = first;
    return true;
}
