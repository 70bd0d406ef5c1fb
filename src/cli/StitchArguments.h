#pragma once
// The command line of korvath-stitch.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The latitudes of the map's top and bottom edges and the longitudes of its left and right edges.
struct tMapCorners {
    double north = 0, west = 0, south = 0, east = 0; // degrees
};

struct tStitchArguments {
    std::string firstFile;
    int rows = 0;
    int cols = 0;
    std::optional<int> sequence;     // 1 rows, 2 columns; the settings' choice when absent
    std::optional<std::string> order; // "alphabetical", "a1", "1a", "11", "aa"
    std::string settingsFile;
    std::vector<std::pair<std::string, std::string>> overrides; // ("section.key", value)
    std::optional<int> pixelFormat;  // 8, 16 or 24
    std::string output;
    std::optional<int> quality;      // 0..100
    std::string positionsFile;
    bool quiet = false;
    bool acceptAmbiguous = false; // take the best window of an ambiguous join instead of stopping
    // Calibration files written beside the result: formats 1..8 of the save dialog, each once.
    std::vector<int> calibrationFormats;
    std::optional<tMapCorners> corners;
    // A placemark grid pattern: the images are the grid's numbered images, joined by the grid's rules,
    // and its corners calibrate the result.
    std::string patternFile;
};

struct tParsedArguments {
    std::optional<tStitchArguments> arguments;
    std::string error; // set when arguments is empty; "help" for --help, "version" for --version
};

tParsedArguments ParseStitchArguments(const std::vector<std::string>& args);

extern const char* const kStitchUsage; // the synopsis
extern const char* const kStitchHelp;  // what --help prints after the synopsis
