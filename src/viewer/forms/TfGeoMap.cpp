/*
 * The calibration window: a map view beside a panel of four corner buttons and a table of corners,
 * both working on the caller's calibration set. Pressing a corner button arms that corner, and the
 * view centres on where the corner lies or on the matching corner of the map. The next left click
 * on the map stores the clicked pixel in the set and adds or moves the point in the view. When the
 * corners are complete, the derived points are computed and follow them. activeCorner_ is 0 while
 * no corner is armed, and EndPlacing returns to that state; each activation of the window also
 * resets zoom and mode.
 */
#include "viewer/forms/TfGeoMap.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"
#include "viewer/forms/MapViewArea.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/ViewerZoom.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 7;
// Fixed panel width; the table's columns of 30 + 3 × 80 = 270 pixels just fit inside it.
constexpr int kPanelWidth = 274;

// The icon of corner k (1..4) in a status: a frame with that corner marked, grey while the corner is
// not set, amber while it is set, green once a map view holds it.
QIcon CornerIcon(int corner, uint8_t status)
{
    // Indexed by status clamped to 2, so any status above 2 also draws green.
    static const QColor colours[] = {QColor(150, 150, 150), QColor(230, 150, 0), QColor(0, 150, 0)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(1, 1, 13, 13);
    const bool right = corner == 2 || corner == 4, bottom = corner == 3 || corner == 4;
    // The 6×6 square sits in the quadrant of the corner: corner 3 gives right false and bottom
    // true, so it is filled at (2, 8), lower left inside the frame.
    painter.fillRect(right ? 8 : 2, bottom ? 8 : 2, 6, 6, colours[std::min<int>(status, 2)]);
    painter.end();
    return QIcon(pixmap);
}

QToolButton* ZoomButton(const char* name, const char* text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(text));
    button->setFixedSize(28, 24);
    return button;
}

} // namespace

// calibration_ is a reference: every placement is written straight into the caller's set.
TfGeoMap::TfGeoMap(QWidget* parent, tCalibPointSet& calibration) : QDialog(parent), calibration_(calibration)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fGeoMap"));
    setWindowTitle(QStringLiteral("Calibrate result_map"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    // The area is built on the same set, so the view and this window share one calibration.
    area_ = new MapViewArea(this, calibration_);
    gmMap_ = area_->map();
    // A changed magnification ends any rubber band: the view pans again.
    connect(area_, &MapViewArea::MagnificationShown, this, [this] {
        // While a corner is armed the mouse action is left alone, so zooming during placement does
        // not cancel it.
        if (activeCorner_ == 0)
            gmMap_->SetMouseAction(tMouseAction::maPan);
    });
    // Every press goes to MapPressed, which ignores all but a left click with a corner armed.
    connect(gmMap_, &TGeoMap::OnMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { MapPressed(button); });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pPanel"));
    panel->setFixedWidth(kPanelWidth);
    auto* enlarge = ZoomButton("sbZoomIn", "+", panel);
    auto* reduce = ZoomButton("sbZoomOut", "-", panel);
    // Glyphs only: the hints say what they do.
    enlarge->setToolTip(QStringLiteral("Zoom_in"));
    reduce->setToolTip(QStringLiteral("Zoom_out"));
    // Each click multiplies or divides the current magnification by one ZoomStep.
    connect(enlarge, &QToolButton::clicked, this, [this] { area_->ZoomTo(gmMap_->Magnification() * ZoomStep()); });
    connect(reduce, &QToolButton::clicked, this, [this] { area_->ZoomTo(gmMap_->Magnification() / ZoomStep()); });
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), panel);
    close->setObjectName(QStringLiteral("bbClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* top = new QHBoxLayout;
    top->addWidget(enlarge);
    top->addWidget(reduce);
    top->addStretch(1);
    top->addWidget(close);

    static const char* const captions[] = {"1    top left", "2    top right", " 3   bottom left", " 4   bottom right"};
    auto* cornerBar = new QGridLayout;
    cornerBar->setSpacing(2);
    for (int k = 1; k <= 4; ++k) {
        QToolButton* button = corners_[k - 1] = new QToolButton(panel);
        button->setObjectName(QStringLiteral("tbCal%1").arg(k));
        button->setText(QLatin1String(captions[k - 1]));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SetTag(button, k);
        connect(button, &QToolButton::clicked, this, [this, k] { CornerClick(k); });
        // Row (k − 1) / 2 and column (k − 1) % 2 lay the buttons out like the corners: k = 3 lands
        // at row 1, column 0, bottom left.
        cornerBar->addWidget(button, (k - 1) / 2, (k - 1) % 2);
    }
    corners_[0]->setToolTip(QStringLiteral("Top Left corner"));

    // One row per corner, in button order.
    list_ = new QTableWidget(4, 4, panel);
    list_->setObjectName(QStringLiteral("lvCal"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Pt."), QStringLiteral("Latitude"), QStringLiteral("Longitude"),
                                      QStringLiteral("Pixel")});
    for (int c = 0; c < 4; ++c)
        list_->setColumnWidth(c, c == 0 ? 30 : 80);
    list_->verticalHeader()->hide();
    // The four columns just fill the panel; the number's column keeps room for its icon.
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setIconSize(QSize(10, 10));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setShowGrid(true);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(top);
    column->addLayout(cornerBar);
    column->addSpacing(12); // the empty panel
    column->addWidget(list_, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(area_, 1);
    body->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(area_->statusBar());

    resize(837, 548);
    move(35, 214);
    gmMap_->SetShowGraticule(tShowGraticule::sgPoints);
    gmMap_->SetMouseAction(tMouseAction::maPan);
    gmMap_->SetAntiAlias(true);
    gmMap_->setCursor(Qt::ArrowCursor);
}

void TfGeoMap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activated also runs each time the window regains focus, through changeEvent.
    Activated();
}

void TfGeoMap::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Activated();
}

void TfGeoMap::Activated()
{
    // Activation resets zoom to 1.0, the pan mode and the status text. It also ends any armed
    // placement, so leaving the window mid-placement cancels it.
    TranslateWindow(this, Settings.application.language);
    area_->ZoomTo(1.0);
    gmMap_->SetMouseAction(tMouseAction::maPan);
    area_->SetStatusText(kPanelFree, QString());
    EndPlacing();
    RefreshList();
}

void TfGeoMap::RefreshList()
{
    // Table items are replaced outright on each call; points are read at indices 1..4.
    bool allSet = true;
    for (int k = 1; k <= 4; ++k) {
        const tCalibPoint& point = calibration_.points[k];
        const QIcon icon = CornerIcon(k, point.status);
        corners_[k - 1]->setIcon(icon);
        auto* number = new QTableWidgetItem(icon, QString::number(k));
        list_->setItem(k - 1, 0, number);
        list_->setItem(k - 1, 1, new QTableWidgetItem(QString::fromStdString(FormatDegrees(point.latitude, 5))));
        list_->setItem(k - 1, 2, new QTableWidgetItem(QString::fromStdString(FormatDegrees(point.longitude, 5))));
        // The pixel column stays empty for a corner not yet set.
        list_->setItem(k - 1, 3,
                       new QTableWidgetItem(point.status != kCalibNotSet
                                                ? QStringLiteral("%1/%2").arg(point.pixelX).arg(point.pixelY)
                                                : QString()));
        allSet = allSet && point.status != kCalibNotSet;
    }
    // The set counts as available only when all four corners have a status other than
    // kCalibNotSet.
    calibration_.available = allSet;
}

void TfGeoMap::EndPlacing()
{
    // Unchecks the armed button, because the buttons are only checked by hand in CornerClick and
    // never grouped.
    if (activeCorner_ > 0)
        corners_[activeCorner_ - 1]->setChecked(false);
    activeCorner_ = 0;
    gmMap_->setCursor(Qt::ArrowCursor);
    gmMap_->SetMouseAction(tMouseAction::maPan);
    gmMap_->update();
    area_->SetStatusText(kPanelFree, QString());
}

void TfGeoMap::CornerClick(int corner)
{
    // Numbers outside 1..4 are ignored.
    if (corner < 1 || corner > 4)
        return;
    // Pressing the armed corner's button again disarms it.
    if (corner == activeCorner_) {
        EndPlacing();
        return;
    }
    if (activeCorner_ > 0)
        corners_[activeCorner_ - 1]->setChecked(false);
    corners_[corner - 1]->setChecked(true);
    activeCorner_ = corner;
    gmMap_->setCursor(ProgramCursor(crCrosshairs));
    const tCalibPoint& point = calibration_.points[corner];
    // A corner with known coordinates but no place yet has status kCalibNotSet or pixel
    // kUnplacedPixel; only a placed corner gets a rubber band line.
    if (point.status != kCalibNotSet && point.pixelX != kUnplacedPixel) {
        // A line follows the mouse from where the corner lies now.
        gmMap_->CenterOn(point.pixelX, point.pixelY);
        gmMap_->StartRubberBandLine(gmMap_->MapToScreen(QPoint(point.pixelX, point.pixelY)));
    } else {
        const bool right = corner == 2 || corner == 4, bottom = corner == 3 || corner == 4;
        // An unplaced corner centres on the map's own corner: corner 4 centres on (MapWidth,
        // MapHeight).
        gmMap_->CenterOn(right ? gmMap_->MapWidth() : 0, bottom ? gmMap_->MapHeight() : 0);
    }
    // CenterOn moved the view, so the scroll bars are brought in line with it.
    area_->SyncScrollBars();
}

void TfGeoMap::ReplaceInView(int point, const QPoint& oldPixel)
{
    const tCalibPoint& p = calibration_.points[point];
    // The view finds the point by its old pixel and takes the new pixel and coordinates.
    gmMap_->ReplaceCalibPoint(oldPixel.x(), oldPixel.y(), p.latitude, p.longitude, p.pixelX, p.pixelY);
}

void TfGeoMap::MapPressed(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || activeCorner_ == 0)
        return;
    const int k = activeCorner_;
    tCalibPoint& corner = calibration_.points[k];
    const QPoint pixel = gmMap_->LastDownPixel();
    // Whether this click moves an existing corner or places it for the first time.
    const bool placed = corner.status != kCalibNotSet && corner.pixelX != kUnplacedPixel;
    if (placed) {
        // A click on the corner's own pixel changes nothing in the view, but the corner is still
        // marked given and placement ends.
        if (pixel != QPoint(corner.pixelX, corner.pixelY)) {
            const QPoint old(corner.pixelX, corner.pixelY);
            corner.pixelX = pixel.x();
            corner.pixelY = pixel.y();
            ReplaceInView(k, old);
            // The derived points exist only once the view holds every point; before that, only the
            // corner moves.
            if (gmMap_->CalibPointCount() == kCalibPointCount) {
                // Every derived point follows its corners, not only the edge's midpoint.
                QPoint olds[kCalibPointCount + 1];
                for (int i = 5; i <= kCalibPointCount; ++i)
                    olds[i] = QPoint(calibration_.points[i].pixelX, calibration_.points[i].pixelY);
                // Old pixels are captured before this call, because DeriveMidpoints overwrites
                // them and ReplaceInView finds each point by its old pixel.
                DeriveMidpoints(calibration_);
                for (int i = 5; i <= kCalibPointCount; ++i)
                    ReplaceInView(i, olds[i]);
            }
        }
    } else {
        corner.pixelX = pixel.x();
        corner.pixelY = pixel.y();
        gmMap_->AddCalibPoint(pixel.x(), pixel.y(), corner.latitude, corner.longitude);
        // The placement that brings the view to four points adds the derived points once.
        if (gmMap_->CalibPointCount() == 4) {
            DeriveMidpoints(calibration_);
            for (int i = 5; i <= kCalibPointCount; ++i)
                gmMap_->AddCalibPoint(calibration_.points[i].pixelX, calibration_.points[i].pixelY, calibration_.points[i].latitude,
                                      calibration_.points[i].longitude);
        }
    }
    // Both branches end with the corner marked as given.
    corner.status = kCalibGiven;
    RefreshList();
    EndPlacing();
}

void TfGeoMap::reject()
{
    // Esc goes through closeEvent, like the close button does.
    close();
}

void TfGeoMap::closeEvent(QCloseEvent* event)
{
    // This overrides RefreshList's value: any four or more points in the view count as calibrated.
    // The dialog then finishes as accepted either way.
    calibration_.available = gmMap_->CalibPointCount() > 3;
    event->accept();
    done(QDialog::Accepted);
}
