#pragma once
// A map below the first row and right of the first column has two placed neighbours, but the stitch
// driver joins it to the one above only. With findOverlap the join to the left neighbour is measured
// as well, around the place the first join gives; when the two placements differ by more than a pixel,
// one of the joins on the way is wrong, and the map's join is put to the user as ambiguous.

#include "matrix/JoinSetup.h"
#include "matrix/SingleMap.h"

#include <optional>

// Placements this many pixels apart (in x or in y) and more disagree.
inline constexpr int kMostPlacementDifference = 1;

// Where the join of `source` to its left neighbour `left` (both with pictures, `left` placed) puts
// `source`, searched around `placed`, in result coordinates; nothing when that join has no clear match
// there (plain fill, say), since only a clear match can contradict the first join.
std::optional<tPoint> PlacementByLeftNeighbour(const tSingleMap& source, const tSingleMap& left, tPoint placed,
                                               const tStitchOptions& options);

// The dispute to put to the user, or nothing when the placements agree or the check cannot decide.
std::optional<tDispute> DisputeOf(const tJoinSetup& join, tPoint placed, const tSingleMap& source, const tSingleMap& left);
