#pragma once
// Where the tiles of a plan go: the eye altitude the globe flies at for every tile, the scale of the
// result against the map view, the result's size, and for each tile the place of its grab in the
// result and the map-view point the camera looks at.
//
// The result is the map view enlarged by `scale`. A tile's grab is drawn with its top-left corner at
// whole result pixels (left, top); the camera looks at the map-view point that puts the grab's pixels
// exactly onto the result's pixel grid there, so neighbouring tiles meet without a sub-pixel step.
// A strip (one row or one column of several tiles) keeps only its tiles' band across the strip.

#include "earth/CapturePlan.h"
#include "imaging/PixelFormat.h"

#include <array>
#include <cstdint>
#include <vector>

struct tTilePlacement {
    int resultX = 0, resultY = 0; // tile centre in the result
    int left = 0, top = 0;        // where the grab's top-left corner goes in the result
    double focusX = 0, focusY = 0; // the map-view point the camera looks at (continuous view pixels)
};

struct tCaptureLayout {
    double eyeAltitude = 0; // metres: the camera range for every tile
    double scale = 1;       // result pixels per map-view pixel
    int resultWidth = 0, resultHeight = 0;
    int originX = 0, originY = 0; // the result's (0, 0) in map-view pixels times scale
    std::vector<tTilePlacement> tiles; // as plan.tiles
};

// The layout for a plan of a map view seen from `mapAltitude`. The tile altitude is flown in whole
// metres, and the scale follows from the altitude actually flown; a 1 x 1 plan takes its one image at
// the map altitude itself. Throws KorvathError when the tiles would have to be taken from below 1 m
// or the result would not fit a 32-bit size.
tCaptureLayout LayoutCapture(const tCapturePlan& plan, double mapAltitude);

// A calibration record of the capture: its number (1..9), the result pixel it describes, and the
// tile (row, column, from 1) in whose grab it is measured.
struct tCalibrationSite {
    int record = 0;
    int pixelX = 0, pixelY = 0;
    int row = 0, col = 0;
};
// The nine records for a result of width x height captured in rows x cols tiles: corners, edge
// middles and centre, each measured in the tile that holds it.
std::array<tCalibrationSite, 9> CalibrationSites(int width, int height, int rows, int cols);

// Refuses a result the map view could not show or the memory at hand could not hold, naming the
// size: more than 1,000,000,000 pixels, or more bytes (in `format`) than `availableBytes`
// (0: unknown, not checked). Throws KorvathError.
void CheckCaptureSize(int width, int height, tPixelFormat format, std::uint64_t availableBytes);
