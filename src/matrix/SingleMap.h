#pragma once
// One cell of the map matrix: a single map, its file, its place in the result map and the marks the
// stitch driver sets on it.

#include "imaging/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tMatrixRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0; // inclusive: the cell's last pixel column in the matrix view
    int32_t bottom = 0;
};

inline constexpr uint8_t kNotJoined = 255;

struct tSingleMap {
    uint16_t row = 0; // from 1
    uint16_t col = 0; // from 1
    int32_t x = 0;    // left edge in the result map, pixels
    int32_t y = 0;    // top edge in the result map, pixels
    std::unique_ptr<Bitmap> bitmap; // loaded on demand from fileName
    int32_t width = 0;              // size of the map's image once it has been loaded, pixels;
    int32_t height = 0;             // kept when the image is released
    std::string fileName;           // full path, as the file is named on disk
    std::string name;               // shown name: lower-case file name without extension
    std::vector<std::string> loadWarnings; // what the last load of the image found odd but read whole
    uint8_t correlation = kNotJoined; // percent
    tMatrixRect matrixRect;
    bool stitched = false;
    bool markNeighbour = false;
    bool markCurrent = false;
    bool adjusted = false; // the held image was changed in the adjust window; its file does not hold that
};

// The maps in row-major order: row r, column c lies at (r - 1) x colCount + (c - 1).
struct tMapList {
    int16_t rowCount = 0;
    int16_t colCount = 0;
    std::vector<tSingleMap> maps;

    bool empty() const { return maps.empty(); }
};

// The index of the map at (row, col), computed in 16 bits as the stored format of the index is; -1
// when row or col is 0, beyond the matrix, or the matrix is empty.
int16_t mapIndex(const tMapList& list, int row, int col);

// Loads the map's image from its file when it has none (8 bit or 24 bit by the setting) and notes
// its size; an image loaded here is the file's, so `adjusted` is cleared. Throws KorvathError naming the file when it cannot be read; true when an image is held.
bool LoadMapPicture(tSingleMap& map, bool singleMaps8bit);

// Frees every record and its picture, then creates rowCount x colCount fresh records row by row.
// Sizes below 1 leave the list as it is.
void RebuildMapList(tMapList& list, int rowCount, int colCount);
