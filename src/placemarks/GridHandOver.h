#pragma once
// What the grid-pattern stitch hands to the map-matrix window, which passes the join values on to the
// stitch driver and the corners to the viewer of the result.

#include "imaging/LatLon.h"
#include "placemarks/GridPattern.h"

#include <array>
#include <string>

struct tGridHandOver {
    // Folder of the numbered images captured along the grid ("001.jpg", ...).
    std::string imageFolder;
    // The grid pattern file the values come from; cleared when the matrix is made or loaded by other means.
    std::string patternFileName;
    // The pattern's four calibration corners P1..P4, when it holds all of them (calibrated), for the
    // calibration of the result.
    bool calibrated = false;
    std::array<tLatLon, 4> corners{};
    // For the grid joins (see matrix/GridJoin.h).
    float overlapRatio = 0; // the pattern's Overlapping / 100, a 32-bit float on purpose
    int overlapMargin = 25; // pixels
    int bandBase = 25;      // pixels
};

tGridHandOver GridHandOverOf(const tGridPattern& pattern, std::string imageFolder, std::string patternFileName);
