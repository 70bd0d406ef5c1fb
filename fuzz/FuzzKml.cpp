// Fuzz target: a placemark (KML) file as the placemark grid window reads it, and, when it holds two
// placemarks, the grid and the grid KML file made from it.

#include "placemarks/KmlReader.h"
#include "placemarks/PlacemarkGrid.h"
#include "platform/KorvathError.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const tKmlFile kml = ReadPlacemarkKml(text);
        const std::vector<tGEPlacemark>& placemarks = kml.content.placemarks;
        if (placemarks.size() < 2)
            return 0;
        const tGridReach reach;
        const tGridGeometry grid = GridGeometryOf(RootImageOf(placemarks[0], placemarks[1]), reach.overlap);
        (void)GridKmlText(text, kml.layout, "grid.kml", grid, reach, kml.content.eyeRange, CalibrationPlacemarks(grid, reach));
    } catch (const KorvathError&) {
    }
    return 0;
}
