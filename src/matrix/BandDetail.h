#pragma once
// A search band on plain fill (a country colour, open water, a white margin) matches every window of
// the target area equally well, and the join it gives is as good as a guess. The band at its usual
// place is therefore tested for two-dimensional structure and, when it has too little, slid along
// the source map's edge that faces the target map to the place with the most structure. The start
// window moves with it, so the source map is still expected where it was before.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/Correlation.h"
#include "matrix/JoinSetup.h"

#include <cstdint>

// A band's structure, per thousand of its pixels: the lesser of the counts of horizontally and of
// vertically neighbouring pixel pairs that `match` tells apart. A band on plain fill scores 0, and
// so does one crossed by straight lines of a single direction, which fix the join across the lines
// but not along them. `rect` lies inside the 8-bit halftone picture.
int32_t BandStructure(const Bitmap& halftone, tRect rect, const tMatchTable& match);

// Below this structure the band is moved: fewer than 3 % of its neighbouring pixels differ in one
// direction. On 334 joins of rendered JPEG maps (bench/korvath_join_probe) a band at its usual place
// found 12 of 197 joins below 5 and 135 of 137 from 5 up; moving every band under 30 instead of 5
// changed nothing measurable (303 joins exact either way, 304 when every band moves), and leaves the
// band where the user expects it whenever it has detail enough.
inline constexpr int32_t kPlainBandStructure = 30;

// When no place of the edge gives a band of its size structure enough, the band grows in this many
// steps up to kMostGrownBand pixels along the edge and as far into the expected overlap as it safely
// fits (kMostGrownBand at most), as little as finds detail. On 334 joins of rendered JPEG maps
// (bench/join_accuracy.sh) growing took the exact joins from 303 to 308 and left none wrong unreported.
inline constexpr int32_t kMostGrownBand = 250;
inline constexpr int kGrowthSteps = 4;

struct tBandSlide {
    int32_t shift = 0; // pixels, across the join (down or right for positive values): the first line's move
    int32_t structureBefore = 0; // per thousand
    int32_t structureAfter = 0; // per thousand of the band as it ends up; a grown band's strong changes only
    int32_t grownAlong = 0; // pixels the band grew by, along the join and across it
    int32_t grownAcross = 0;
};

// Moves setup's band (bandTop for a horizontal join, bandLeft for a vertical one) and its start
// window by the same amount when the band's structure is below `threshold`, to the place with the
// most structure; the band keeps its distance from the facing edge and stays inside the source map.
// When even that place is below `threshold`, the band grows (see kMostGrownBand) around its centre
// and setup's band size changes with it; it stays as it is when no grown band finds detail either.
// The start window stays far enough inside the target half for the target area (built with the
// overlap setting) to reach as far across the join on both sides as it does from the usual place.
// Nothing moves when no place has more structure. Needs setup.sourceMap and setup.targetHalfRect.
tBandSlide SlideBandOntoDetail(
    tJoinSetup& setup, const tMatchTable& match, int overlapSetting, int32_t threshold = kPlainBandStructure);
