/*
 * Reads and writes the map-matrix window's placement in section "mapmatrix", using the same
 * tWindowPlacement as the main window.
 */
#include "settings/MapMatrixPlacement.h"

#include "platform/IniFile.h"

tMapMatrixPlacement ReadMapMatrixPlacement(const std::string& settingsPath)
{
    const IniFile ini(settingsPath);
    tMapMatrixPlacement placement;
    placement.maximized = ini.ReadBool("mapmatrix", "maximized", false);
    // Returning early leaves the edges at 0, 0, 800 by 600, so a maximized window ignores any
    // edges stored in the file.
    if (placement.maximized)
        return placement;
    tWindowPlacement& w = placement.window;
    w.left = ini.ReadInteger("mapmatrix", "left", w.left);
    w.top = ini.ReadInteger("mapmatrix", "top", w.top);
    w.width = ini.ReadInteger("mapmatrix", "width", w.width);
    w.height = ini.ReadInteger("mapmatrix", "height", w.height);
    return placement;
}

void WriteMapMatrixPlacement(const std::string& settingsPath, const tWindowPlacement& window)
{
    // Only the four edges are written; a "maximized" key already in the file is neither written
    // nor removed here.
    IniFile ini(settingsPath);
    ini.WriteInteger("mapmatrix", "left", window.left);
    ini.WriteInteger("mapmatrix", "top", window.top);
    ini.WriteInteger("mapmatrix", "width", window.width);
    ini.WriteInteger("mapmatrix", "height", window.height);
    ini.Save();
}
