/*
 * Derives each command's enabled flag from the map list and window state. Most need the plain
 * matrix task. Execute instead needs a view and every map to have a non-blank file name. BMP
 * conversion also needs Adjust.
 */
#include "matrix/MatrixCommands.h"

#include "imaging/ImageFiles.h"
#include "imaging/TextRoutines.h"

#include <algorithm>

tMatrixCommands MatrixCommandStates(const tMapList& list, const tMatrixState& state)
{
    const bool matrixTask = state.plainMatrix;
    tMatrixCommands commands;
    commands.newMatrix = matrixTask;
    commands.loadAll = !list.empty() && matrixTask;
    commands.loadSingle = state.viewExists && !list.empty() && matrixTask;
    commands.adjust = state.viewExists && state.mapsShown && matrixTask;
    commands.execute = state.viewExists && !list.empty()
        && std::none_of(list.maps.begin(), list.maps.end(), [](const tSingleMap& m) { return IsBlank(m.fileName); });
    const bool currentValid = state.currentMap >= 0 && state.currentMap < static_cast<int>(list.maps.size());
    // The index check runs first, so a currentMap of −1 never indexes the list.
    commands.convertBmp = commands.adjust && currentValid && IsBmpFileName(list.maps[static_cast<size_t>(state.currentMap)].fileName);
    return commands;
}
