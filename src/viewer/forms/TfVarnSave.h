#pragma once
// The map save dialog: writes the shown map as bmp, jpg, png or tiff in the chosen pixel format and
// quality, under the name and in the folder the user chose, and beside it the calibration files of
// the formats ticked (offered only while the map is calibrated). All files of one save appear
// together or not at all; existing files are replaced only after the user agreed.
//
// Initial choices. The settings hold two sets of saving preferences: those of the Google Earth
// capture ("Plus") and those of stitching. A capture (activeTask is the Google Earth task) starts
// with plus.graphicFormat, plus.pixelIx and plus.compressionQuality; every other map with
// stitch.graphicFormat (the single maps' type; "all files" shows jpg), stitch.stitchedMapPixelIx
// (the result's pixel format) and stitch.compressionQuality. When the map is calibrated and
// plus.saveCalibration is set, the box of plus.calibFormat is ticked. The folder is
// files.stitchedMapsDirectory while it exists, else the folder of the map name when it has one (the
// viewer names the first single map's folder), else the single maps' folder, else the home folder;
// the name is the map name without folder and image extension. After a save a timed message names
// the files written. Only the folder is written back
// (after a successful save); the other choices are preferences edited in the settings dialog.

#include "imaging/ImageFiles.h"
#include "viewer/CalibrationPoints.h"
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class Bitmap;
class LabeledEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class QToolButton;
class RadioGroup;

class TfVarnSave : public QDialog {
    Q_OBJECT
public:
    // The calibration files are offered while the map's calibration is available.
    TfVarnSave(const Bitmap& map, const std::string& mapName, const tCalibPointSet& calibration = {},
               QWidget* parent = nullptr);

    // The image file written by "Save", empty until then.
    const std::string& savedFile() const { return savedFile_; }
    // Every file "Save" wrote: the image, then the calibration files.
    const std::vector<std::string>& writtenFiles() const { return writtenFiles_; }

private:
    void FormCreate();
    void LoadInitialChoices(const std::string& mapName);
    void FillCalibrationList();
    void Translate();

    void rgFileFormatClick();
    void ShowStoredPixelFormat();
    void tbCompressionChange();
    void sbDirectoryClick();
    void sbSaveClick();

    tGraphicFormat FileFormat() const;
    std::vector<int> TickedCalibrationFormats() const;

    const Bitmap& map_;
    const tCalibPointSet calibration_;
    std::string savedFile_;
    std::vector<std::string> writtenFiles_;
    std::string mapName_;
    bool saving_ = false; // the progress of a save lets events through: no second save meanwhile

    RadioGroup* rgFileFormat_ = nullptr;
    RadioGroup* rgPixelFormat_ = nullptr;
    QLabel* stStored_ = nullptr;
    QGroupBox* gbCompr_ = nullptr;
    QSlider* tbCompression_ = nullptr;
    QLabel* stCompression_ = nullptr;
    LabeledEdit* leFile_ = nullptr;
    QLabel* stExt_ = nullptr;
    LabeledEdit* leDir_ = nullptr;
    QToolButton* sbDirectory_ = nullptr;
    QGroupBox* gbCal_ = nullptr;
    std::array<QCheckBox*, 8> cbCal_{};
    QLabel* stNotCalibrated_ = nullptr;
    QTableWidget* lvCal_ = nullptr;
    QPushButton* sbSave_ = nullptr;
    QPushButton* bbBreak_ = nullptr;
};

// Opens the dialog modally for the shown map; true when the map was written, and then a timed
// message over `parent` names the files.
bool ShowMapSaveDialog(QWidget* parent, const Bitmap& map, const std::string& mapName,
                       const tCalibPointSet& calibration = {});
