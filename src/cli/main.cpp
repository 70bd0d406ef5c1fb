// korvath-stitch: joins a matrix of overlapping map images into one map from the command line.

#include "cli/BatchStitch.h"
#include "cli/StitchArguments.h"
#include "app/KorvathVersion.h"
#include "platform/TemporaryFiles.h"

#include <iostream>

int main(int argc, char** argv)
{
    const tParsedArguments parsed = ParseStitchArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.arguments) {
        if (parsed.error == "help") {
            std::cout << kStitchUsage << "\n" << kStitchHelp;
            return kStitchDone;
        }
        if (parsed.error == "version") {
            std::cout << "korvath " << kKorvathVersion << "\n";
            return kStitchDone;
        }
        std::cerr << "korvath-stitch: " << parsed.error << "\n" << kStitchUsage;
        return kStitchBadInput;
    }
    InstallInterruptCleanup(); // an interrupted save leaves no temporary file beside the result
    return RunBatchStitch(*parsed.arguments, std::cerr);
}
