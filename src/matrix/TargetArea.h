#pragma once
// The target area: the part of the target half in which the self-search moves the window. It is
// centred on the start window, k/2 band extents larger each way than the band, and held inside the
// target half by shifting, never by cutting.

#include "matrix/JoinSetup.h"

#include <cstdint>

// How far the window centre may move from the start: (a · kx) div 2 pixels sideways and (b · ky) div 2
// up and down, a and b being half the band's width and height.
struct tAreaFactors {
    int kx = 2;
    int ky = 2;
};

// Map-matrix joins: kx = ky = the overlap setting. Grid joins search along the join only, four times
// as far for the first join of each direction.
tAreaFactors TargetAreaFactors(tPoint direction, int overlapSetting, bool gridStitch, bool firstGridJoin);

struct tTargetArea {
    // Target-half coordinates. When the area is wider (taller) than the target half it overhangs on
    // the right (bottom): the search treats pixels outside the target half as misses.
    tRect rect;
    // Admissible window centres, both ends included; min <= max always holds.
    int32_t minCentreX = 0;
    int32_t maxCentreX = 0;
    int32_t minCentreY = 0;
    int32_t maxCentreY = 0;
    // Window positions in the area: 100 % of the self-search's progress.
    int64_t positionCount = 0;

    // The centre the band editor receives.
    tPoint centre() const;
};

// Builds the area around startWindow for a band of bandWidth x bandHeight in a target half of the
// given size, then moves startWindow to the middle of the centre range.
tTargetArea ComputeTargetArea(tPoint& startWindow, int32_t bandWidth, int32_t bandHeight, tAreaFactors factors,
                              tMapExtent targetHalf);
// The same for a join set-up: its band size, target half and start window.
tTargetArea ComputeTargetArea(tJoinSetup& setup, int overlapSetting);
