#pragma once
// Opening the globe's map sources by kind: the built-in world map, a georeferenced image (a GeoTIFF,
// or an image with a world file beside it) or a folder of XYZ map tiles.

#include "earth/MapSource.h"

#include <memory>
#include <string>

enum class tGlobeSourceKind : int { BuiltIn = 0, GeoImage = 1, TileFolder = 2 };

// Throws KorvathError naming the file or folder when it cannot serve as a source.
std::shared_ptr<const MapSource> OpenMapSource(tGlobeSourceKind kind, const std::string& path);
