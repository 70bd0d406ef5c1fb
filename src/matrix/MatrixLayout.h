#pragma once
// The geometry of the matrix view and the selection moves inside it.

#include "matrix/SingleMap.h"

// Lays every map's cell out in a view of width x height pixels: cells are separated by 3 pixels and
// the view keeps a 1-pixel frame. Cells of a view too small for the matrix get a size of 0 or less.
void LayoutCells(tMapList& list, int viewWidth, int viewHeight);

// The map whose cell contains the point (view pixels), or -1.
int MapAtPoint(const tMapList& list, int x, int y);

enum class tSelectionMove { up, down, left, right, firstRow, lastRow, firstCol, lastCol };

// The index of the map a key moves the selection to from map `from`; the moves stop at the edges.
int MovedSelection(const tMapList& list, int from, tSelectionMove move);

// Cells of the placemark-grid task: number k + 1 (zero-padded to 1, 2 or 3 digits by the number of
// maps) for the map of index k, as "<folder>/<number>.jpg".
struct tGridCellFile {
    int index;
    std::string name;
    std::string fileName;
};
std::vector<tGridCellFile> PlacemarkGridFiles(const tMapList& list, const std::string& folder);
