#pragma once
// Which commands of the map-matrix window are enabled, decided from the window's state.

#include "matrix/SingleMap.h"

#include <cstdint>

struct tMatrixState {
    bool viewExists = true;
    bool mapsShown = false;   // single maps are shown in the matrix
    bool plainMatrix = false; // the map-matrix command; a placemark grid fixes the matrix
    int currentMap = -1;
};

struct tMatrixCommands {
    bool newMatrix = false; // also the two number fields
    bool loadAll = false;
    bool loadSingle = false;
    bool adjust = false;
    bool execute = false;
    bool convertBmp = false;
};

tMatrixCommands MatrixCommandStates(const tMapList& list, const tMatrixState& state);
