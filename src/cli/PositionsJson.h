#pragma once
// The positions file of korvath-stitch: the matrix size and, for every map, its cell, name, file,
// place in the result and join correlation.

#include "matrix/SingleMap.h"

#include <string>

std::string PositionsJson(const tMapList& maps);
