#pragma once
// The square-pixel correction of a captured map: stretches or squeezes the map vertically so that a
// pixel covers as much ground across as down, and moves the calibration points of the lower rows
// with it.

#include "viewer/CalibrationPoints.h"

#include <optional>

class Bitmap;

enum class tSquareOutcome {
    Unchanged,  // the pixels are square within 0.00001
    Squared,    // the map has its new height; points 3, 4, 6 and 7, 8, 9 moved
    Degenerate, // a point not set, or two points of a pair without ground distance: nothing changed
    TooLarge,   // the new height would pass the map limit: nothing changed
};

// Compares the ground distance per pixel down and across along nine pairings of the points and
// corrects by the ratio that differs most from 1 (the earlier on a tie): the map becomes
// W x Trunc(H x ratio) (area-averaged), points 3, 4 and 6 get that height as pixelY, points 7, 8, 9
// half of it. All nine points must be set.
tSquareOutcome SquarePixels(Bitmap& map, tCalibPointSet& set);

// The ratio SquarePixels corrects by for a map of width x height: (ground per pixel down) / (ground
// per pixel across) of the pairing furthest from 1. No value when the points are degenerate.
std::optional<double> PixelAspectRatio(const tCalibPointSet& set, int width, int height);
// The correction by a known ratio: Unchanged within 0.99999..1.00001.
tSquareOutcome SquarePixelsByRatio(Bitmap& map, tCalibPointSet& set, double ratio);
