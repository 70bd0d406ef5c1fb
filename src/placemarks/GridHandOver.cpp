#include "placemarks/GridHandOver.h"

std::string gridImageFolder;
std::string gridPatternFileName;
bool gridCalibrated = false;
std::array<tLatLon, 4> gridCorners{};
float gridOverlapRatio = 0;
int gridOverlapMargin = 25;
int gridBandBase = 25;
