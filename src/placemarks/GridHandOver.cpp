#include "placemarks/GridHandOver.h"

std::string gridImageFolder;
std::string gridPatternFileName;
