/*
 * Keeps the map matrix's records in row-major order. RebuildMapList creates the records with their
 * 1-based row and column. mapIndex turns a row and column into a position in that vector.
 * LoadMapPicture reads a record's image only when none is held and copies its size into width and
 * height.
 */
#include "matrix/SingleMap.h"

#include "imaging/ImageFiles.h"

int16_t mapIndex(const tMapList& list, int row, int col)
{
    if (list.empty() || row <= 0 || col <= 0 || row > list.rowCount || col > list.colCount)
        return -1;
    // For example, in a 3 x 4 matrix, row 2 and column 3 give (2 - 1) * 4 + (3 - 1) = 6.
    return static_cast<int16_t>((row - 1) * list.colCount + (col - 1));
}

void RebuildMapList(tMapList& list, int rowCount, int colCount)
{
    if (rowCount < 1 || colCount < 1)
        return;
    list.maps.clear();
    list.maps.reserve(static_cast<size_t>(rowCount) * static_cast<size_t>(colCount));
    for (int r = 1; r <= rowCount; ++r)
        for (int c = 1; c <= colCount; ++c) {
            tSingleMap& map = list.maps.emplace_back();
            map.row = static_cast<uint16_t>(r);
            map.col = static_cast<uint16_t>(c);
        }
    list.rowCount = static_cast<int16_t>(rowCount);
    list.colCount = static_cast<int16_t>(colCount);
}

bool LoadMapPicture(tSingleMap& map, bool singleMaps8bit)
{
    if (!map.bitmap || map.bitmap->empty()) {
        map.adjusted = false;
        map.loadWarnings.clear();
        LoadMapImage(map.fileName, map.bitmap, singleMaps8bit, &map.loadWarnings);
    }
    if (!map.bitmap || map.bitmap->empty())
        return false;
    map.width = map.bitmap->width();
    map.height = map.bitmap->height();
    return true;
}
