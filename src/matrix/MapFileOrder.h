#pragma once
// Which image file goes to which cell when "Load all maps" collects a folder from its first (top
// left) file: in alphabetical order from that file, or by a two-character name pattern whose places
// advance by letter ("a") or by hexadecimal digit ("1") along the rows and columns.
// The map-matrix window and the batch command share it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class tMapSequence : uint8_t { byRows = 1, byColumns = 2 };

// The pattern codes offered for a matrix and sequence, in the order "a1", "1a", "11", "aa".
std::vector<std::string> OfferedPatterns(int rowCount, int colCount, tMapSequence sequence);

// Same length, and place by place: a digit in the code wants a hexadecimal digit, anything else in the
// code wants a character of code 32 or above that is not a digit.
bool MatchesPattern(std::string_view name, std::string_view code);

// The kind of a file by the last three letters of its extension: 0 bmp, 1 jpg, 2 png, 3 tif, 4 other.
uint8_t MapFormatOfExtension(std::string_view extension);

// One cell that takes a file.
struct tMapFileAssignment {
    int row = 0;
    int col = 0;
    std::string name;     // the shown name, lower case, without extension
    std::string fileName; // the path to open: the folder and the file's name as it is on disk
};

struct tMapFileCollection {
    bool firstMismatch = false; // the first file's name does not fit the pattern: nothing is assigned
    std::string first;          // the first file's lower-case name up to its first "."
    uint8_t mapFormat = 0;
    std::vector<tMapFileAssignment> assignments; // in the order the cells are filled
};

// Collects the files for a rowCount x colCount matrix from `firstFile` (a path) and the names of the
// ordinary files in its folder (no folders, no hidden files). An empty pattern code means
// alphabetical order. Cells that find no file are left out of the assignments.
tMapFileCollection CollectMapFiles(const std::string& firstFile, int rowCount, int colCount, tMapSequence sequence,
                                   std::string_view patternCode, const std::vector<std::string>& folderFiles);

// The names of the ordinary files in a folder: folders and hidden (dot) files left out. A folder that
// cannot be read gives an empty list.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder);
