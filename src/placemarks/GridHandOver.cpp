/*
 * Copies the pattern's calibration and corners and turns its percent overlap into a ratio, 30
 * giving 0.3.
 */
#include "placemarks/GridHandOver.h"

tGridHandOver GridHandOverOf(const tGridPattern& pattern, std::string imageFolder, std::string patternFileName)
{
    tGridHandOver grid;
    grid.imageFolder = std::move(imageFolder);
    grid.patternFileName = std::move(patternFileName);
    grid.calibrated = pattern.calibrated;
    grid.corners = pattern.corners;
    grid.overlapRatio = static_cast<float>(pattern.overlap) / 100.0f;
    return grid;
}
