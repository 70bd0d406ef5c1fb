#include "viewer/forms/MapViewArea.h"

#include "platform/forms/ControlTags.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/ViewerZoom.h"

#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStatusWidths[6] = {65, 65, 100, 100, 65, 50};
// One arrow click of a scroll bar moves the map by about this many control pixels.
constexpr int kScrollLineControlPixels = 20;

tMapView ViewOf(const TGeoMap& map)
{
    return {map.MapWidth(), map.MapHeight(), map.width(), map.height(), map.Magnification(), map.OffsetX(), map.OffsetY()};
}

void SetBar(QScrollBar* bar, const tViewerScrollBar& state, double magnification)
{
    bar->setRange(0, state.maximum);
    bar->setPageStep(state.pageStep);
    bar->setSingleStep(std::max(1, static_cast<int>(kScrollLineControlPixels / magnification)));
    bar->setValue(state.position);
}

} // namespace

MapViewArea::MapViewArea(QWidget* window, const tCalibPointSet& calibration) : QWidget(window), calibration_(calibration)
{
    setObjectName(QStringLiteral("pMap"));
    gmMap_ = new TGeoMap(this);
    gmMap_->setObjectName(QStringLiteral("gmMap"));
    gmMap_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    gmMap_->installEventFilter(this);

    sbHor_ = new QScrollBar(Qt::Horizontal, this);
    sbHor_->setObjectName(QStringLiteral("sbHor"));
    pVer_ = new QWidget(this);
    pVer_->setObjectName(QStringLiteral("pVer"));
    sbVer_ = new QScrollBar(Qt::Vertical, pVer_);
    sbVer_->setObjectName(QStringLiteral("sbVer"));
    // The corner square below the vertical bar, level with the horizontal one.
    pVerHor_ = new QWidget(pVer_);
    pVerHor_->setObjectName(QStringLiteral("pVerHor"));
    // Every bar and the square take the same breadth, which the bars' layout counts on.
    barBreadth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    sbHor_->setFixedHeight(barBreadth_);
    sbVer_->setFixedWidth(barBreadth_);
    pVerHor_->setFixedSize(barBreadth_, barBreadth_);
    auto* column = new QVBoxLayout(pVer_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sbVer_, 1);
    column->addWidget(pVerHor_);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(gmMap_, 0, 0);
    grid->addWidget(sbHor_, 1, 0);
    grid->addWidget(pVer_, 0, 1, 2, 1);
    // All room goes to the map; the bars keep their breadth.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    sbHor_->hide();
    pVerHor_->hide();
    pVer_->hide();

    BuildStatusBar();

    connect(gmMap_, &TGeoMap::OnMouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
        MouseMove(at);
    });
    connect(gmMap_, &TGeoMap::OnZoomPan, this, [this] {
        ShowMagnification();
        SyncScrollBars();
    });
    connect(gmMap_, &TGeoMap::OnResize, this, [this] {
        emit MapResized();
        SyncScrollBars();
    });
    connect(sbHor_, &QScrollBar::valueChanged, this, &MapViewArea::Scrolled);
    connect(sbVer_, &QScrollBar::valueChanged, this, &MapViewArea::Scrolled);
}

void MapViewArea::BuildStatusBar()
{
    statusBar_ = new QStatusBar(parentWidget());
    statusBar_->setObjectName(QStringLiteral("sbStatus"));
    QStatusBar* statusBar = statusBar_;
    for (int i = 0; i < 6; ++i) {
        status_[i] = new QLabel(statusBar);
        status_[i]->setObjectName(QStringLiteral("stPanel%1").arg(i));
        SetTag(status_[i], -1); // values, never translated
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        status_[i]->setIndent(3);
        if (i == kPanelFree) {
            status_[i]->setMinimumWidth(kStatusWidths[i]);
            statusBar->addWidget(status_[i], 1);
        } else {
            status_[i]->setFixedWidth(kStatusWidths[i]);
            statusBar->addWidget(status_[i]);
        }
    }
}

QString MapViewArea::StatusText(int panel) const
{
    return panel >= 0 && panel < 6 ? status_[panel]->text() : QString();
}

void MapViewArea::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 6)
        status_[panel]->setText(text);
}

void MapViewArea::ZoomTo(double magnification)
{
    const double current = gmMap_->Magnification();
    if (ZoomChangesPercent(current, magnification)) {
        // Said first: showing a scroll bar below may resize the view at once, and a view that still
        // counted as fitted would then fit again.
        emit AboutToZoom(MagnificationPercent(ClampMagnification(magnification, current)));
        const QSize before = gmMap_->size();
        const tPoint centre = ViewCentrePixel(ViewOf(*gmMap_));
        gmMap_->SetUpdateLock(true);
        gmMap_->SetMagnification(magnification);
        gmMap_->CenterOn(centre.x, centre.y);
        gmMap_->SetUpdateLock(false);
        SyncScrollBars();
        // The bars that came or went have made the view smaller or larger: the pixel goes back to its
        // middle.
        if (gmMap_->size() != before) {
            gmMap_->CenterOn(centre.x, centre.y);
            SyncScrollBars();
        }
    }
    ShowMagnification();
}

void MapViewArea::SetMagnificationExactly(double magnification)
{
    if (magnification == gmMap_->Magnification())
        return;
    // Where it is below the least magnification the centre stays, as with every zoom.
    const tPoint centre = ViewCentrePixel(ViewOf(*gmMap_));
    gmMap_->SetUpdateLock(true);
    gmMap_->SetMagnification(magnification);
    gmMap_->CenterOn(centre.x, centre.y);
    gmMap_->SetUpdateLock(false);
    SyncScrollBars();
}

void MapViewArea::ShowMagnification()
{
    const int percent = MagnificationPercent(gmMap_->Magnification());
    status_[kPanelMagnification]->setText(QStringLiteral("%1%").arg(percent));
    emit MagnificationShown(percent);
}

void MapViewArea::SyncScrollBars()
{
    const QScopedValueRollback<bool> syncing(syncing_, true);
    const double magnification = gmMap_->Magnification();
    tMapView area = ViewOf(*gmMap_);
    area.viewWidth = width();
    area.viewHeight = height();
    const tViewerScrollBars bars = ScrollBarsFor(area, barBreadth_);
    SetBar(sbHor_, bars.horizontal, magnification);
    SetBar(sbVer_, bars.vertical, magnification);
    sbHor_->setVisible(bars.horizontal.shown);
    pVerHor_->setVisible(bars.horizontal.shown);
    pVer_->setVisible(bars.vertical.shown);
}

void MapViewArea::HideBars()
{
    sbHor_->hide();
    pVerHor_->hide();
}

void MapViewArea::Scrolled()
{
    if (syncing_)
        return;
    const tMapView view = ViewOf(*gmMap_);
    tViewerScrollBars bars;
    bars.horizontal.shown = !sbHor_->isHidden();
    bars.horizontal.position = sbHor_->value();
    bars.vertical.shown = !pVer_->isHidden();
    bars.vertical.position = sbVer_->value();
    const tPoint target = ScrollTarget(view, bars);
    gmMap_->CenterOn(target.x, target.y);
}

void MapViewArea::MouseMove(QPoint at)
{
    const QPoint pixel = gmMap_->ScreenToMap(at);
    status_[kPanelX]->setText(QStringLiteral("X=%1").arg(pixel.x()));
    status_[kPanelY]->setText(QStringLiteral("Y=%1").arg(pixel.y()));
    if (calibration_.available) {
        status_[kPanelLatitude]->setText(
            QString::fromStdString(FormatDegrees(gmMap_->LatitudeAt(pixel.x(), pixel.y()), 5)));
        status_[kPanelLongitude]->setText(
            QString::fromStdString(FormatDegrees(gmMap_->LongitudeAt(pixel.x(), pixel.y()), 5)));
    } else {
        status_[kPanelLatitude]->clear();
        status_[kPanelLongitude]->clear();
    }
    SyncScrollBars(); // a drag has moved the offsets
    emit MapMouseMoved(at);
}

// The read-out names the pixel under the mouse only while the mouse is over the map.
void MapViewArea::ClearReadOut()
{
    for (int panel : {kPanelX, kPanelY, kPanelLongitude, kPanelLatitude})
        status_[panel]->clear();
}

bool MapViewArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gmMap_) {
        if (event->type() == QEvent::Leave)
            ClearReadOut();
        else if (event->type() == QEvent::Wheel)
            return Wheel(static_cast<QWheelEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// The wheel scrolls the map (with Shift, or a sideways wheel, across); with Ctrl it zooms by the
// steps of the zoom buttons.
bool MapViewArea::Wheel(QWheelEvent* event)
{
    // Wheel deltas come in eighths of a degree, 120 to a notch; touch pads send fractions of one.
    constexpr int kNotch = 120;
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        wheelZoomRest_ += delta.y();
        for (; wheelZoomRest_ >= kNotch; wheelZoomRest_ -= kNotch)
            ZoomTo(gmMap_->Magnification() * ZoomStep());
        for (; wheelZoomRest_ <= -kNotch; wheelZoomRest_ += kNotch)
            ZoomTo(gmMap_->Magnification() / ZoomStep());
        return true;
    }
    const bool across = (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    QScrollBar* bar = across ? sbHor_ : sbVer_;
    const bool shown = across ? !sbHor_->isHidden() : !pVer_->isHidden();
    if (shown) {
        const int amount = across && delta.x() != 0 ? delta.x() : delta.y();
        // Three lines a notch, as text views scroll.
        bar->setValue(bar->value() - amount * 3 * bar->singleStep() / kNotch);
    }
    return true;
}
