// korvath-capture: captures a large calibrated map from Korvath's own globe from the command line.

#include "app/KorvathVersion.h"
#include "cli/BatchCapture.h"
#include "cli/CaptureArguments.h"
#include "platform/TemporaryFiles.h"

#include <iostream>

// The program name is dropped before parsing. Help and version print to stdout and exit with
// kCaptureDone. Any other parse error prints its message and the usage on stderr and exits with
// kCaptureBadInput.
int main(int argc, char** argv)
{
    const tParsedCaptureArguments parsed = ParseCaptureArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.arguments) {
        if (parsed.error == "help") {
            std::cout << kCaptureUsage << "\n" << kCaptureHelp;
            return kCaptureDone;
        }
        if (parsed.error == "version") {
            std::cout << "korvath " << kKorvathVersion << "\n";
            return kCaptureDone;
        }
        std::cerr << "korvath-capture: " << parsed.error << "\n" << kCaptureUsage;
        return kCaptureBadInput;
    }
    // The interrupt cleanup is installed only once the arguments are accepted. RunBatchCapture's
    // return value becomes the exit status.
    InstallInterruptCleanup();
    return RunBatchCapture(*parsed.arguments, std::cerr);
}
