// Korvath: joins a matrix of overlapping map images into one big, calibrated map.

#include "app/KorvathVersion.h"
#include "app/ProgramArguments.h"
#include "settings/SettingsLocation.h"
#include "settings/forms/OddSettingsReport.h"
#include "app/forms/TfVarnNavigation.h"
#include "platform/TemporaryFiles.h"
#include "platform/forms/ErrorReport.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // --help and --version answer before the application object exists, so they need no display.
    const tProgramArguments early = ParseProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (early.help) {
        std::fputs(kProgramHelp, stdout);
        return 0;
    }
    if (early.version) {
        std::printf("korvath %s\n", kKorvathVersion);
        return 0;
    }
    InstallInterruptCleanup(); // Ctrl-C in the terminal during a save leaves no temporary file
    KorvathApplication app(argc, argv);
    SetErrorNotes(&OddSettingsNote); // a failure may come from a setting the dialog would not offer
    KorvathApplication::setApplicationName(QStringLiteral("Korvath"));
    KorvathApplication::setApplicationVersion(QString::fromLatin1(kKorvathVersion));
    KorvathApplication::setDesktopFileName(QString::fromLatin1(kKorvathAppId));
    // What is left once Qt has taken its own options out.
    const tProgramArguments arguments = ParseProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "korvath: %s\nusage: korvath [--help] [--version] [FILE]...\n", arguments.error.c_str());
        return 2;
    }
    TfVarnNavigation mainWindow(SettingsFilePath(KorvathApplication::applicationDirPath().toStdString()));
    mainWindow.OpenAtStart(arguments.files);
    mainWindow.show();
    return KorvathApplication::exec();
}
