// Korvath: joins a matrix of overlapping map images into one big, calibrated map.

#include "settings/SettingsLocation.h"
#include "app/forms/TfVarnNavigation.h"
#include "platform/forms/ErrorReport.h"

int main(int argc, char** argv)
{
    KorvathApplication app(argc, argv);
    KorvathApplication::setApplicationName(QStringLiteral("Korvath"));
    TfVarnNavigation mainWindow(SettingsFilePath(KorvathApplication::applicationDirPath().toStdString()));
    mainWindow.show();
    return KorvathApplication::exec();
}
