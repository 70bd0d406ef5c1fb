#include "placemarks/GridHandOver.h"

std::string gridImageFolder;
std::string gridPatternFileName;
float gridOverlapRatio = 0;
int gridOverlapMargin = 25;
int gridBandBase = 25;
