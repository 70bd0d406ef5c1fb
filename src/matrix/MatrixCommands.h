#pragma once
// Which commands of the map-matrix window are enabled, decided from the window's state.

#include "matrix/SingleMap.h"

#include <cstdint>

struct tMatrixState {
    bool viewExists = true;
    bool mapsShown = false;   // Settings.stitch.showSingleMaps
    uint8_t task = 0;         // activeTask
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
