/*
 * Places map cells in the view from each map's 1-based row and column, and finds the cell under a
 * point. Selection moves and the placemark-grid listing turn a row and column into a list index
 * through mapIndex.
 */
#include "matrix/MatrixLayout.h"

#include "placemarks/GridNumbering.h"

#include <algorithm>

void LayoutCells(tMapList& list, int viewWidth, int viewHeight)
{
    if (list.empty())
        return;
    // Example: 800 pixels and 4 columns give (800 − 12) / 4 = 197; column 2 then spans 201 to 397.
    const int cellW = (viewWidth - 3 * list.colCount) / list.colCount;
    const int cellH = (viewHeight - 3 * list.rowCount) / list.rowCount;
    for (tSingleMap& map : list.maps) {
        tMatrixRect& r = map.matrixRect;
        r.left = (map.col - 1) * (cellW + 3) + 1;
        r.top = (map.row - 1) * (cellH + 3) + 1;
        // Right and bottom are inclusive, which MapAtPoint relies on by testing with <=.
        r.right = r.left + cellW - 1;
        r.bottom = r.top + cellH - 1;
    }
}

int MapAtPoint(const tMapList& list, int x, int y)
{
    // Cells are searched in list order, and the first containing the point wins.
    for (size_t i = 0; i < list.maps.size(); ++i) {
        const tMatrixRect& r = list.maps[i].matrixRect;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

int MovedSelection(const tMapList& list, int from, tSelectionMove move)
{
    // An index outside the list comes back unchanged.
    if (from < 0 || from >= static_cast<int>(list.maps.size()))
        return from;
    int row = list.maps[static_cast<size_t>(from)].row;
    int col = list.maps[static_cast<size_t>(from)].col;
    switch (move) {
    // Row and column are clamped to 1 and to the matrix size before being turned into an index.
    case tSelectionMove::up: row = std::max(1, row - 1); break;
    case tSelectionMove::down: row = std::min<int>(list.rowCount, row + 1); break;
    case tSelectionMove::left: col = std::max(1, col - 1); break;
    case tSelectionMove::right: col = std::min<int>(list.colCount, col + 1); break;
    case tSelectionMove::firstRow: row = 1; break;
    case tSelectionMove::lastRow: row = list.rowCount; break;
    case tSelectionMove::firstCol: col = 1; break;
    case tSelectionMove::lastCol: col = list.colCount; break;
    }
    return mapIndex(list, row, col);
}

std::vector<tGridCellFile> PlacemarkGridFiles(const tMapList& list, const std::string& folder)
{
    const int count = static_cast<int>(list.maps.size());
    std::vector<tGridCellFile> files;
    for (int row = 1; row <= list.rowCount; ++row)
        for (int col = 1; col <= list.colCount; ++col) {
            const int k = mapIndex(list, row, col);
            // Each file is numbered k + 1, its padding decided by the total number of maps.
            files.push_back({k, GridImageNumber(k + 1, count), GridImagePath(folder, k + 1, count)});
        }
    return files;
}
