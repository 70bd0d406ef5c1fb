#pragma once
// The map viewer: shows a composed result map in the map view gmMap, zooms and pans it, reads the
// image pixel and, when the map is calibrated, latitude and longitude under the mouse, marks the
// calibration points and saves the map. Always shown modally and released when it closes.

#include "imaging/Bitmap.h"
#include "imaging/LatLon.h"
#include "viewer/CalibrationPoints.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class MapViewArea;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class RadioGroup;
class TGeoMap;

class TfMapViewer : public QDialog {
    Q_OBJECT
public:
    // The four corners P1..P4 of a placemark grid whose pattern holds them: the result can be
    // calibrated by placing them.
    using tGridCorners = std::optional<std::array<tLatLon, 4>>;
    explicit TfMapViewer(QWidget* parent = nullptr, tGridCorners gridCorners = std::nullopt);
    // A note on the map's file for the status line (see ShowMapViewer).
    void SetLoadNote(const QString& note) { loadNote_ = note; }
    ~TfMapViewer() override;

    // The view the caller gives the map and the calibration points before showing the window.
    TGeoMap* gmMap() const { return gmMap_; }
    // The folder the map's files came from (a stitch's first single map's): "Save" starts there when
    // no stitched-maps folder is set.
    void SetMapFolder(const std::string& folder) { mapFolder_ = folder; }
    // The shown map's calibration points; the calibration window places its corners.
    tCalibPointSet& calibration() { return calibration_; }

    // Zooms to the magnification keeping the image pixel at the view's centre; a change that would not
    // change the shown percentage is left undone. Always writes the percentage into the status bar.
    void ZoomTo(double magnification);
    // Shows, hides and sets the scroll bars from the view's magnification and offsets.
    void SyncScrollBars();

    // The status bar: 0 "X=", 1 "Y=", 2 longitude, 3 latitude, 4 magnification, 5 free text.
    QString StatusText(int panel) const;

    void reject() override; // Esc asks like "Close"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildNavigation();
    void Activated();
    void SetSaveLines(bool calibrated);
    void KeepZoomItemIf(int percent);
    void ZoomItemClicked(int index);
    void MouseActionClicked(int index);
    void FitIfFitting();
    void SaveClick();
    void AdjustMapClick();
    void KeepCalibrationThroughEdits(const struct tAdjustEdits& edits);
    void CalibrateClick();
    void CornerCoordinatesClick();
    void PlaceCorners(const std::optional<std::array<tLatLon, 4>>& known);

    MapViewArea* area_ = nullptr; // the view, its bars and the status bar's panels
    TGeoMap* gmMap_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* saveLines_[3] = {};
    QPushButton* save_ = nullptr;
    QPushButton* adjustMap_ = nullptr;
    QPushButton* calibrate_ = nullptr;
    QPushButton* cornerCoordinates_ = nullptr;
    QWidget* pShowCalib_ = nullptr;
    QCheckBox* showCalib_ = nullptr;
    QPushButton* plus_ = nullptr;
    QPushButton* minus_ = nullptr;
    RadioGroup* zoom_ = nullptr;
    RadioGroup* mouseAction_ = nullptr;

    tGridCorners gridCorners_;
    std::string mapFolder_;
    tGridCorners typedCorners_; // the corner coordinates typed last, offered again
    tCalibPointSet calibration_;
    QString loadNote_;
    bool shownOnce_ = false;
    // The magnification the chosen zoom item gave; once the view leaves it the item is unchecked.
    int zoomItemPercent_ = -1;
};

// Shows a result map: creates the viewer, hands it the map (taken over, not copied) and, when the
// calibration is available, every calibration point not yet given to a view, runs it modally and
// releases it. A map the view refuses (too many pixels) throws KorvathError before anything shows.
// The map's calibration is handed in and comes back as the viewer leaves it. `loadNote`, when given,
// stays in the status line: what reading the map's file found odd but read whole.
void ShowMapViewer(QWidget* parent, Bitmap&& map, tCalibPointSet& calibration,
                   TfMapViewer::tGridCorners gridCorners = std::nullopt, const std::string& mapFolder = {},
                   const QString& loadNote = QString());
