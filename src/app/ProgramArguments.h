#pragma once
// The command line of korvath: maps to open in the viewer, --help and --version. Qt's own options
// (-platform, -style, ...) are taken out by the application object before these are read.

#include <string>
#include <vector>

struct tProgramArguments {
    bool help = false;
    bool version = false;
    std::vector<std::string> files; // in the order given
    std::string error;              // an option korvath does not know, named; empty when none
};

tProgramArguments ParseProgramArguments(const std::vector<std::string>& args);

// What --help prints. The manual page korvath(1) lists the same options (a test compares them).
extern const char* const kProgramHelp;
