#pragma once
// The placemark grid: from two placemarks at opposite corners of one globe view (the root image) a
// grid of images around it, extended by whole images each way with an overlap; written as a grid KML
// file (one placemark per image, and four calibration placemarks) and a grid pattern file that the
// grid stitch reads.

#include "imaging/LatLon.h"
#include "placemarks/KmlReader.h"

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// The root image from the first two placemarks: its edges and its ground size in metres.
struct tRootImage {
    double latTop = 0.0, latBottom = 0.0, lonLeft = 0.0, lonRight = 0.0;
    int32_t widthM = 0, heightM = 0;
};
tRootImage RootImageOf(const tGEPlacemark& first, const tGEPlacemark& second);

// How far the grid reaches beyond the root image, in whole images, and how much neighbours overlap.
struct tGridReach {
    int topRows = 1, leftCols = 1, rightCols = 1, bottomRows = 1; // 0..10 each
    int overlap = 10; // percent, 10..25
    int rows() const { return topRows + bottomRows + 1; }
    int cols() const { return leftCols + rightCols + 1; }
};

// Image centres: image (r, c), r from -topRows to bottomRows, c from -leftCols to rightCols, lies at
// (rootLat - r * deltaLat, rootLon + c * deltaLon).
struct tGridGeometry {
    double rootLat = 0.0, rootLon = 0.0, deltaLat = 0.0, deltaLon = 0.0;
};
tGridGeometry GridGeometryOf(const tRootImage& root, int overlap);

// The grid's ground size in metres: (cols - 1) images less their overlap, and one whole image.
int32_t GridSpan(int32_t imageM, int count, int overlap);

// The four calibration placemarks P1..P4 at the grid's outer corners (north-west, north-east,
// south-west, south-east).
std::vector<tGEPlacemark> CalibrationPlacemarks(const tGridGeometry& grid, const tGridReach& reach);

// The grid KML file: the loaded file's text with the document's first name replaced by `gridFileName`,
// and the first placemark and everything after it up to the end tag of the folder, document or kml
// element around it replaced by one placemark per image (named 1..N, zero-padded to the digits of N,
// north-west first, row by row) and the calibration placemarks when given. Everything else keeps its
// bytes; the new lines take the file's line ending. Cuts at tags that begin their line take the
// whole line, so a file with one tag a line stays one tag a line.
std::string GridKmlText(std::string_view loaded, const tKmlLayout& layout, const std::string& gridFileName,
                        const tGridGeometry& grid, const tGridReach& reach, int32_t eyeRange,
                        const std::vector<tGEPlacemark>& calibration);

// The grid pattern file's keys, written into `pattern` (other keys stay as they were).
void WriteGridPattern(IniFile& pattern, const tGridGeometry& grid, const tGridReach& reach,
                      const std::vector<tGEPlacemark>& calibration);

// The loaded placemark file's name (without folder) up to its first ".": "alps.corners.kml" -> "alps".
std::string GridBaseName(const std::string& loadedName);
// The grid pattern file: base.pgp in the placemarks folder; with that setting blank, beside the grid
// KML file the user saved.
std::string GridPatternPath(const std::string& placemarksFolder, const std::string& base, const std::string& savedKml);

// Degrees as the KML file writes them: fixed point, 7 decimals, a point as separator.
std::string KmlDegrees(double degrees);
// Reals as the pattern file writes them: shortest general form, up to 15 significant digits.
std::string PatternReal(double value);
