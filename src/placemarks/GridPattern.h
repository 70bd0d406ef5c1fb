#pragma once
// Reading a grid pattern file for the grid stitch: its size and overlap, and the four corner
// coordinates of its calibration placemarks when all of them are there.

#include "imaging/LatLon.h"

#include <array>
#include <optional>
#include <string>

class IniFile;

struct tGridPattern {
    bool isGridFile = false; // the file has a section "grid"
    int rows = 0; // 1..999 each, as in the matrix window
    int cols = 0;
    int overlap = 0; // percent
    bool calibrated = false;
    std::array<tLatLon, 4> corners{}; // P1..P4: north-west, north-east, south-west, south-east
    int images() const { return rows * cols; }
};

// Throws KorvathError naming the file and the key when NumRows or NumCols of a grid file is missing,
// no number or outside 1..999.
tGridPattern ReadGridPattern(const IniFile& file);

constexpr int kMaxGridSide = 999;

// The first image of a grid of `count` that is missing from `folder`.
std::optional<std::string> FirstMissingGridImage(const std::string& folder, int count);
