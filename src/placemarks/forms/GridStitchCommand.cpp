/*
 * Runs the placemark-grid stitch from the main window. RunGridStitch asks for a pattern file and
 * reads it, then ChooseImageFolder loops until the chosen folder holds every numbered image or the
 * user stops. The pattern, the folder and the pattern's path are handed to the map-matrix window,
 * which is sized to the pattern's rows and columns before exec runs it.
 */
#include "placemarks/forms/GridStitchCommand.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/FormText.h"
#include "imaging/TextRoutines.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "placemarks/GridHandOver.h"
#include "placemarks/GridPattern.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/UiService.h"

#include <QDir>

#include <filesystem>
#include <optional>

namespace {

// Until every image is there or the user gives up; the folder that holds them all.
std::optional<std::string> ChooseImageFolder(QWidget* parent, int images)
{
    const std::string& placemarks = Settings.files.PlacemarksDirectory;
    std::error_code error;
    // The error_code overload keeps a missing or unreadable folder from throwing; the dialog then
    // starts in the current directory.
    QString start = !IsBlank(placemarks) && std::filesystem::is_directory(placemarks, error)
        ? QString::fromStdString(placemarks)
        : QDir::currentPath();
    for (;;) {
        const std::optional<QString> folder = Ui().SelectFolder(parent, QString(), start);
        if (!folder)
            return std::nullopt;
        const std::optional<std::string> missing = FirstMissingGridImage(folder->toStdString(), images);
        if (!missing)
            return folder->toStdString();
        if (!Ui().Confirm(parent, Tr("File %s is_missing\r\nThe stitch cannot be_started\r\nDo_you_want search another folder",
                                     {*missing})))
            return std::nullopt;
        // The next try starts in the folder that was just rejected.
        start = *folder;
    }
}

} // namespace

void RunGridStitch(QWidget* mainWindow)
{
    tOpenFileRequest request;
    request.folder = QString::fromStdString(Settings.files.PlacemarksDirectory);
    request.filters = {{QStringLiteral("Placemark Grid Pattern File"), QStringLiteral("*.pgp")}};
    const std::optional<tOpenFileAnswer> chosen = Ui().OpenFile(mainWindow, request);
    if (!chosen)
        return;
    const std::string path = chosen->path.toStdString();
    tGridPattern pattern;
    try {
        // A KorvathError from reading is reported and ends the command. A file that reads but is
        // no grid file gets a message instead.
        pattern = ReadGridPattern(IniFile(path));
    } catch (const KorvathError& error) {
        ReportError(error, mainWindow);
        return;
    }
    if (!pattern.isGridFile) {
        Ui().ShowMessage(mainWindow, Tr("The file %s is_no placemark_grid_file\r\nThe stitch cannot be_started", {path}));
        return;
    }
    const std::optional<std::string> folder = ChooseImageFolder(mainWindow, pattern.images());
    if (!folder)
        return;
    TfVarnMapMatrix matrix(mainWindow, GridHandOverOf(pattern, *folder, path));
    matrix.RebuildForSize(pattern.rows, pattern.cols);
    matrix.exec();
}
