/*
 * Shows the engine's latest frame and turns mouse and key input into camera jumps. A 25 ms timer
 * compares the engine's frame serial with the serial last painted and repaints only when they
 * differ, so an idle engine costs no painting. Painting copies the frame inside ReadFrame's
 * callback into a QImage over a fill of the outside-coverage colour. Panning and zooming read the
 * engine's current geometry, work out a new Mercator centre, turn it back into latitude and
 * longitude and hand the camera to JumpTo. Resizing passes the new view size to the engine.
 */
#include "earth/forms/GlobeRenderWidget.h"

#include "earth/GlobeEngine.h"
#include "imaging/PixelConversion.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRefreshMs = 25;

// Every camera field but the focus point is kept; the longitude is wrapped, so a centre panned
// past u = 1 or below 0 comes back into [-180, 180).
tCameraInfo WithCentre(tCameraInfo camera, const tMercatorPoint& centre)
{
    camera.focusPointLatitude = MercatorVToLatitude(centre.v);
    camera.focusPointLongitude = NormalizedLongitude(MercatorUToLongitude(centre.u));
    return camera;
}

} // namespace

GlobeRenderWidget::GlobeRenderWidget(std::shared_ptr<GlobeEngine> engine, QWidget* parent)
    : QWidget(parent), engine_(std::move(engine)), refresh_(new QTimer(this))
{
    setObjectName(QStringLiteral("Render"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(64, 64);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, [this] {
        if (engine_->FrameSerial() != shownSerial_)
            update();
    });
    refresh_->start();
}

void GlobeRenderWidget::CopyFrameTo(Bitmap& bitmap, int width, int height) const
{
    engine_->ReadFrame([&](const Bitmap& frame) {
        // The copy is clipped to the smallest of the requested size, the bitmap and the frame;
        // rows and columns beyond that keep their old pixels.
        const int w = std::min({width, bitmap.width(), frame.width()});
        const int h = std::min({height, bitmap.height(), frame.height()});
        for (int y = 0; y < h; ++y)
            RowFromBgr24(frame.row(y), bitmap.format(), bitmap.row(y), w);
    });
}

void GlobeRenderWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QImage image;
    shownSerial_ = engine_->FrameSerial(); // read first: a change while copying shows on the next tick
    engine_->ReadFrame([&](const Bitmap& frame) {
        if (!frame.empty())
            image = QImage(frame.bits(), frame.width(), frame.height(), static_cast<qsizetype>(frame.stride()),
                           QImage::Format_BGR888)
                        .copy();
    });
    const QColor outside(RedOf(kOutsideCoverageColour), GreenOf(kOutsideCoverageColour), BlueOf(kOutsideCoverageColour));
    painter.fillRect(rect(), outside);
    painter.drawImage(0, 0, image);
}

void GlobeRenderWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    engine_->SetViewSize(width(), height());
}

void GlobeRenderWidget::PanByPixels(int dx, int dy)
{
    const GlobeViewGeometry view = engine_->Geometry();
    tMercatorPoint centre = view.centre();
    // Subtracting moves the centre against the drag: 10 px right at 0.001 units per pixel moves
    // the centre 0.01 west, so the map follows the pointer.
    centre.u -= dx * view.unitsPerPixel();
    centre.v -= dy * view.unitsPerPixel();
    engine_->JumpTo(WithCentre(engine_->Camera(), centre));
}

void GlobeRenderWidget::ZoomAt(QPointF viewPoint, double factor)
{
    const GlobeViewGeometry view = engine_->Geometry();
    tCameraInfo camera = engine_->Camera();
    // The range is clamped before scale is taken, so scale is the zoom actually applied: 1000 with
    // factor 0.5 gives 500 and scale 0.5; at a limit already reached scale is 1 and the centre
    // stays.
    const double range = std::clamp(camera.range * factor, kMinimumRange, kMaximumRange);
    const double scale = range / camera.range;
    // The point under the mouse stays where it is.
    const tMercatorPoint under = view.PixelToMercator(viewPoint.x(), viewPoint.y());
    // The pointer's offset from the view's middle, in Mercator units at the new scale, is taken
    // back from the point under it: 100 px right of the middle, 0.001 units per pixel and scale
    // 0.5 put the new centre 0.05 west of that point.
    const tMercatorPoint centre{under.u - (viewPoint.x() - view.width() / 2.0) * view.unitsPerPixel() * scale,
                                under.v - (viewPoint.y() - view.height() / 2.0) * view.unitsPerPixel() * scale};
    camera.range = range;
    engine_->JumpTo(WithCentre(camera, centre));
}

void GlobeRenderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragLast_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void GlobeRenderWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        const QPoint now = event->position().toPoint();
        // Only the change since the last move event is panned, so the pan adds up to the whole
        // drag.
        const QPoint delta = now - dragLast_;
        if (!delta.isNull())
            PanByPixels(delta.x(), delta.y());
        dragLast_ = now;
    }
}

void GlobeRenderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void GlobeRenderWidget::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units of angleDelta; 2^(-steps/2) scales the range by about 0.707 per
    // notch forward, so two notches halve it and backward notches enlarge it.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        ZoomAt(event->position(), std::pow(2.0, -steps / 2));
    event->accept();
}

void GlobeRenderWidget::keyPressEvent(QKeyEvent* event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // A key step is an eighth of the smaller side, at least 16 px: a 640 x 480 view pans 60 px.
    const int step = std::max(16, std::min(width(), height()) / 8);
    switch (event->key()) {
    case Qt::Key_Plus: ZoomAt(middle, 0.5); break;
    case Qt::Key_Minus: ZoomAt(middle, 2.0); break;
    // Left pans by +step, like dragging right: the centre moves west, so more of the west comes
    // into view.
    case Qt::Key_Left: PanByPixels(step, 0); break;
    case Qt::Key_Right: PanByPixels(-step, 0); break;
    case Qt::Key_Up: PanByPixels(0, step); break;
    case Qt::Key_Down: PanByPixels(0, -step); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
