#include "viewer/forms/OpenMapFiles.h"

#include "i18n/forms/FormText.h"
#include "imaging/ImageFiles.h"
#include "imaging/JpegFile.h"
#include "platform/AsciiCase.h"
#include "imaging/TiffFile.h"
#include "platform/KorvathError.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/UiService.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/TfMapViewer.h"

#include <filesystem>
#include <memory>

namespace {

// The map in the file, 24 bit; empty when the file is of no type the program reads. The desktop
// passes .jpeg and .tiff files as readily as .jpg and .tif, so the viewer takes those names too
// (the matrix keeps to the three-letter names its file orders are made of).
std::unique_ptr<Bitmap> LoadShownMap(const std::string& file, std::vector<std::string>& warnings)
{
    std::unique_ptr<Bitmap> map;
    const std::string extension = FileExtension(file);
    if (EqualsIgnoringAsciiCase(extension, "jpeg")) {
        LoadJpegImage(file, map, &warnings);
    } else if (EqualsIgnoringAsciiCase(extension, "tiff")) {
        std::string reason;
        if (!LoadTiffImage(file, map, &reason))
            throw KorvathError("TIFF file %s could_not be_read: %s", {file, reason});
    } else {
        LoadMapImage(file, map, false, &warnings);
    }
    if (map)
        map->setPixelFormat(tPixelFormat::pf24bit);
    return map;
}

} // namespace

void OpenMapFiles(QWidget* parent, const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        std::error_code error;
        if (std::filesystem::is_directory(file, error)) {
            Ui().ShowMessage(parent, Tr("%s is_a_folder, not_a_map", {file}));
            continue;
        }
        try {
            std::vector<std::string> warnings;
            const std::unique_ptr<Bitmap> map = LoadShownMap(file, warnings);
            if (!map || map->width() == 0 || map->height() == 0) {
                Ui().ShowMessage(parent, Tr("%s is_not_a_map_image (BMP, JPEG, PNG, TIFF)", {file}));
                continue;
            }
            // A map opened from a file carries no calibration of ours.
            tCalibPointSet calibration;
            QStringList note;
            for (const std::string& warning : warnings)
                note << QString::fromStdString(warning);
            ShowMapViewer(parent, std::move(*map), calibration, std::nullopt, std::filesystem::path(file).parent_path().string(),
                          note.join(QStringLiteral("; ")));
        } catch (const std::exception& failure) {
            ReportError(failure, parent);
        }
    }
}
