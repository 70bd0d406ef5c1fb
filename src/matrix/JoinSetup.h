#pragma once
// One join of the map matrix. The map being placed (the source map) is joined to a neighbour that is
// already placed (the target map): in row 1 to its left neighbour, in every other row to the map
// above it. A small search band cut from the source map near the edge facing the target map is looked
// for in the half of the target map that faces the source map (the target half).
//
// Coordinates, all in image pixels:
//   result       map (1,1)'s top-left corner is (0,0); tSingleMap::x and y, may be negative;
//   source       the source map's own pixels;
//   target half  (0,0) is the top-left corner of targetHalfRect in the target map.
// A window is a band-sized rectangle of the target half, given by its top-left corner.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/SingleMap.h"
#include "matrix/StitchOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr tPoint kHorizontalJoin{-1, 0}; // the target map lies left of the source map
inline constexpr tPoint kVerticalJoin{0, -1};   // the target map lies above it

struct tMapExtent {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const tMapExtent&, const tMapExtent&) = default;
};

// The map's other placed neighbour puts it elsewhere than this join did (CrossCheck.h).
struct tDispute {
    tPoint window;             // where the band lies, in this join's target half, by the neighbour's join
    std::string neighbourName; // that neighbour
    int32_t distance = 0;      // pixels between the two placements (the larger of x and y)
};

// What the stitch driver hands to the self-search for one join, and what it reads back.
struct tJoinSetup {
    tPoint direction = kHorizontalJoin;
    const Bitmap* sourceMap = nullptr;  // the source map's whole image; its tSingleMap owns it
    tRect targetHalfRect;               // in the target map's pixels
    std::unique_ptr<Bitmap> targetHalf; // the target map's pixels inside targetHalfRect
    int32_t bandLeft = 0;               // source coordinates
    int32_t bandTop = 0;
    int32_t bandWidth = 0; // W and H; the band editor changes them
    int32_t bandHeight = 0;
    tPoint startWindow; // target-half coordinates
    tJoinAlgorithm algorithm = tJoinAlgorithm::None; // of the run
    int16_t rows = 0;      // matrix size, for the matrix overview of the self-search
    int16_t columns = 0;
    bool joinPointsNow = false;
    bool gridStitch = false;    // images of a placemark grid are joined by the grid rules
    bool firstGridJoin = false; // the first horizontal or the first vertical join of such a grid
    std::string caption;
    std::string sourceName; // the two maps' names, for messages about the join
    std::string targetName;
    tStitchOptions options; // what the join's search and windows run with
    // Set when the join is put again because another neighbour disagrees: the join is then ambiguous
    // between its result window and the dispute's window.
    std::optional<tDispute> dispute;

    // Read back by the driver after the self-search has closed.
    bool accepted = false;
    tPoint resultWindow; // target-half coordinates
    uint8_t resultCorrelation = 0;

    // A copy without the target-half picture and without the result: to try another band.
    tJoinSetup Geometry() const;
};

bool IsHorizontalJoin(tPoint direction);
// Row 1 joins to the left neighbour, every other row to the map above.
tPoint JoinDirection(int row);

// Horizontal join: the right half (We div 2, 0, We, He); vertical join: the lower half.
tRect TargetHalfRect(tPoint direction, tMapExtent target);
// The source map's half that faces the target map: the left half or the upper half. The band editor,
// the manual move and the preview show this part of the source map.
tRect SourceNearHalfRect(tPoint direction, tMapExtent source);

// The band's extent along the join (A) and across it (C).
struct tBandExtents {
    int32_t along = 0;
    int32_t across = 0;
};
// W and H: a horizontal join has W = along, H = across; a vertical one the other way round.
void SetBandSize(tJoinSetup& setup, tBandExtents extents);

// Where the band lies in the source map and where the search starts in the target half.
struct tBandPlacement {
    int32_t bandLeft = 0; // source coordinates
    int32_t bandTop = 0;
    tPoint startWindow; // target-half coordinates
    friend bool operator==(const tBandPlacement&, const tBandPlacement&) = default;
};

// The band's centre lies alongOffset pixels from the source edge facing the target map and
// acrossOffset pixels from the edge across it (from the top for a horizontal join, from the left for
// a vertical one). The start window places the source map so that it overlaps the target map by twice
// the along offset, with the band's centre in the middle of that overlap. The along offset is held so
// that the band stays inside the source map's near half: an expected overlap larger than the maps
// would otherwise cut a band out of nothing (or out of the far half, which no tool shows).
tBandPlacement PlaceBand(tPoint direction, tBandExtents extents, int32_t alongOffset, int32_t acrossOffset,
                         tMapExtent source, tMapExtent target);

// Map-matrix rule: the band sits flush at A from the edge while the expected overlap m is below 2·A,
// otherwise in the middle of the expected overlap; across the join it is centred.
tBandPlacement PlaceMatrixBand(tPoint direction, tBandExtents extents, int32_t expectedOverlap, tMapExtent source,
                               tMapExtent target);

// The size of a map whose bitmap may have been released meanwhile (the driver frees pictures between
// joins when it loads them late). A zero size means "unknown".
using tMapExtentOf = std::function<tMapExtent(const tSingleMap&)>;
// The loaded bitmap's size, or zero without a bitmap.
tMapExtent LoadedExtent(const tSingleMap& map);

// The expected overlap m of the join of map (row, col) in pixels: the settings for the first join of
// each direction, afterwards the overlap found for the neighbouring pair that was joined last in the
// same direction. A pair that is not placed yet (a map skipped for want of a picture, say), or whose
// size is unknown, falls back to the setting.
int32_t ExpectedOverlap(const tMapList& maps, int row, int col, int32_t horizontalOverlap, int32_t verticalOverlap,
                        const tMapExtentOf& extentOf = LoadedExtent);

// The overlap found between a placed pair: the later map's extent less the distance between the two
// positions, both along the join. False when either map is not placed or the extent is unknown.
bool MeasuredOverlap(const tSingleMap* earlier, const tSingleMap* later, bool horizontal, const tMapExtentOf& extentOf,
                     int32_t& overlap);

// The sizes of map (row, col) and of the map it is joined to. False for map (1,1), a position outside
// the matrix, or a size that is not known.
bool JoinExtents(const tMapList& maps, int row, int col, const tMapExtentOf& extentOf, tMapExtent& source,
                 tMapExtent& target);
// Sets direction, target half, band position and size and start window of the join of a map in `row`.
void SetJoinGeometry(tJoinSetup& setup, int row, tMapExtent target, const tBandPlacement& placement, tBandExtents extents);

// The driver's settings for a map-matrix join.
struct tMatrixJoinSettings {
    int32_t searchBandAlong = 50;
    int32_t searchBandAcross = 50;
    int32_t horizontalOverlap = 100;
    int32_t verticalOverlap = 100;
};

// Fills direction, targetHalfRect, the band (position and size) and the start window of the join of
// map (row, col) to its neighbour; the images, the algorithm and the caption are the caller's. False,
// with the setup untouched, for map (1,1), a position outside the matrix, or a source or target map
// of unknown size.
bool PrepareMatrixJoin(tJoinSetup& setup, const tMapList& maps, int row, int col, const tMatrixJoinSettings& settings,
                       const tMapExtentOf& extentOf = LoadedExtent);

// The source map's result position once the band was found at `window` (target-half coordinates) of a
// target map lying at `targetPosition`.
tPoint SourcePosition(tPoint targetPosition, tRect targetHalfRect, tPoint window, int32_t bandLeft, int32_t bandTop);
// The same for the accepted join: setup.resultWindow.
tPoint PlacedSourcePosition(const tJoinSetup& setup, tPoint targetPosition);

// The map at (row, col); nullptr outside the matrix.
const tSingleMap* MatrixMapAt(const tMapList& maps, int row, int col);
// The map that map (row, col) is joined to: (1, col - 1) in row 1, (row - 1, col) otherwise; nullptr
// for map (1,1) or a position outside the matrix.
const tSingleMap* JoinTarget(const tMapList& maps, int row, int col);
