#pragma once
// The tile plan of a capture: how rows x columns of images cut the map view (the view as it was when
// Map was pressed), where each tile's centre lies in that view, and the eye altitude from which one
// whole globe view shows exactly one tile. All pixel figures are map-view pixels.

#include <cstdint>
#include <vector>

// One image of the plan.
struct tCaptureTile {
    int viewX = 0, viewY = 0; // tile centre in the map view
    double lat = -200;        // degrees; measured in the map view before the scan (-200/-100: not yet)
    double lon = -100;
    int resultX = 0, resultY = 0; // tile centre in the result map, set by the scan
};

struct tCapturePlan {
    int rows = 0, cols = 0;
    int viewWidth = 0, viewHeight = 0; // the map view
    int overlap = 0;                   // percent of a tile shared with its neighbour
    int tileWidthPx = 0, tileHeightPx = 0;
    int tileStepX = 0, tileStepY = 0; // centre distance of neighbouring tiles
    double tileAltitude = 0;          // metres, before truncation
    std::vector<tCaptureTile> tiles;  // row-major
};

constexpr int kMaxPlanCount = 999;

// The plan for `rows` x `cols` images of a map view of viewWidth x viewHeight pixels seen from
// `mapAltitude` metres. The tile altitude is the map altitude scaled by the tile's share of the view
// in the direction that decides: the larger share, so that the tiles cover the view both ways; for a
// single row (or column) of several tiles the share along the strip, so that the strip keeps its
// tiles' resolution. Throws KorvathError for counts outside 1..999, an overlap outside 0..90 percent,
// a view of no pixels or too few for a pixel per tile, or a map altitude that is not positive.
tCapturePlan PlanTiles(int viewWidth, int viewHeight, int rows, int cols, int overlapPercent, double mapAltitude);

// The result size the planning page announces for a plan: the view repeated cols (rows) times with
// the overlap taken off between neighbours (integer arithmetic, as the page shows it).
struct tPlannedSize {
    std::int64_t width = 0, height = 0;
    std::int64_t pixels() const { return width * height; }
};
tPlannedSize PlannedResultSize(int viewWidth, int viewHeight, int rows, int cols, int overlapPercent);

// Whether a plan of that many pixels needs the user's confirmation: above the critical size
// (millions of pixels) unless the user already accepted one plan above it.
bool NeedsCriticalConfirmation(std::int64_t pixels, int criticalMillions, bool alreadyConfirmed);
