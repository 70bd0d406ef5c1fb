#pragma once
// Where a georeferenced image lies on the Earth: its pixel grid in geographic (degrees) or Web
// Mercator (metres) coordinates, north up. Read from a world file (with its .prj when there is one)
// or from GeoTIFF tags (see GeoTiffTags.h).

#include "earth/WebMercator.h"

#include <optional>
#include <string>

enum class tGeoCoordinates { Geographic, WebMercator };

struct tGeoreference {
    tGeoCoordinates coordinates = tGeoCoordinates::Geographic;
    // The outer corner of pixel (0, 0), and the step from one pixel to the next: x grows by
    // pixelWidth per column, y falls by pixelHeight per row (both negative for a mirrored image).
    double originX = 0, originY = 0;
    double pixelWidth = 1, pixelHeight = 1;
};

// The image position (continuous pixel coordinates, (0, 0) the top-left corner) of a Mercator point.
// Column = columnOffset + columnPerU * u; the row needs the latitude for geographic images.
struct tImageMapping {
    double columnOffset = 0, columnPerU = 0;
    double Column(double u) const { return columnOffset + columnPerU * u; }
    double Row(double v) const;
    tGeoreference georeference;
};
tImageMapping ImageMappingOf(const tGeoreference& georeference);

// The world file beside an image: its name with the extension's first and last letter and "w" (.tfw,
// .jgw, .pgw, .bpw), the whole extension and "w" (.tifw, .jpgw, .pngw), or .wld; the case of the
// name on disk does not matter. None when there is none.
std::optional<std::string> FindWorldFile(const std::string& imagePath);

// Reads a world file (six numbers: x step, two rotation terms, y step, then the x and y of the first
// pixel's centre) and, when `prjText` is not empty, the coordinate system from the .prj text; without
// one the numbers decide (degrees when they fit, metres otherwise). Throws KorvathError naming the
// world file for a missing number, a zero or non-finite step, a rotation, or a projection other
// than geographic or Web Mercator.
tGeoreference ReadWorldFile(const std::string& worldFilePath, const std::string& prjText);

// Reads a whole small text file; empty when it does not exist.
std::string ReadSmallTextFile(const std::string& path);

// Is `wkt` (a .prj text) geographic, Web Mercator, or neither (nullopt)?
std::optional<tGeoCoordinates> CoordinatesOfPrj(const std::string& wkt);
