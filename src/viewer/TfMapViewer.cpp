#include "viewer/TfMapViewer.h"

#include "app/Settings.h"
#include "i18n/Translator.h"
#include "i18n/WindowTranslator.h"
#include "platform/ControlTags.h"
#include "platform/Cursors.h"
#include "platform/KorvathError.h"
#include "platform/RadioGroup.h"
#include "platform/UiService.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"
#include "viewer/TGeoMap.h"
#include "viewer/TfVarnSave.h"
#include "viewer/ViewerZoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWindowNumber = 15;
constexpr int kNavigationWidth = 100;
constexpr int kStatusWidths[6] = {65, 65, 100, 100, 65, 50};
enum : int { kPanelX, kPanelY, kPanelLongitude, kPanelLatitude, kPanelMagnification, kPanelFree };
constexpr int kFitItem = 0;
// One arrow click of a scroll bar moves the map by about this many control pixels.
constexpr int kScrollLineControlPixels = 20;

QString Tr(const char* key)
{
    return QString::fromStdString(TranslateText(key, Settings.application.language));
}

tMapView ViewOf(const TGeoMap& map)
{
    return {map.MapWidth(), map.MapHeight(), map.width(), map.height(), map.Magnification(), map.OffsetX(), map.OffsetY()};
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

void SetBar(QScrollBar* bar, const tViewerScrollBar& state, double magnification)
{
    bar->setRange(0, state.maximum);
    bar->setPageStep(state.pageStep);
    bar->setSingleStep(std::max(1, static_cast<int>(kScrollLineControlPixels / magnification)));
    bar->setValue(state.position);
}

// The grid-pattern stitch hands over the pattern's corners (gridCalibrated), but the calibration
// window that would place them is not part of the program yet: until it is, "Calibrate" stays hidden.
bool GridPatternHasCorners()
{
    return false;
}

} // namespace

TfMapViewer::TfMapViewer(QWidget* parent) : QDialog(parent)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fMapViewer"));
    setWindowTitle(QStringLiteral("Map_viewer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("sbStatus"));
    BuildStatusBar(statusBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 4, 0);
    body->setSpacing(4);
    body->addWidget(BuildMapArea(), 1);
    body->addWidget(BuildNavigation());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar);

    setMinimumSize(710, 522);
    resize(924, 720);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    if (Settings.stitch.MaximizeMapViewer)
        setWindowState(Qt::WindowMaximized);

    gmMap_->SetShowGraticule(tShowGraticule::sgNone);
    gmMap_->SetMouseAction(tMouseAction::maPan);
    gmMap_->SetAntiAlias(true);
    gmMap_->setCursor(Qt::ArrowCursor);
    mouseAction_->SetItemIndex(0);
}

TfMapViewer::~TfMapViewer() = default;

QWidget* TfMapViewer::BuildMapArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pMap"));
    pMap_ = area;
    gmMap_ = new TGeoMap(area);
    gmMap_->setObjectName(QStringLiteral("gmMap"));
    gmMap_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    gmMap_->installEventFilter(this);

    sbHor_ = new QScrollBar(Qt::Horizontal, area);
    sbHor_->setObjectName(QStringLiteral("sbHor"));
    pVer_ = new QWidget(area);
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

    auto* grid = new QGridLayout(area);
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

    connect(gmMap_, &TGeoMap::OnMouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
        MapMouseMove(at);
    });
    connect(gmMap_, &TGeoMap::OnZoomPan, this, [this] {
        ShowMagnification();
        SyncScrollBars();
    });
    connect(gmMap_, &TGeoMap::OnResize, this, [this] {
        FitIfFitting();
        SyncScrollBars();
    });
    connect(sbHor_, &QScrollBar::valueChanged, this, &TfMapViewer::Scrolled);
    connect(sbVer_, &QScrollBar::valueChanged, this, &TfMapViewer::Scrolled);
    return area;
}

QWidget* TfMapViewer::BuildNavigation()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pNavigation"));
    panel->setMinimumWidth(kNavigationWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);

    close_ = Button("bClose", "Close", panel);
    close_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &TfMapViewer::close);
    column->addWidget(close_);

    // What "Save" writes: the map, and its calibration when there is one.
    auto* lines = new QFrame(panel);
    lines->setObjectName(QStringLiteral("pSaveLines"));
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 4, 0, 0);
    linesLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        saveLines_[i] = new QLabel(lines);
        saveLines_[i]->setObjectName(QStringLiteral("lSave%1").arg(i + 1));
        saveLines_[i]->setAlignment(Qt::AlignCenter);
        // Set from the calibration state and translated then; the window translator keeps out.
        SetTag(saveLines_[i], -1);
        linesLayout->addWidget(saveLines_[i]);
    }
    column->addWidget(lines);

    save_ = Button("bSave", "Save", panel);
    save_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(save_, &QPushButton::clicked, this, &TfMapViewer::SaveClick);
    column->addWidget(save_);
    column->addSpacing(6);
    adjustMap_ = Button("bAdjustMap", "Adjust_map", panel);
    connect(adjustMap_, &QPushButton::clicked, this, &TfMapViewer::AdjustMapClick);
    column->addWidget(adjustMap_);
    calibrate_ = Button("bCalibrate", "Calibrate", panel);
    calibrate_->hide();
    connect(calibrate_, &QPushButton::clicked, this, &TfMapViewer::CalibrateClick);
    column->addWidget(calibrate_);

    auto* showCalibPanel = new QFrame(panel);
    showCalibPanel->setObjectName(QStringLiteral("pShowCalib"));
    showCalibPanel->setFrameShape(QFrame::StyledPanel);
    pShowCalib_ = showCalibPanel;
    auto* calibLayout = new QVBoxLayout(pShowCalib_);
    calibLayout->setContentsMargins(4, 4, 4, 4);
    calibLayout->setSpacing(2);
    auto* calibCaption = new QLabel(QStringLiteral("calibration_points"), pShowCalib_);
    calibCaption->setObjectName(QStringLiteral("lCalibrationPoints"));
    calibCaption->setWordWrap(true);
    showCalib_ = new QCheckBox(QStringLiteral("show"), pShowCalib_);
    showCalib_->setObjectName(QStringLiteral("cbShowCalib"));
    calibLayout->addWidget(calibCaption);
    calibLayout->addWidget(showCalib_);
    pShowCalib_->hide();
    connect(showCalib_, &QCheckBox::toggled, this, [this](bool shown) {
        gmMap_->SetShowGraticule(shown ? tShowGraticule::sgPoints : tShowGraticule::sgNone);
    });
    column->addWidget(pShowCalib_);
    column->addStretch(1);

    auto* steps = new QHBoxLayout;
    steps->setSpacing(2);
    plus_ = Button("bPlus", "&Plus", panel);
    minus_ = Button("bMinus", "&Minus", panel);
    connect(plus_, &QPushButton::clicked, this, [this] { ZoomTo(gmMap_->Magnification() * ZoomStep()); });
    connect(minus_, &QPushButton::clicked, this, [this] { ZoomTo(gmMap_->Magnification() / ZoomStep()); });
    steps->addWidget(plus_);
    steps->addWidget(minus_);
    column->addLayout(steps);

    zoom_ = new RadioGroup(QStringLiteral("Z o o m (%)"), panel);
    zoom_->setObjectName(QStringLiteral("rgZoom"));
    zoom_->SetItems({QStringLiteral("fit"), QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"),
                     QStringLiteral("75"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("400"),
                     QStringLiteral("750"), QStringLiteral("1000")});
    zoom_->SetColumns(2);
    // A click on the chosen item zooms again: the user may have zoomed away with the mouse meanwhile.
    connect(zoom_, &RadioGroup::ItemClicked, this, &TfMapViewer::ZoomItemClicked);
    column->addWidget(zoom_);

    mouseAction_ = new RadioGroup(QStringLiteral("Mouse_action"), panel);
    mouseAction_->setObjectName(QStringLiteral("rgMouseAction"));
    mouseAction_->SetItems({QStringLiteral("Pan_map"), QStringLiteral("Zoom window"), QStringLiteral("Zoom drag")});
    connect(mouseAction_, &RadioGroup::ItemIndexChanged, this, &TfMapViewer::MouseActionClicked);
    column->addWidget(mouseAction_);
    return panel;
}

void TfMapViewer::BuildStatusBar(QStatusBar* statusBar)
{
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

QString TfMapViewer::StatusText(int panel) const
{
    return panel >= 0 && panel < 6 ? status_[panel]->text() : QString();
}

// --- showing ---------------------------------------------------------------------------------------

void TfMapViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Activated();
}

// When the window first shows and whenever a window opened from it has closed: the calibration may
// have changed, and the map is shown whole again.
void TfMapViewer::Activated()
{
    SetSaveLines(calibrationAvailable);
    pShowCalib_->setVisible(calibrationAvailable);
    calibrate_->setVisible(activeTask == kTaskPlacemarkGridStitch && GridPatternHasCorners());
    TranslateWindow(this, Settings.application.language);
    ZoomItemClicked(kFitItem);
    sbHor_->hide();
    pVerHor_->hide();
    SyncScrollBars();
    status_[kPanelFree]->clear();
}

void TfMapViewer::SetSaveLines(bool calibrated)
{
    const char* keys[3] = {"", "M_a_p", ""};
    if (calibrated) {
        keys[0] = "M_a_p";
        keys[1] = "and";
        keys[2] = "Calibration";
    }
    for (int i = 0; i < 3; ++i)
        saveLines_[i]->setText(Tr(keys[i]));
}

// --- zooming ---------------------------------------------------------------------------------------

void TfMapViewer::ZoomTo(double magnification)
{
    const double current = gmMap_->Magnification();
    if (ZoomChangesPercent(current, magnification)) {
        // Decided first: showing a scroll bar below may resize the view at once, and a view that still
        // counted as fitted would then fit again.
        KeepZoomItemIf(MagnificationPercent(ClampMagnification(magnification, current)));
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

// Writes the percentage; a zoom item stays checked only while the view shows its magnification.
void TfMapViewer::ShowMagnification()
{
    const int percent = MagnificationPercent(gmMap_->Magnification());
    status_[kPanelMagnification]->setText(QStringLiteral("%1%").arg(percent));
    KeepZoomItemIf(percent);
}

void TfMapViewer::KeepZoomItemIf(int percent)
{
    if (zoom_->ItemIndex() >= 0 && percent != zoomItemPercent_) {
        zoom_->SetItemIndex(-1);
        zoomItemPercent_ = -1;
    }
}

void TfMapViewer::ZoomItemClicked(int index)
{
    const double current = gmMap_->Magnification();
    if (index == kFitItem) {
        const auto fit = FitMagnification(gmMap_->width(), gmMap_->height(), gmMap_->MapWidth(), gmMap_->MapHeight());
        zoom_->SetItemIndex(index);
        zoomItemPercent_ = MagnificationPercent(fit.value_or(current));
        // Fitting takes the exact magnification even when it rounds to the shown percentage: the
        // whole map must show, not nearly all of it.
        if (fit && *fit != current) {
            // Where the fit is below the least magnification the centre stays, as with every zoom.
            const tPoint centre = ViewCentrePixel(ViewOf(*gmMap_));
            gmMap_->SetUpdateLock(true);
            gmMap_->SetMagnification(*fit);
            gmMap_->CenterOn(centre.x, centre.y);
            gmMap_->SetUpdateLock(false);
            SyncScrollBars();
        }
        ShowMagnification();
    } else if (const auto magnification = ZoomItemMagnification(zoom_->ItemText(index).toStdString())) {
        zoom_->SetItemIndex(index);
        zoomItemPercent_ = MagnificationPercent(ClampMagnification(*magnification, current));
        ZoomTo(*magnification);
    }
}

// While "fit" is chosen the map stays whole when the window changes size.
void TfMapViewer::FitIfFitting()
{
    if (zoom_->ItemIndex() == kFitItem && shownOnce_)
        ZoomItemClicked(kFitItem);
}

void TfMapViewer::MouseActionClicked(int index)
{
    static constexpr tMouseAction actions[] = {tMouseAction::maPan, tMouseAction::maZoomWind, tMouseAction::maZoomDrag};
    if (index < 0 || index >= 3)
        return;
    gmMap_->SetMouseAction(actions[index]);
    // A zoom window is drawn from a precise corner.
    gmMap_->setCursor(actions[index] == tMouseAction::maZoomWind ? ProgramCursor(crCrosshairs) : QCursor(Qt::ArrowCursor));
}

// --- scrolling and the mouse -----------------------------------------------------------------------

void TfMapViewer::SyncScrollBars()
{
    const QScopedValueRollback<bool> syncing(syncing_, true);
    const double magnification = gmMap_->Magnification();
    tMapView area = ViewOf(*gmMap_);
    area.viewWidth = pMap_->width();
    area.viewHeight = pMap_->height();
    const tViewerScrollBars bars = ScrollBarsFor(area, barBreadth_);
    SetBar(sbHor_, bars.horizontal, magnification);
    SetBar(sbVer_, bars.vertical, magnification);
    sbHor_->setVisible(bars.horizontal.shown);
    pVerHor_->setVisible(bars.horizontal.shown);
    pVer_->setVisible(bars.vertical.shown);
}

void TfMapViewer::Scrolled()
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

void TfMapViewer::MapMouseMove(QPoint at)
{
    const QPoint pixel = gmMap_->ScreenToMap(at);
    status_[kPanelX]->setText(QStringLiteral("X=%1").arg(pixel.x()));
    status_[kPanelY]->setText(QStringLiteral("Y=%1").arg(pixel.y()));
    if (calibrationAvailable) {
        status_[kPanelLatitude]->setText(
            QString::fromStdString(FormatDegrees(gmMap_->LatitudeAt(pixel.x(), pixel.y()), 5)));
        status_[kPanelLongitude]->setText(
            QString::fromStdString(FormatDegrees(gmMap_->LongitudeAt(pixel.x(), pixel.y()), 5)));
    } else {
        status_[kPanelLatitude]->clear();
        status_[kPanelLongitude]->clear();
    }
    SyncScrollBars(); // a drag has moved the offsets
}

// The read-out names the pixel under the mouse only while the mouse is over the map.
void TfMapViewer::ClearReadOut()
{
    for (int panel : {kPanelX, kPanelY, kPanelLongitude, kPanelLatitude})
        status_[panel]->clear();
}

bool TfMapViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gmMap_) {
        if (event->type() == QEvent::Leave)
            ClearReadOut();
        else if (event->type() == QEvent::Wheel)
            return MapWheel(static_cast<QWheelEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

// The wheel scrolls the map (with Shift, or a sideways wheel, across); with Ctrl it zooms by the
// steps of "&Plus" and "&Minus".
bool TfMapViewer::MapWheel(QWheelEvent* event)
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

// --- commands --------------------------------------------------------------------------------------

// The map keeps no file name of its own: it is offered as the translated "stitched_map", its blanks
// made underscores as befits a file name.
void TfMapViewer::SaveClick()
{
    const std::string name = Tr("stitched_map").replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    ShowMapSaveDialog(this, gmMap_->MapImage(), name);
    Activated();
}

// The adjust window is not part of the program yet: the command keeps its place and does nothing.
void TfMapViewer::AdjustMapClick() {}

// The calibration window is not part of the program yet: the command keeps its place and its rule
// for being shown, and does nothing.
void TfMapViewer::CalibrateClick() {}

void TfMapViewer::reject()
{
    close();
}

void TfMapViewer::closeEvent(QCloseEvent* event)
{
    if (!Ui().Confirm(this, Tr("close view of_result_map"))) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Accepted);
}

void ShowMapViewer(QWidget* parent, Bitmap&& map)
{
    TfMapViewer viewer(parent);
    TGeoMap& view = *viewer.gmMap();
    view.SetMapImage(std::move(map));
    view.ClearCalibPoints();
    HandOverCalibPoints([&view](const tCalibPoint& point) {
        return view.AddCalibPoint(point.pixelX, point.pixelY, point.latitude, point.longitude);
    });
    viewer.exec();
}
