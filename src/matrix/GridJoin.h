#pragma once
// Join geometry for images captured along a placemark grid. The images of a grid overlap by a known
// share, so the first horizontal and the first vertical join search widely with a doubled square
// band, and every later join reuses the overlap found by those first joins and searches narrowly.

#include "matrix/JoinSetup.h"

#include <cstdint>

struct tGridHandOver;

// The grid pattern's values for the joins.
struct tGridJoinValues {
    float overlapRatio = 0;    // the pattern's Overlapping / 100, kept as a 32-bit float
    int32_t overlapMargin = 25; // pixels added to the share for the first joins
    int32_t bandBase = 25;      // pixels; the band is square, doubled for the first joins
};

// The join values of what the grid-pattern stitch handed over.
tGridJoinValues GridJoinValuesOf(const tGridHandOver& grid);

// (1,2) and (2,1): the first join of each direction.
bool IsFirstGridJoin(int row, int col);

// A = C = bandBase, doubled for a first join.
tBandExtents GridBandExtents(const tGridJoinValues& grid, bool firstGridJoin);

// The overlap O of the join of map (row, col), in pixels. The first join of each direction takes the
// pattern's share of map (1,1) (truncated) plus the margin; every later join of row 1 the overlap
// found between (1,1) and (1,2), every later join of the other rows the one found between (1,1) and
// (2,1). Until that pair is placed (or while a size is unknown) the share plus margin stands in.
int32_t GridOverlap(const tMapList& maps, int row, int col, const tGridJoinValues& grid,
                    const tMapExtentOf& extentOf = LoadedExtent);

// Grid rule: along the join the band's centre lies O from the edge while 2·A exceeds O, otherwise
// O div 2; across a horizontal join it is centred, across a vertical join it lies at a third of the
// source map's width.
tBandPlacement PlaceGridBand(tPoint direction, tBandExtents extents, int32_t gridOverlap, tMapExtent source,
                             tMapExtent target);

// As PrepareMatrixJoin, by the grid rules; also sets gridStitch and firstGridJoin.
bool PrepareGridJoin(tJoinSetup& setup, const tMapList& maps, int row, int col, const tGridJoinValues& grid,
                     const tMapExtentOf& extentOf = LoadedExtent);
