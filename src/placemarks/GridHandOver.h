#pragma once
// What the grid-pattern stitch hands to the map-matrix window, the stitch driver and the viewer.

#include "imaging/LatLon.h"

#include <array>
#include <string>

// Folder of the numbered images captured along a placemark grid ("001.jpg", ...).
extern std::string gridImageFolder;
// The grid pattern file loaded last; cleared when a matrix is made or loaded by other means.
extern std::string gridPatternFileName;

// The pattern's four calibration corners P1..P4, when it holds all of them (gridCalibrated), for the
// calibration of the result.
extern bool gridCalibrated;
extern std::array<tLatLon, 4> gridCorners;

// Set by the grid-pattern stitch for the grid joins of the stitch driver (see matrix/GridJoin.h).
extern float gridOverlapRatio;  // the pattern's Overlapping / 100, a 32-bit float on purpose
extern int gridOverlapMargin;   // pixels
extern int gridBandBase;        // pixels
