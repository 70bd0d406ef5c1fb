/*
 * Picks the MapSource implementation for a source kind. The path is not used for the built-in map.
 */
#include "earth/MapSources.h"

#include "earth/GeoRasterSource.h"
#include "earth/ProceduralSource.h"
#include "earth/TileFolderSource.h"

std::shared_ptr<const MapSource> OpenMapSource(tGlobeSourceKind kind, const std::string& path)
{
    switch (kind) {
    case tGlobeSourceKind::GeoImage: return OpenGeoRasterSource(path);
    case tGlobeSourceKind::TileFolder: return std::make_shared<TileFolderSource>(path);
    case tGlobeSourceKind::BuiltIn: break;
    }
    // BuiltIn, and any value outside the enum, give the procedural world map.
    return std::make_shared<ProceduralSource>();
}
