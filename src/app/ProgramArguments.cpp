/*
 * Sorts the command-line words into files to open, the help and version flags and the first
 * unknown option, and holds the text that --help prints.
 */
#include "app/ProgramArguments.h"

const char* const kProgramHelp =
    "usage: korvath [--help] [--version] [FILE]...\n"
    "\n"
    "Joins a matrix of overlapping map images into one big map, writes and stitches placemark grids,\n"
    "and shows, adjusts, calibrates and saves the result with calibration files for GPS and map\n"
    "programs. Each FILE (BMP, JPEG, PNG or TIFF) opens in the map viewer, one after the other, once\n"
    "the main window is up.\n"
    "\n"
    "options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "  --             every argument after it is a FILE, even when it begins with -\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as well. The settings live in korvath.ini\n"
    "beside the program when it runs from a writable folder of its own (not installed), otherwise in\n"
    "$XDG_CONFIG_HOME/korvath/; the environment variable KORVATH_INI names the file outright. See\n"
    "korvath(1); the batch command is korvath-stitch(1).\n";

// Reads the words once, left to right; repeated flags do no harm, and only the first unknown
// option is named in error, later ones are dropped.
tProgramArguments ParseProgramArguments(const std::vector<std::string>& args)
{
    tProgramArguments result;
    // Set by "--" and never cleared, so a second "--" after it becomes a file.
    bool onlyFiles = false;
    for (const std::string& arg : args) {
        // A lone "-" and any word not starting with a dash are files; for example ["-x", "--",
        // "-y"] yields files ["-y"] and error "unknown option -x".
        if (onlyFiles || arg == "-" || !arg.starts_with("-"))
            result.files.push_back(arg);
        else if (arg == "--")
            onlyFiles = true;
        else if (arg == "--help" || arg == "-h")
            result.help = true;
        else if (arg == "--version")
            result.version = true;
        else if (result.error.empty())
            result.error = "unknown option " + arg;
    }
    // The result can carry help, version and an error at once; nothing here ranks them.
    return result;
}
