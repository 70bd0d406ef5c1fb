/*
 * Draws a large bitmap at a chosen magnification and offset, pans and zooms it with the mouse, and
 * holds calibration points whose fit turns image pixels into latitude and longitude. Every setter
 * ends in Paint, which only marks the cached frame stale and asks for a repaint. paintEvent then
 * has the renderer rebuild the frame (image, then calibration marks or empty message, then border)
 * only when it is stale or resized, and draws the rubber bands over it each time. view_ holds
 * magnification and offsets; ViewState adds the image and control sizes for the free view
 * functions, and StoreView copies their results back. What the mouse does depends on mouseAction_:
 * pans and drag zooms run on press and move, the zoom window on press, move and release, and the
 * rubber-band line on press and move.
 */
#include "viewer/forms/TGeoMap.h"

#include "platform/forms/ColorConversion.h"
#include "platform/KorvathError.h"
#include "viewer/MapImageLimit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// Converts between Qt points and the tPoint type taken by the free view functions (ScreenToMap,
// PannedOffsets, ZoomToWindow and the others).
tPoint ToPoint(QPoint p) { return {p.x(), p.y()}; }
QPoint ToQPoint(tPoint p) { return {p.x, p.y}; }

QColor ToQColor(Colour colour) { return ColorFromBgr(static_cast<int32_t>(colour)); }

// The three pan actions share the drag code; maPanHoriz and maPanVert differ only in which offset
// mouseMoveEvent lets change.
bool IsPan(tMouseAction action)
{
    return action == tMouseAction::maPan || action == tMouseAction::maPanHoriz || action == tMouseAction::maPanVert;
}

// Corners above, right, below and left of the centre: centre (50,50) and distance 8 give (50,42),
// (58,50), (50,58) and (42,50).
QPolygon Diamond(QPoint centre, int distance)
{
    return QPolygon({centre + QPoint(0, -distance), centre + QPoint(distance, 0), centre + QPoint(0, distance),
                     centre + QPoint(-distance, 0)});
}

} // namespace

TGeoMap::TGeoMap(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GeoMap"));
    // With mouse tracking, mouseMoveEvent and OnMouseMove also fire while no button is held.
    setMouseTracking(true);
    // paintEvent covers every pixel itself (frame image or background fill), so Qt need not clear
    // the control first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGeoMap::SetMapImage(const Bitmap& image)
{
    // The size is checked before the copy is made, so a map that is too big is never copied.
    CheckMapImageSize(objectName().toStdString(), image.width(), image.height());
    TakeImage(Bitmap(image));
}

void TGeoMap::SetMapImage(Bitmap&& image)
{
    CheckMapImageSize(objectName().toStdString(), image.width(), image.height());
    TakeImage(std::move(image));
}

void TGeoMap::TakeImage(Bitmap&& image)
{
    renderer_.SetImage(nullptr); // its background work reads the image that is replaced here
    image_ = std::move(image);
    renderer_.SetImage(&image_);
    view_.offsetX = view_.offsetY = 0;
    Paint();
}

void TGeoMap::SetMagnification(double magnification)
{
    view_.magnification = ClampMagnification(magnification, view_.magnification);
    Paint();
}

void TGeoMap::CenterOn(int x, int y)
{
    // CenterView needs the image and control sizes, so it works on a full ViewState copy;
    // StoreView takes back only magnification and offsets.
    tMapView view = ViewState();
    CenterView(view, {x, y});
    StoreView(view);
    Paint();
}

QPoint TGeoMap::ScreenToMap(QPoint control) const { return ToQPoint(::ScreenToMap(ViewState(), ToPoint(control))); }

QPoint TGeoMap::MapToScreen(QPoint image) const { return ToQPoint(::MapToScreen(ViewState(), ToPoint(image))); }

void TGeoMap::SetUpdateLock(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    // Paint while locked only marked the frame stale, so clearing the lock paints once to show
    // every change made in the meantime.
    if (!locked_)
        Paint();
}

void TGeoMap::ClearCalibPoints()
{
    points_.clear();
    fit_ = tBiquadraticFit();
    Paint();
}

bool TGeoMap::AddCalibPoint(int x, int y, double latitude, double longitude)
{
    if (calibModel_ != tCalibModel::cmBiquadraticPn)
        throw KorvathError("Component \"%s\": current calibration model does not support this version of AddCalibPoint",
                           {objectName().toStdString()});
    bool added = false;
    // If either test fails, the points and the fit stay as they are, but the control still paints
    // and the call returns false.
    if (CalibPointCount() < kMaxCalibPoints && std::isfinite(latitude) && std::isfinite(longitude)) {
        points_.push_back({x, y, latitude, longitude});
        Refit();
        added = true;
    }
    Paint();
    return added;
}

bool TGeoMap::ReplaceCalibPoint(int oldX, int oldY, double latitude, double longitude, int newX, int newY)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return false;
    // Pixels must match exactly; when two points share a pixel, only the first is changed.
    const auto point = std::find_if(points_.begin(), points_.end(),
                                    [&](const tGeoPoint& p) { return p.x == oldX && p.y == oldY; });
    if (point == points_.end())
        return false;
    *point = {newX, newY, latitude, longitude};
    Refit();
    Paint();
    return true;
}

// The fit is made anew from all points after each change.
void TGeoMap::Refit() { fit_ = tBiquadraticFit(points_); }

void TGeoMap::StartRubberBandLine(QPoint at)
{
    SetMouseAction(tMouseAction::maRubberBand);
    // If the action already was maRubberBand, SetMouseAction keeps an old line active, so its area
    // is queued for repaint here before the line restarts at the new point.
    if (rubberLine_)
        UpdateBandArea(lineStart_, lineEnd_);
    rubberLine_ = true;
    lineStart_ = lineEnd_ = at;
    UpdateBandArea(lineStart_, lineEnd_);
}

void TGeoMap::SetShowGraticule(tShowGraticule value)
{
    if (value == showGraticule_)
        return;
    showGraticule_ = value;
    Paint();
}

void TGeoMap::SetAntiAlias(bool value)
{
    antiAlias_ = value;
    Paint();
}

void TGeoMap::SetMouseAction(tMouseAction value)
{
    if (value == mouseAction_)
        return;
    // A drag, zoom window or line of the old action ends with it; its outline goes.
    if (zoomWindow_)
        UpdateBandArea(zoomStart_, zoomEnd_);
    if (rubberLine_)
        UpdateBandArea(lineStart_, lineEnd_);
    // The areas were queued above while the flags still showed the bands; with the flags now
    // false, the next paint leaves the bands out there.
    dragging_ = zoomWindow_ = rubberLine_ = false;
    mouseAction_ = value;
}

void TGeoMap::SetCacheMagLimit(double value)
{
    // A NaN would pass through std::clamp unchanged, so it leaves the limit as it was. Examples:
    // 1.0 becomes 2/3, and -0.5 becomes 0.
    if (std::isnan(value))
        return;
    cacheMagLimit_ = std::clamp(value, 0.0, 2.0 / 3.0);
    Paint();
}

void TGeoMap::SetColorBackGnd(Colour value)
{
    colorBackGnd_ = value;
    Paint();
}

void TGeoMap::SetColorCalibPoints(Colour value)
{
    colorCalibPoints_ = value;
    Paint();
}

void TGeoMap::SetColorFrame(Colour value)
{
    colorFrame_ = value;
    Paint();
}

void TGeoMap::SetFrameStyle(tFrameStyle value)
{
    frameStyle_ = value;
    Paint();
}

void TGeoMap::SetEmptyMsg(const QString& value)
{
    emptyMsg_ = value;
    Paint();
}

tMapView TGeoMap::ViewState() const
{
    // The image and control sizes are read fresh on each call, so they stay right after a resize
    // or a new map.
    tMapView view = view_;
    view.mapWidth = image_.width();
    view.mapHeight = image_.height();
    view.viewWidth = width();
    view.viewHeight = height();
    return view;
}

void TGeoMap::StoreView(const tMapView& view)
{
    view_.magnification = view.magnification;
    view_.offsetX = view.offsetX;
    view_.offsetY = view.offsetY;
}

void TGeoMap::Paint()
{
    // frameStale_ stays set while locked, so the first paintEvent after the lock ends still
    // rebuilds the frame.
    frameStale_ = true;
    if (!locked_)
        update();
}

// The picture without the rubber bands: background and image, then the calibration marks (or the
// empty message) and the frame. The rubber bands come and go over it without making it again.
void TGeoMap::RenderFrame()
{
    // frameStale_ is cleared even when the renderer hands back an empty frame.
    renderer_.Render(ViewState(), antiAlias_, cacheMagLimit_, colorBackGnd_, frame_);
    frameStale_ = false;
    if (frame_.pixels.empty()) {
        // With a null frameImage_, paintEvent fills the background only.
        frameImage_ = QImage();
        return;
    }
    // frameImage_ wraps frame_.pixels without copying, at 4 bytes per pixel, so the marks below
    // draw straight into frame_; frame_ must not be rebuilt while frameImage_ is in use, which is
    // why both are replaced together here.
    frameImage_ = QImage(reinterpret_cast<uchar*>(frame_.pixels.data()), frame_.width, frame_.height,
                         static_cast<qsizetype>(frame_.width) * 4, QImage::Format_RGB32);
    QPainter painter(&frameImage_);
    if (image_.empty()) {
        painter.setPen(ToQColor(colorFrame_));
        // The text sits 10 pixels in from the top-left; max(0, …) keeps the box from getting a
        // negative size in a control narrower than 10 pixels.
        painter.drawText(QRect(10, 10, std::max(0, frame_.width - 10), std::max(0, frame_.height - 10)),
                         Qt::AlignLeft | Qt::AlignTop, emptyMsg_);
    } else if (showGraticule_ == tShowGraticule::sgPoints || showGraticule_ == tShowGraticule::sgPointsAndLines) {
        DrawCalibMarks(painter);
    }
    if (frameStyle_ == tFrameStyle::fsSimple) {
        painter.setPen(ToQColor(colorFrame_));
        painter.setBrush(Qt::NoBrush);
        // Width - 1 and height - 1 put the border's right and bottom lines on the control's last
        // column and row.
        painter.drawRect(0, 0, frame_.width - 1, frame_.height - 1);
    }
}

void TGeoMap::DrawCalibMarks(QPainter& painter) const
{
    // A width of 0 gives Qt's cosmetic pen, one pixel wide.
    const QPen mark(ToQColor(colorCalibPoints_), 0);
    const QPen white(Qt::white, 0);
    painter.setBrush(Qt::NoBrush);
    // The outer diamond reaches 10 pixels from its point, so points up to 11 pixels outside the
    // control are still drawn and their marks show at the edge; points farther out are skipped.
    const QRect reach = rect().adjusted(-11, -11, 11, 11);
    for (const tGeoPoint& point : points_) {
        const QPoint p = MapToScreen({point.x, point.y});
        if (!reach.contains(p))
            continue;
        painter.setPen(mark);
        // Each mark is a cross 17 pixels across inside a diamond, then a white diamond one pixel
        // out and one in the mark colour a pixel further, so it stands out on light and dark maps
        // alike.
        painter.drawLine(p - QPoint(8, 0), p + QPoint(8, 0));
        painter.drawLine(p - QPoint(0, 8), p + QPoint(0, 8));
        painter.drawPolygon(Diamond(p, 8));
        painter.setPen(white);
        painter.drawPolygon(Diamond(p, 9));
        painter.setPen(mark);
        painter.drawPolygon(Diamond(p, 10));
    }
}

// A white line under a black dashed one shows on any map, light or dark.
void TGeoMap::DrawRubberBands(QPainter& painter) const
{
    painter.setBrush(Qt::NoBrush);
    for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
        painter.setPen(QPen(style == Qt::SolidLine ? Qt::white : Qt::black, 0, style));
        if (zoomWindow_) {
            // The outline runs through the press point and the mouse point themselves.
            const QRect window = QRect(zoomStart_, zoomEnd_).normalized();
            // Example: press (10,10) and mouse (30,20) give a QRect 21 by 11, which drawRect would
            // stroke one pixel too far; shrunk to 20 by 10, its outline runs from x 10 to 30 and y
            // 10 to 20.
            painter.drawRect(QRect(window.topLeft(), window.size() - QSize(1, 1)));
        }
        if (rubberLine_)
            painter.drawLine(lineStart_, lineEnd_);
    }
}

// Example: a (10,20) and b (5,40) normalize to (5,20)–(10,40) and grow by 2 to (3,18)–(12,42),
// covering the line and a margin.
void TGeoMap::UpdateBandArea(QPoint a, QPoint b) { update(QRect(a, b).normalized().adjusted(-2, -2, 2, 2)); }

void TGeoMap::paintEvent(QPaintEvent*)
{
    // While locked, the old frameImage_ is shown as it is; otherwise the frame is rebuilt when
    // stale or when its size no longer matches the control, so a resize alone also renders.
    if (!locked_ && (frameStale_ || frame_.width != width() || frame_.height != height()))
        RenderFrame();
    QPainter painter(this);
    // A frame smaller than the control (left from before a resize while locked, or empty) would
    // leave pixels uncovered, so the background colour goes down first.
    if (frameImage_.width() < width() || frameImage_.height() < height())
        painter.fillRect(rect(), ToQColor(colorBackGnd_));
    if (!frameImage_.isNull())
        painter.drawImage(0, 0, frameImage_);
    // Bands are drawn even while locked, because they are not part of the frame.
    if (zoomWindow_ || rubberLine_)
        DrawRubberBands(painter);
}

void TGeoMap::resizeEvent(QResizeEvent*)
{
    Paint();
    // The signal comes after Paint, and the repaint is deferred, so handlers see the new size and
    // can still change the view before anything is drawn.
    emit OnResize();
}

void TGeoMap::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Set before any action handling and before OnMouseDown, so handlers read the pixel under this
    // press.
    lastDownPixel_ = ScreenToMap(at);
    const bool left = event->button() == Qt::LeftButton;
    // Only the left button starts a pan, drag zoom, zoom window or line; every button still emits
    // OnMouseDown.
    if (left && (IsPan(mouseAction_) || mouseAction_ == tMouseAction::maZoomDrag)) {
        // The grab starts where the button went down, so the grabbed point stays under the mouse.
        dragging_ = true;
        dragAnchor_ = at;
        dragOffsets_ = {view_.offsetX, view_.offsetY};
    } else if (left && mouseAction_ == tMouseAction::maZoomWind && InsideView(ViewState(), ToPoint(at))) {
        zoomWindow_ = true;
        zoomStart_ = zoomEnd_ = at;
        UpdateBandArea(zoomStart_, zoomEnd_);
    } else if (left && mouseAction_ == tMouseAction::maRubberBand) {
        // Without Ctrl, each left click toggles the line: the first starts it at the click, and
        // the next ends it and queues its area for repaint. With Ctrl, an active line keeps its
        // end and takes the click as its new start.
        if (!(event->modifiers() & Qt::ControlModifier)) {
            rubberLine_ = !rubberLine_;
            if (rubberLine_)
                lineStart_ = lineEnd_ = at;
            UpdateBandArea(lineStart_, lineEnd_);
        } else if (rubberLine_) {
            UpdateBandArea(lineStart_, lineEnd_);
            lineStart_ = at;
            UpdateBandArea(lineStart_, lineEnd_);
        }
    }
    emit OnMouseDown(event->button(), event->modifiers(), at);
}

void TGeoMap::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    tMapView view = ViewState();
    if (IsPan(mouseAction_) || mouseAction_ == tMouseAction::maZoomDrag) {
        // A move without the left button ends any drag; a move with it held but no drag yet (the
        // press came under another action) starts the grab here.
        if (!leftHeld) {
            dragging_ = false;
        } else if (!dragging_) {
            dragging_ = true;
            dragAnchor_ = at;
            dragOffsets_ = {view_.offsetX, view_.offsetY};
        } else if (InsideView(view, ToPoint(at))) {
            if (mouseAction_ == tMouseAction::maZoomDrag) {
                // Drag zoom works step by step: the anchor moves to each new point, so every step
                // zooms by the movement since the previous event.
                ZoomDragStep(view, ToPoint(dragAnchor_), ToPoint(at));
                dragAnchor_ = at;
            } else {
                // The pan is measured from the grab each time, so it depends only on the grab and
                // the current mouse point, not on earlier moves.
                const tPoint panned = PannedOffsets(view, ToPoint(dragAnchor_), ToPoint(dragOffsets_), ToPoint(at));
                // maPanVert keeps the horizontal offset and maPanHoriz the vertical one; maPan
                // changes both.
                if (mouseAction_ != tMouseAction::maPanVert)
                    view.offsetX = panned.x;
                if (mouseAction_ != tMouseAction::maPanHoriz)
                    view.offsetY = panned.y;
                if (confinePan_)
                    ConfineView(view);
            }
            // A repaint and OnZoomPan come only when the step changed the magnification or an
            // offset.
            if (view.magnification != view_.magnification || view.offsetX != view_.offsetX
                || view.offsetY != view_.offsetY) {
                StoreView(view);
                Paint();
                emit OnZoomPan();
            }
        }
    } else if (mouseAction_ == tMouseAction::maZoomWind && zoomWindow_) {
        UpdateBandArea(zoomStart_, zoomEnd_);
        // The window's end stays on the control: in a control 400 wide, a mouse at x 450 gives
        // 400.
        zoomEnd_ = QPoint(std::clamp(at.x(), 0, width()), std::clamp(at.y(), 0, height()));
        UpdateBandArea(zoomStart_, zoomEnd_);
    } else if (mouseAction_ == tMouseAction::maRubberBand && rubberLine_) {
        UpdateBandArea(lineStart_, lineEnd_);
        lineEnd_ = at;
        UpdateBandArea(lineStart_, lineEnd_);
    }
    emit OnMouseMove(event->buttons(), event->modifiers(), at);
}

void TGeoMap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    // Only a zoom window in progress cares about the release; a left release has already ended any
    // drag above.
    if (mouseAction_ != tMouseAction::maZoomWind || !zoomWindow_)
        return;
    if (event->button() == Qt::RightButton) {
        // The right button drops the window without zooming.
        zoomWindow_ = false;
        UpdateBandArea(zoomStart_, zoomEnd_);
    } else if (event->button() == Qt::LeftButton) {
        zoomWindow_ = false;
        UpdateBandArea(zoomStart_, zoomEnd_);
        const QPoint at = event->position().toPoint();
        // The release point is clamped like the moves, so the window never reaches past the
        // control.
        const QPoint release(std::clamp(at.x(), 0, width()), std::clamp(at.y(), 0, height()));
        tMapView view = ViewState();
        // The view changes only when ZoomToWindow returns true; otherwise the window just
        // disappears.
        if (ZoomToWindow(view, ToPoint(zoomStart_), ToPoint(release))) {
            StoreView(view);
            Paint();
            emit OnZoomPan();
        }
    }
}
