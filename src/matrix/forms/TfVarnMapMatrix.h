#pragma once
// The map-matrix window: the matrix of single maps to be joined, the loading of their files, and the
// commands that adjust a map or start the stitch.

#include "matrix/SingleMap.h"
#include "matrix/StitchDriver.h"
#include "placemarks/GridHandOver.h"
#include "viewer/CalibrationPoints.h"

#include <QDialog>

class QPainter;

#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QPushButton;
class QStatusBar;
class MatrixView;
class NumberField;

class TfVarnMapMatrix : public QDialog {
    Q_OBJECT
public:
    // In the placemark-grid stitch the window loads the grid's images and joins them by the grid rules.
    explicit TfVarnMapMatrix(QWidget* parent = nullptr, tGridHandOver grid = {});
    ~TfVarnMapMatrix() override;

    // Operations the stitch driver and the grid stitch use.
    tMapList& maps() { return mapList_; }
    int currentMap() const { return currentMap_; }
    bool mapsLoaded() const { return mapsLoaded_; }
    void setMapsLoaded(bool loaded) { mapsLoaded_ = loaded; }
    uint8_t mapFormat() const { return mapFormat_; }
    void DrawMap(tSingleMap& map);
    static void DrawJoinMark(QPainter& painter, const QRect& cell, uint8_t correlation);
    void FrameMap(const tSingleMap& map, bool selected);
    void LayoutMatrix();
    void UpdateCommands();
    // The load warnings of the maps (see tSingleMap::loadWarnings) in the status line.
    void ShowLoadWarnings();
    // Sets the number fields and rebuilds the list for that size (before the window shows).
    void RebuildForSize(int rows, int cols);

    // Commands.
    void NewMatrix();
    void LoadAllMaps();
    bool LoadSingleMap();
    void ShowMaps(bool shown);
    void AdjustCurrentMap();
    void Execute();
    // Composes the result and shows it.
    void ShowResult();
    const Bitmap& resultMap() const { return resultMap_; }
    const tStitchState& stitchState() const { return stitchState_; }
    const tGridHandOver& gridHandOver() const { return grid_; }
    const tCalibPointSet& resultCalibration() const { return resultCalibration_; }
    void ConvertBmpToJpeg();
    void CompressAllSingleMaps();
    void SelectMap(int index);

    // Ends the program at once, nothing saved ("Exit"); tests replace it.
    static std::function<void()>& ProgramExit();

    void reject() override; // Esc and the close box ask like "Close"

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void MatrixSizeChanged();
    bool ConfirmDiscard();
    void StartNewMatrix(int rows, int cols);
    void FillPlacemarkGrid();
    void SelectByKey(int key);
    class StitchHost;
    void DoubleClick();
    bool LoadPicture(tSingleMap& map);
    int WriteJpegCopies(const std::vector<const tSingleMap*>& maps);

    tMapList mapList_;
    int currentMap_ = -1;
    bool mapsLoaded_ = false;
    uint8_t mapFormat_ = 0;
    tStitchState stitchState_;
    Bitmap resultMap_;
    tCalibPointSet resultCalibration_; // the result's, kept while the window lives
    bool busy_ = false;       // a loop that processes events runs; commands wait for it
    bool gridFilled_ = false;
    tGridHandOver grid_;

    MatrixView* view_ = nullptr;
    NumberField* rows_ = nullptr;
    NumberField* cols_ = nullptr;
    QCheckBox* showMaps_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* executeButton_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* loadAllButton_ = nullptr;
    QPushButton* loadSingleButton_ = nullptr;
    QPushButton* adjustButton_ = nullptr;
    QStatusBar* status_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* convertAction_ = nullptr;
    QAction* compressAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* newAction_ = nullptr;
    QAction* loadAllAction_ = nullptr;
    QAction* loadSingleAction_ = nullptr;
    QAction* showAction_ = nullptr;
    QAction* adjustAction_ = nullptr;
    QAction* stitchAction_ = nullptr;
};
