#pragma once
// GeoTIFF georeferencing through libtiff: ModelTiepoint with ModelPixelScale (or a ModelTransformation
// without rotation), and from the GeoKey directory whether the coordinates are geographic or Web
// Mercator and whether a pixel is an area or a point.

#include "earth/Georeference.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

typedef struct tiff TIFF;

// Teaches libtiff the GeoTIFF tags (once per process); call before opening a file whose tags are read.
void RegisterGeoTiffTags();

// The georeference of the open file; none when it carries no GeoTIFF placement. Throws KorvathError
// naming `path` when the placement is unusable (zero or non-finite scale, rotation, a projection
// other than geographic or Web Mercator).
std::optional<tGeoreference> ReadGeoTiffGeoreference(TIFF* tif, const std::string& path);

// Writes an 8-bit RGB GeoTIFF (strips of 16 rows, uncompressed) row by row: `row(y, bgr)` fills row y
// as blue, green, red bytes. For tests and benchmarks that need georeferenced images.
void WriteGeoTiff(const std::string& path, int width, int height, const tGeoreference& georeference,
                  const std::function<void(int y, std::uint8_t* bgr)>& row);
