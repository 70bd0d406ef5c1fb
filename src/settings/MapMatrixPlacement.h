#pragma once
// The map-matrix window keeps its own placement in section "mapmatrix" of the settings file: read
// when the window is created, written when it closes. "maximized" is read only; the program never
// writes it, so a user can set it by hand.

#include "settings/SettingsFile.h"

#include <string>

struct tMapMatrixPlacement {
    bool maximized = false;
    tWindowPlacement window{0, 0, 800, 600};
};

// When maximized is set the four edges are not read and keep their defaults.
tMapMatrixPlacement ReadMapMatrixPlacement(const std::string& settingsPath);
// Writes left, top, width and height; throws KorvathError naming the file when it cannot be written.
void WriteMapMatrixPlacement(const std::string& settingsPath, const tWindowPlacement& window);
