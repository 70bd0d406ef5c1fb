#pragma once
// The map view control: shows a large bitmap at a magnification between 10 % and 1000 % from any
// position, pans and zooms with the mouse, converts between control pixels and image pixels and,
// from calibration points, any image pixel into latitude and longitude; it can mark the points.
// The map viewer and the calibration window host it.
//
// "Paints" below means: the picture is made anew at the next repaint (all changes of one event make
// one repaint), unless the update lock holds; while it holds, the control shows its last picture.

#include "imaging/Bitmap.h"
#include "viewer/CalibrationFit.h"
#include "viewer/GeoMapTypes.h"
#include "viewer/MapViewRenderer.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class TGeoMap : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCalibPoints = 200;

    explicit TGeoMap(QWidget* parent = nullptr);

    // The map. SetMapImage keeps a copy (or takes the bitmap over when moved in), sets the offsets to
    // 0 and paints; magnification and calibration points stay. A map of more than 1,000,000,000
    // pixels throws KorvathError and leaves the control as it was.
    void SetMapImage(const Bitmap& image);
    void SetMapImage(Bitmap&& image);
    const Bitmap& MapImage() const { return image_; }
    int MapWidth() const { return image_.width(); }
    int MapHeight() const { return image_.height(); }

    // The view. Magnification: control pixels per image pixel, kept within 0.1 .. 10; the offsets are
    // the image pixel at the control's top-left corner.
    double Magnification() const { return view_.magnification; }
    int OffsetX() const { return view_.offsetX; }
    int OffsetY() const { return view_.offsetY; }
    // Clamps and paints; the offsets stay.
    void SetMagnification(double magnification);
    // Puts the image pixel at the middle of the control, keeps the view on the image, paints.
    void CenterOn(int x, int y);
    QPoint ScreenToMap(QPoint control) const;
    QPoint MapToScreen(QPoint image) const;
    // While set nothing is painted; clearing it paints.
    void SetUpdateLock(bool locked);
    bool UpdateLock() const { return locked_; }
    // The image pixel under the mouse at the last button press.
    QPoint LastDownPixel() const { return lastDownPixel_; }

    // Calibration points: image pixel plus latitude and longitude in degrees. Each change refits the
    // surfaces behind LatitudeAt and LongitudeAt and paints.
    void ClearCalibPoints();
    // False when 200 points are held already, or when latitude or longitude is not a finite number;
    // nothing is added then. Throws KorvathError under any model but cmBiquadraticPn.
    bool AddCalibPoint(int x, int y, double latitude, double longitude);
    // Gives the first point at pixel (oldX, oldY) new coordinates and a new pixel; false when no point
    // lies there or the new coordinates are not finite numbers.
    bool ReplaceCalibPoint(int oldX, int oldY, double latitude, double longitude, int newX, int newY);
    int CalibPointCount() const { return static_cast<int>(points_.size()); }
    // Degrees at the image pixel; 0 without points.
    double LatitudeAt(int x, int y) const { return fit_.LatitudeAt(x, y); }
    double LongitudeAt(int x, int y) const { return fit_.LongitudeAt(x, y); }

    // Switches to maRubberBand with the line active, starting and ending at the control pixel.
    void StartRubberBandLine(QPoint at);

    // Properties.
    tShowGraticule ShowGraticule() const { return showGraticule_; }
    void SetShowGraticule(tShowGraticule value);
    bool AntiAlias() const { return antiAlias_; }
    void SetAntiAlias(bool value);
    tMouseAction MouseAction() const { return mouseAction_; }
    // Another action ends a drag, zoom window or rubber-band line in progress.
    void SetMouseAction(tMouseAction value);
    tCalibModel CalibModel() const { return calibModel_; }
    void SetCalibModel(tCalibModel value) { calibModel_ = value; }
    // Below this magnification the reduced image is cached; kept within 0 .. 2/3.
    double CacheMagLimit() const { return cacheMagLimit_; }
    void SetCacheMagLimit(double value);
    Colour ColorBackGnd() const { return colorBackGnd_; }
    void SetColorBackGnd(Colour value);
    Colour ColorCalibPoints() const { return colorCalibPoints_; }
    void SetColorCalibPoints(Colour value);
    Colour ColorFrame() const { return colorFrame_; }
    void SetColorFrame(Colour value);
    tFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(tFrameStyle value);
    bool ConfinePanToMapImage() const { return confinePan_; }
    void SetConfinePanToMapImage(bool value) { confinePan_ = value; }
    QString EmptyMsg() const { return emptyMsg_; }
    void SetEmptyMsg(const QString& value);

    // The magnification and smoothing the zoom cache was last made for (magnification 0: none yet).
    double CacheMagnification() const { return renderer_.CacheMagnification(); }
    // The reduced levels prepared in the background after SetMapImage are all made.
    bool ReducedLevelsReady() const { return renderer_.ReducedLevelsReady(); }

signals:
    // After the user panned or zoomed with the mouse.
    void OnZoomPan();
    // After the control has handled the press (LastDownPixel is set) or the move.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at);
    void OnResize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TakeImage(Bitmap&& image);
    void Paint();
    void Refit();
    tMapView ViewState() const;
    void StoreView(const tMapView& view);
    void RenderFrame();
    void DrawCalibMarks(class QPainter& painter) const;
    void DrawRubberBands(class QPainter& painter) const;
    // Repaints the screen rectangle around a rubber band (its outline and a margin).
    void UpdateBandArea(QPoint a, QPoint b);

    Bitmap image_;
    tMapView view_;
    bool locked_ = false;
    std::vector<tGeoPoint> points_;
    tBiquadraticFit fit_;
    QPoint lastDownPixel_;

    tShowGraticule showGraticule_ = tShowGraticule::sgNone;
    bool antiAlias_ = true;
    tMouseAction mouseAction_ = tMouseAction::maPan;
    tCalibModel calibModel_ = tCalibModel::cmBiquadraticPn;
    double cacheMagLimit_ = 2.0 / 3.0;
    Colour colorBackGnd_ = 0xC0C0C0;
    Colour colorCalibPoints_ = 0x0000FF;
    Colour colorFrame_ = 0x000000;
    tFrameStyle frameStyle_ = tFrameStyle::fsSimple;
    bool confinePan_ = true;
    QString emptyMsg_ = QStringLiteral("GeoMap: empty");

    // Pan and drag zoom: the grab point and the offsets then (pan), or the last point (drag zoom).
    bool dragging_ = false;
    QPoint dragAnchor_;
    QPoint dragOffsets_;
    // The zoom window being drawn, in control pixels.
    bool zoomWindow_ = false;
    QPoint zoomStart_, zoomEnd_;
    // The rubber-band line, in control pixels.
    bool rubberLine_ = false;
    QPoint lineStart_, lineEnd_;

    MapViewRenderer renderer_;
    tViewFrame frame_;
    QImage frameImage_; // frame_ seen as a QImage, without a copy
    bool frameStale_ = true;
};
