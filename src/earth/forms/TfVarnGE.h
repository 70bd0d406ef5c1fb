#pragma once
// The globe capture window: five steps on five pages beside the embedded globe view. Step 0 waits for
// the globe; step 1 frames the map by the eye altitude and the window's size (Map); step 2 cuts it
// into rows x columns of images (Images); step 3 sets up the scan (Scan); step 4 watches the scan.
// The planning arithmetic and the scan itself are engine routines (CapturePlan, CaptureLayout,
// CaptureRun); the window adds its pages, timer, keys and questions.

#include "earth/CaptureLayout.h"
#include "earth/CaptureRun.h"
#include "earth/forms/TfVarnGEMap.h"
#include "imaging/Bitmap.h"
#include "viewer/CalibrationPoints.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class GlobeConnector;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class RadioGroup;
class TGEPanel;
class TfVarnGEMap;

class TfVarnGE : public QDialog {
    Q_OBJECT
public:
    explicit TfVarnGE(std::shared_ptr<GlobeConnector> connector, QWidget* parent = nullptr);
    ~TfVarnGE() override;

    // The result for the caller.
    bool captureComplete() const { return captureComplete_; }
    bool keepPartial() const { return keepPartial_; }
    Bitmap& captureResult() { return captureResult_; }
    tCalibPointSet& calibration() { return calibration_; }

    int step() const { return step_; }
    double eyeAltitude() const { return eyeAltitude_; }
    double mapAltitude() const { return mapAltitude_; }
    const tCapturePlan& plan() const { return plan_; }
    const tCaptureLayout& layout() const { return layout_; }
    TGEPanel* ge() const { return ge_; }
    TfVarnGEMap* overview() const { return overview_; }
    QTimer* stepTimer() const { return stepTimer_; }

    // Used by the scan as well.
    void RefreshStep();
    void SetEyeAltitude(double metres);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    class WindowHost;

    void BuildLayout();
    QWidget* BuildWaitPage();
    QWidget* BuildFramePage();
    QWidget* BuildPlanPage();
    QWidget* BuildScanPage();
    QWidget* BuildProgressPage();
    std::array<QLineEdit*, 5> SizeFields(class QFormLayout* form, QWidget* page, char digit);
    void Activate();
    void ShowPage(int page);
    void SetUnitLabels();
    // A fixed wait, scaled by plus.waitScale; blocks without processing events.
    void Wait(int milliseconds) const;

    void StepTick();
    void RefreshFrameStep();
    void RefreshPlanStep();
    void RefreshScanStep();
    void ShowFileSize();
    void AltitudeEntered();
    void AltitudeStep(int step);
    void AltitudeKey(int key);
    void RowsChanged(int value);
    void ColsChanged(int value);
    void MapClick();
    void ImagesClick();
    void BackToFrameClick();
    void BackToPlanClick();
    void SettingsClick();
    void ScanClick();
    void BreakClick();
    void StreamingBreakClick();
    void MoveToMapCentre();
    void SetTerrainLayer(bool visible);
    void DrawProgressMatrix(int row, int col);
    void CloseOverview();
    tViewExtents Extents() const;
    int viewWidth() const;
    int viewHeight() const;
    QString Distance(double metres) const;
    QString Pixels(std::uint64_t count) const;

    TGEPanel* ge_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QTimer* stepTimer_ = nullptr;
    QPointer<TfVarnGEMap> overview_;

    // Step 1
    QLineEdit* eAlti2_ = nullptr;
    QLabel* lUnit2_ = nullptr;
    QLineEdit *eMapWidth2_ = nullptr, *eMapHeight2_ = nullptr, *ePixelWidth2_ = nullptr, *ePixelHeight2_ = nullptr,
              *ePixelMap2_ = nullptr;
    // Step 2
    QLineEdit* eAlti3_ = nullptr;
    QLineEdit *eMapWidth3_ = nullptr, *eMapHeight3_ = nullptr, *ePixelWidth3_ = nullptr, *ePixelHeight3_ = nullptr,
              *ePixelMap3_ = nullptr, *eNumImages_ = nullptr, *eImageWidth_ = nullptr, *eImageHeight_ = nullptr;
    QCheckBox* cbSame_ = nullptr;
    QSpinBox *seNumRows_ = nullptr, *seNumCols_ = nullptr;
    // Step 3
    QLineEdit* leMapName_ = nullptr;
    RadioGroup *rgGraphicFormat_ = nullptr, *rgPixelFormat_ = nullptr;
    QLabel *stPixelSize_ = nullptr, *stFileSize_ = nullptr;
    // Step 4
    QLabel *lNumRows_ = nullptr, *lNumCols_ = nullptr, *pRow_ = nullptr, *pCol_ = nullptr, *iMatrix_ = nullptr;
    QLabel *lStreaming_ = nullptr, *lProgress_ = nullptr, *lBePatient_ = nullptr;
    QPushButton* sbProgress_ = nullptr;
    QList<QLabel*> unitLabels_;

    int step_ = 0;
    bool activated_ = false;
    bool keysAtStepOne_ = false;
    double eyeAltitude_ = 0;
    bool altitudeOwned_ = false;
    double mapAltitude_ = 0, mapNorth_ = 0, mapWest_ = 0, mapCentreLat_ = 0, mapCentreLon_ = 0;
    int planRows_ = 0, planCols_ = 0;
    std::int64_t resultWidth_ = 0, resultHeight_ = 0;
    int mapWidthM_ = 0, mapHeightM_ = 0, tileWidthM_ = 0, tileHeightM_ = 0;
    int criticalLimit_ = 0;
    bool criticalConfirmed_ = false;
    bool rowsEditing_ = false, colsEditing_ = false;
    tCapturePlan plan_;
    tCaptureLayout layout_;

    Bitmap captureResult_;
    tCalibPointSet calibration_;
    bool breakRequested_ = false;
    bool streamingBreak_ = false;
    bool captureComplete_ = false;
    bool keepPartial_ = false;
    bool scanning_ = false;
    bool closed_ = false;
};

// The main window's Google Earth command: the capture window, then the result in the map viewer with
// its calibration points (square pixels first when plus.quadraticallyPixels is set).
void RunGlobeCapture(QWidget* mainWindow, std::shared_ptr<GlobeConnector> connector);
