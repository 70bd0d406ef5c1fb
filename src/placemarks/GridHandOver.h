#pragma once
// What the grid-pattern stitch hands to the map-matrix window, the stitch driver and the viewer.

#include <string>

// Folder of the numbered images captured along a placemark grid ("001.jpg", ...).
extern std::string gridImageFolder;
// The grid pattern file loaded last; cleared when a matrix is made or loaded by other means.
extern std::string gridPatternFileName;

// Set by the grid-pattern stitch for the grid joins of the stitch driver (see matrix/GridJoin.h).
extern float gridOverlapRatio;  // the pattern's Overlapping / 100, a 32-bit float on purpose
extern int gridOverlapMargin;   // pixels
extern int gridBandBase;        // pixels
