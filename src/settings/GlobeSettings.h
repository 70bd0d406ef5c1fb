#pragma once
// The globe window keeps its map source and its camera in section "globe" of the settings file, so
// that the globe shows the same map at the same place after a restart: "source" (0 the built-in
// world map, 1 a georeferenced image, 2 a folder of map tiles), "path" (the image file or tile
// folder), "latitude", "longitude" (degrees) and "range" (metres).

#include <string>

struct tGlobeSettings {
    int source = 0;
    std::string path;
    double latitude = 42.0;
    double longitude = 28.0;
    double range = 3'000'000.0;
};

// Keys that are missing or unreadable keep their defaults.
tGlobeSettings ReadGlobeSettings(const std::string& settingsPath);
// Throws KorvathError naming the file when it cannot be written.
void WriteGlobeSettings(const std::string& settingsPath, const tGlobeSettings& globe);
