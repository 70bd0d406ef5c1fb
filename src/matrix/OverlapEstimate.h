#pragma once
// Where the source map lies against the target map when the expected overlap is wrong: estimated
// from the two pictures over every plausible displacement, overlaps from 2 % to 75 % of the maps'
// extent along the join and up to 15 % of their extent across it. The estimate is coarse (a few
// pixels); the self-search decides and refines the join from there.
//
// It compares reduced grey copies (a pyramid level of 128 pixels and more along the longer side) by
// their zero-mean normalised cross-correlation at every displacement, then refines the strongest peaks
// one level finer. A picture pair without structure in its overlap (plain fill) scores nothing.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/JoinSetup.h"

#include <cstdint>
#include <vector>

inline constexpr int kLeastOverlapPercent = 2;
inline constexpr int kMostOverlapPercent = 75;
inline constexpr int kMostAcrossPercent = 15;

// A displacement: source pixel (x, y) lies on target-half pixel (x + offset.x, y + offset.y).
struct tDisplacementEstimate {
    tPoint offset;
    double score = 0; // normalised cross-correlation, -1..1
};

// The strongest displacements of `source` against `targetHalf` (the target map's half that faces the
// source map, as tJoinSetup holds it), best first, at most `count` of them, each at least a few pixels
// from the others. Empty when the pictures have no structure to compare or are too small.
std::vector<tDisplacementEstimate> EstimateDisplacements(const Bitmap& source, const Bitmap& targetHalf,
                                                         tPoint direction, tMapExtent target, int count = 3);
