#pragma once
// The command line of korvath-capture.

#include <optional>
#include <string>
#include <vector>

struct tCaptureArguments {
    std::string source = "builtin"; // "builtin", a georeferenced image or a folder of XYZ tiles
    double centreLat = 0, centreLon = 0;
    double altitude = 0; // metres: the eye altitude of the map view
    int rows = 0, cols = 0;
    int viewWidth = 497, viewHeight = 510; // the capture window's medium view
    int overlap = 10;                      // percent
    std::string output;
    std::optional<int> quality; // 0..100
    std::optional<int> pixelFormat; // 8, 16 or 24
    std::vector<int> calibrationFormats;
    bool quiet = false;
};

struct tParsedCaptureArguments {
    std::optional<tCaptureArguments> arguments;
    std::string error; // set when arguments is empty; "help" for --help, "version" for --version
};

tParsedCaptureArguments ParseCaptureArguments(const std::vector<std::string>& args);

extern const char* const kCaptureUsage;
extern const char* const kCaptureHelp;
