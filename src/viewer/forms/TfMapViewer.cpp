#include "viewer/forms/TfMapViewer.h"

#include "adjust/forms/TfAdjust.h"
#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/KorvathError.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/UiService.h"
#include "viewer/CalibrationCut.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/MapViewArea.h"
#include "viewer/forms/TfCornerCoordinates.h"
#include "viewer/forms/TfGeoMap.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfVarnSave.h"
#include "viewer/ViewerZoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <cmath>

namespace {

constexpr int kWindowNumber = 15;
constexpr int kNavigationWidth = 100;
constexpr int kFitItem = 0;

QPushButton* Button(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

} // namespace

TfMapViewer::TfMapViewer(QWidget* parent, tGridCorners gridCorners) : QDialog(parent), gridCorners_(gridCorners)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fMapViewer"));
    setWindowTitle(QStringLiteral("Map_viewer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    area_ = new MapViewArea(this, calibration_);
    gmMap_ = area_->map();
    connect(area_, &MapViewArea::AboutToZoom, this, &TfMapViewer::KeepZoomItemIf);
    connect(area_, &MapViewArea::MagnificationShown, this, &TfMapViewer::KeepZoomItemIf);
    connect(area_, &MapViewArea::MapResized, this, &TfMapViewer::FitIfFitting);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 4, 0);
    body->setSpacing(4);
    body->addWidget(area_, 1);
    body->addWidget(BuildNavigation());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(area_->statusBar());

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
    // Any map can be calibrated from corner coordinates the user knows; in "Calibrate"'s place.
    cornerCoordinates_ = Button("bCornerCoordinates", "Corner_coordinates...", panel);
    cornerCoordinates_->setToolTip(QStringLiteral("Calibrate_the_map_by_the_coordinates_of_its_corners"));
    connect(cornerCoordinates_, &QPushButton::clicked, this, &TfMapViewer::CornerCoordinatesClick);
    column->addWidget(cornerCoordinates_);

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

QString TfMapViewer::StatusText(int panel) const
{
    return area_->StatusText(panel);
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
    SetSaveLines(calibration_.available);
    pShowCalib_->setVisible(calibration_.available);
    calibrate_->setVisible(activeTask == kTaskPlacemarkGridStitch && gridCorners_.has_value());
    cornerCoordinates_->setVisible(calibrate_->isHidden());
    TranslateWindow(this, Settings.application.language);
    ZoomItemClicked(kFitItem);
    area_->HideBars();
    SyncScrollBars();
    area_->SetStatusText(kPanelFree, loadNote_);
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
    area_->ZoomTo(magnification);
}

void TfMapViewer::SyncScrollBars()
{
    area_->SyncScrollBars();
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
        if (fit)
            area_->SetMagnificationExactly(*fit);
        area_->ShowMagnification();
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

// --- commands --------------------------------------------------------------------------------------

// The map keeps no file name of its own: it is offered as the translated "stitched_map", its blanks
// made underscores as befits a file name.
void TfMapViewer::SaveClick()
{
    const std::string name = Tr("stitched_map").replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    // Named inside the maps' folder, where the save dialog starts unless a stitched-maps folder is set.
    const std::string inFolder = mapFolder_.empty() ? name : (std::filesystem::path(mapFolder_) / name).string();
    ShowMapSaveDialog(this, gmMap_->MapImage(), inFolder, calibration_);
    Activated();
}

// The result map in the adjust window, without neighbours; the view keeps its calibration points.
void TfMapViewer::AdjustMapClick()
{
    tAdjustRequest request;
    tAdjustEdits edits;
    const Bitmap& shown = gmMap_->MapImage();
    request.map = &shown;
    request.mapName = Tr("stitched_map").toStdString();
    request.edits = &edits;
    if (std::optional<Bitmap> adjusted = AdjustMap(this, request)) {
        gmMap_->SetMapImage(std::move(*adjusted));
        if (calibration_.available && (edits.cut || edits.turned))
            KeepCalibrationThroughEdits(edits);
    }
    Activated();
}

// A cut moves the calibration points into the cut map with the coordinates of their new places; a
// turned map's pixels no longer lie where any point says, so its calibration is dropped (as is one
// whose corners cannot describe the map).
void TfMapViewer::KeepCalibrationThroughEdits(const tAdjustEdits& edits)
{
    if (edits.turned || !RecomputeForCut(calibration_, edits.cutFrom, edits.cutTo))
        calibration_.available = false;
    gmMap_->ClearCalibPoints();
    if (!calibration_.available)
        return;
    // A capture gave the view every point it measured; corners placed by hand are the view's only points.
    const int last = activeTask == kTaskGoogleEarth ? kCalibPointCount : 4;
    for (int k = 1; k <= last; ++k) {
        const tCalibPoint& p = calibration_.points[static_cast<std::size_t>(k)];
        if (p.status != kCalibNotSet)
            gmMap_->AddCalibPoint(p.pixelX, p.pixelY, p.latitude, p.longitude);
    }
}

// The corners are placed in the calibration window: those the map already has, or the grid
// pattern's, not placed yet. What the window leaves calibrated, the viewer shows and saves.
void TfMapViewer::CalibrateClick()
{
    PlaceCorners(calibration_.available ? std::nullopt : gridCorners_);
}

// Coordinates the user knows for the corners (the map's own, or those typed last, to begin with),
// then placed as a grid's corners are.
void TfMapViewer::CornerCoordinatesClick()
{
    std::optional<TfCornerCoordinates::tCorners> initial = typedCorners_;
    if (calibration_.available) {
        initial.emplace();
        for (int k = 1; k <= 4; ++k)
            (*initial)[static_cast<size_t>(k - 1)] = {calibration_.points[k].latitude, calibration_.points[k].longitude};
    }
    if (const auto corners = AskCornerCoordinates(this, initial)) {
        typedCorners_ = corners;
        PlaceCorners(corners);
    } else {
        Activated();
    }
}

// `known`: corners whose coordinates are known and are to be placed anew; without them, the map's
// own corners are moved.
void TfMapViewer::PlaceCorners(const std::optional<std::array<tLatLon, 4>>& known)
{
    TfGeoMap window(this, calibration_);
    TGeoMap& view = *window.gmMap();
    view.SetMapImage(gmMap_->MapImage());
    view.ClearCalibPoints();
    if (!known) {
        for (int k = 1; k <= 4; ++k)
            view.AddCalibPoint(calibration_.points[k].pixelX, calibration_.points[k].pixelY, calibration_.points[k].latitude, calibration_.points[k].longitude);
    } else {
        for (int k = 1; k <= 4; ++k) {
            tCalibPoint& corner = calibration_.points[k];
            const tLatLon& coordinates = (*known)[static_cast<size_t>(k - 1)];
            corner.latitude = coordinates.latitude;
            corner.longitude = coordinates.longitude;
            corner.pixelX = corner.pixelY = kUnplacedPixel;
            // Known but not placed: whatever an earlier map of this run left there does not count.
            corner.status = kCalibNotSet;
        }
        calibration_.available = false;
    }
    window.exec();
    // The view shows the calibration the window left, or none.
    gmMap_->ClearCalibPoints();
    if (calibration_.available) {
        for (int k = 1; k <= 4; ++k)
            gmMap_->AddCalibPoint(calibration_.points[k].pixelX, calibration_.points[k].pixelY, calibration_.points[k].latitude,
                                  calibration_.points[k].longitude);
    }
    // The save lines and the points' check box follow the calibration; the map is fitted again.
    Activated();
}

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

void ShowMapViewer(QWidget* parent, Bitmap&& map, tCalibPointSet& calibration, TfMapViewer::tGridCorners gridCorners,
                   const std::string& mapFolder, const QString& loadNote)
{
    TfMapViewer viewer(parent, gridCorners);
    viewer.SetMapFolder(mapFolder);
    viewer.SetLoadNote(loadNote);
    TGeoMap& view = *viewer.gmMap();
    view.SetMapImage(std::move(map));
    view.ClearCalibPoints();
    tCalibPointSet& viewed = viewer.calibration();
    viewed = calibration;
    HandOverCalibPoints(viewed, [&view](const tCalibPoint& point) {
        return view.AddCalibPoint(point.pixelX, point.pixelY, point.latitude, point.longitude);
    });
    viewer.exec();
    calibration = viewed;
}
