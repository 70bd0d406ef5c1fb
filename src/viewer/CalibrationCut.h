#pragma once
// Keeping a calibration true when its map is cut: the nine points move to the cut map's corners,
// edge middles and centre, with the coordinates the old corners give those places.

#include "imaging/PointRect.h"
#include "viewer/CalibrationPoints.h"

// Recomputes the points of `set` for the cut from p1 (upper left) to p2 (lower right), both in pixels of the map
// before the cut. The coordinates of a place are interpolated bilinearly between the four corner
// points 1 to 4 (point 1's pixel the origin, point 2 giving the width, point 3 the height);
// each new point gets the pixel (x - p1.x, y - p1.y) in the cut map, its status unchanged. False, and
// nothing changed, when the corners cannot describe the map: a corner not set, or point 2 in point
// 1's column or point 3 in its row.
bool RecomputeForCut(tCalibPointSet& set, tPoint p1, tPoint p2);
