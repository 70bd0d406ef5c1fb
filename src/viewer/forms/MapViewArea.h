#pragma once
// The map area of the viewer and the calibration window: the map view gmMap with its scroll bars, and
// the six panels of the status bar below it (0 "X=", 1 "Y=", 2 longitude, 3 latitude, 4 magnification,
// 5 free text). It zooms keeping the pixel at the centre, keeps the bars in step with the view, reads
// out the pixel under the mouse (and latitude and longitude while the map is calibrated) and scrolls
// or, with Ctrl, zooms by the wheel.

#include <QWidget>

struct tCalibPointSet;

class QLabel;
class QScrollBar;
class QStatusBar;
class QWheelEvent;
class TGeoMap;

enum : int { kPanelX, kPanelY, kPanelLongitude, kPanelLatitude, kPanelMagnification, kPanelFree };

class MapViewArea : public QWidget {
    Q_OBJECT
public:
    // The status bar ("sbStatus", a child of `window`) is for the window to place below the area.
    // Latitude and longitude are read out while `calibration` (the window's, outliving the area) is available.
    MapViewArea(QWidget* window, const tCalibPointSet& calibration);

    TGeoMap* map() const { return gmMap_; }
    QStatusBar* statusBar() const { return statusBar_; }

    // Zooms to the magnification keeping the image pixel at the view's centre; a change that would not
    // change the shown percentage is left undone. Always writes the percentage into the status bar.
    void ZoomTo(double magnification);
    // Sets the magnification exactly (fitting), keeping the centre.
    void SetMagnificationExactly(double magnification);
    // Writes the percentage into the status bar.
    void ShowMagnification();
    // Shows, hides and sets the scroll bars from the view's magnification and offsets.
    void SyncScrollBars();
    // Without a horizontal bar, as the map shows whole.
    void HideBars();

    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

signals:
    // Before a zoom changes the view, with the percentage it will show.
    void AboutToZoom(int percent);
    // After the percentage was written.
    void MagnificationShown(int percent);
    // The view changed its size.
    void MapResized();
    void MapMouseMoved(QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildStatusBar();
    void Scrolled();
    void MouseMove(QPoint at);
    void ClearReadOut();
    bool Wheel(QWheelEvent* event);

    const tCalibPointSet& calibration_;
    TGeoMap* gmMap_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QScrollBar* sbHor_ = nullptr;
    QScrollBar* sbVer_ = nullptr;
    QWidget* pVer_ = nullptr;
    QWidget* pVerHor_ = nullptr;
    QLabel* status_[6] = {};
    int barBreadth_ = 0; // control pixels
    bool syncing_ = false; // the bars are being set from the view: their signals are not scrolls
    int wheelZoomRest_ = 0; // Ctrl+wheel: the part of a notch not yet zoomed
};
