/*
 * Builds the globe's main window: it reads the saved source and camera from the settings file and
 * starts a GlobeEngine on the built-in map with that camera. It then lays out a source chooser, a
 * message line, a centre frame holding the render widget, and a camera readout. A choice in the
 * list or the open button goes through a file or folder dialog into ChooseSource, which opens the
 * source, hands it to the engine and writes the settings; a failure keeps the previous source and
 * shows why. A 200 ms timer refreshes the camera line, and the destructor writes the settings once
 * more.
 */
#include "earth/forms/TfGlobe.h"

#include "earth/GlobeEngine.h"
#include "earth/forms/GlobeRenderWidget.h"
#include "i18n/forms/FormText.h"
#include "platform/KorvathError.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/UiService.h"
#include "settings/GlobeSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shows the range in whole kilometres from 10,000 m up and in whole metres below that: 12,345 m
// gives "12 km" and 9,876.4 m gives "9876 m".
QString AltitudeText(double metres)
{
    return metres >= 10'000 ? QStringLiteral("%1 km").arg(std::round(metres / 1000)) : QStringLiteral("%1 m").arg(std::round(metres));
}

// The built-in map's name in the program's language; a file or folder by its name.
QString SourceText(tGlobeSourceKind kind, const MapSource& source)
{
    return kind == tGlobeSourceKind::BuiltIn ? Tr("Built-in_world_map") : QString::fromStdString(source.Description());
}

} // namespace

// The engine must exist before BuildLayout, because the render widget and the source label read it
// there.
TfGlobe::TfGlobe(std::string settingsPath, QWidget* parent) : QWidget(parent), settingsPath_(std::move(settingsPath))
{
    const tGlobeSettings saved = ReadGlobeSettings(settingsPath_);
    tCameraInfo camera;
    camera.focusPointLatitude = saved.latitude;
    camera.focusPointLongitude = saved.longitude;
    camera.range = saved.range;
    // The engine always starts on the built-in map, so a window whose saved source no longer opens
    // still has a map to show.
    engine_ = std::make_shared<GlobeEngine>(OpenMapSource(tGlobeSourceKind::BuiltIn, {}), camera, 800, 600);
    BuildLayout();
    // A saved kind of 0 keeps the built-in map opened above. Any other kind is reopened from its
    // saved path, and if that fails, ChooseSource shows the reason and the built-in map stays.
    if (saved.source != 0)
        ChooseSource(static_cast<tGlobeSourceKind>(saved.source), saved.path);
    // Fills the camera line at once instead of leaving it empty until the first timer tick.
    ShowCameraPlace();
}

TfGlobe::~TfGlobe()
{
    try {
        // Writes the camera's last place on every close. Nothing may leave a destructor, so any
        // failure is swallowed here.
        SaveGlobeSettings();
    } catch (...) {
        // The settings file could not be written; the globe closes all the same.
    }
}

GlobeRenderWidget* TfGlobe::renderWidget() const { return renderWidget_; }

void TfGlobe::BuildLayout()
{
    setWindowTitle(Tr("Korvath_globe"));
    // Closing deletes the window, and the destructor then saves the settings.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 760);

    auto* sourceLabel = new QLabel(Tr("Map_source:"), this);
    cbSource_ = new QComboBox(this);
    cbSource_->setObjectName(QStringLiteral("cbSource"));
    // The item order must match the values of tGlobeSourceKind: SourceChosenInList casts the index
    // to a kind, and ChooseSource and the cancel paths set the index from a kind.
    cbSource_->addItems({Tr("Built-in_world_map"), Tr("Georeferenced_image ..."), Tr("Tile_folder ...")});
    cbSource_->setToolTip(Tr("The_map_the_globe_shows: the_built-in_world_map, a_GeoTIFF_or_an_image_with_a_world_file, "
                             "or_a_folder_of_map_tiles z/x/y.png"));
    sbOpen_ = new QPushButton(Tr("Open_file_or_folder ..."), this);
    sbOpen_->setObjectName(QStringLiteral("sbOpen"));
    sbOpen_->setToolTip(Tr("Choose_another_file_or_folder_of_the_selected_kind"));
    lSource_ = new QLabel(this);
    lSource_->setObjectName(QStringLiteral("lSource"));
    lSource_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lMessage_ = new QLabel(this);
    lMessage_->setObjectName(QStringLiteral("lMessage"));
    lMessage_->setWordWrap(true);
    lMessage_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; background: #fff2f0; padding: 4px; }"));
    lMessage_->hide();

    // A plain QWidget, so that it is found by its class name; it keeps whatever render window it
    // holds filling it (see eventFilter).
    centerPanelFrame_ = new QWidget(this);
    centerPanelFrame_->setObjectName(QStringLiteral("CenterPanelFrame"));
    // Lets eventFilter stretch the frame's children on every resize of the frame.
    centerPanelFrame_->installEventFilter(this);
    renderWidget_ = new GlobeRenderWidget(engine_, centerPanelFrame_);

    lCamera_ = new QLabel(this);
    lCamera_->setObjectName(QStringLiteral("lCamera"));
    auto* hint = new QLabel(Tr("Drag_to_move_the_map, turn_the_wheel_to_zoom"), this);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #606060; }"));

    auto* top = new QHBoxLayout;
    top->addWidget(sourceLabel);
    top->addWidget(cbSource_);
    top->addWidget(sbOpen_);
    top->addWidget(lSource_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lCamera_, 1);
    bottom->addWidget(hint);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lMessage_);
    layout->addWidget(centerPanelFrame_, 1);
    layout->addLayout(bottom);

    connect(cbSource_, &QComboBox::activated, this, [this](int index) { SourceChosenInList(index); });
    // Reruns the choice for the kind already shown, so another file or folder of the same kind can
    // be picked.
    connect(sbOpen_, &QPushButton::clicked, this, [this] { SourceChosenInList(cbSource_->currentIndex()); });
    cameraTimer_ = new QTimer(this);
    cameraTimer_->setInterval(200);
    connect(cameraTimer_, &QTimer::timeout, this, [this] { ShowCameraPlace(); });
    cameraTimer_->start();
    lSource_->setText(SourceText(sourceKind_, *engine_->Source()));
}

void TfGlobe::SourceChosenInList(int index)
{
    const auto kind = static_cast<tGlobeSourceKind>(index);
    // Dialogs start beside the last source: for a last path "/maps/tiles", absolutePath gives
    // "/maps". With no last path, they start with an empty folder.
    const QString start = sourcePath_.empty() ? QString() : QFileInfo(QString::fromStdString(sourcePath_)).absolutePath();
    std::string path;
    if (kind == tGlobeSourceKind::GeoImage) {
        tOpenFileRequest request;
        request.title = Tr("Open_georeferenced_image");
        request.folder = start;
        request.filters = {{Tr("Georeferenced_images"), QStringLiteral("*.tif *.tiff *.jpg *.jpeg *.png *.bmp")},
                           {Tr("All_files"), QStringLiteral("*")}};
        const std::optional<tOpenFileAnswer> answer = Ui().OpenFile(this, request);
        if (!answer) {
            // On cancel, the list goes back to the kind still in force.
            cbSource_->setCurrentIndex(static_cast<int>(sourceKind_));
            return;
        }
        path = answer->path.toStdString();
    } else if (kind == tGlobeSourceKind::TileFolder) {
        const std::optional<QString> folder = Ui().SelectFolder(this, Tr("Folder_of_map_tiles (z/x/y)"), start);
        if (!folder) {
            cbSource_->setCurrentIndex(static_cast<int>(sourceKind_));
            return;
        }
        path = folder->toStdString();
    }
    // The built-in kind reaches here with an empty path.
    ChooseSource(kind, path);
}

bool TfGlobe::ChooseSource(tGlobeSourceKind kind, const std::string& path)
{
    std::shared_ptr<const MapSource> source;
    // The wait cursor is restored on both the failure and the success path before anything else is
    // shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        source = OpenMapSource(kind, path);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        lMessage_->setText(QString::fromStdString(ErrorText(error)));
        lMessage_->show();
        cbSource_->setCurrentIndex(static_cast<int>(sourceKind_));
        return false;
    }
    QApplication::restoreOverrideCursor();
    engine_->SetSource(source);
    sourceKind_ = kind;
    // The built-in map keeps no path, so the saved settings and the next dialog's start folder
    // ignore any earlier file.
    sourcePath_ = kind == tGlobeSourceKind::BuiltIn ? std::string() : path;
    cbSource_->setCurrentIndex(static_cast<int>(kind));
    lSource_->setText(SourceText(kind, *source));
    lMessage_->clear();
    lMessage_->hide();
    try {
        // A settings file that cannot be written is reported, but the new source stays in force.
        SaveGlobeSettings();
    } catch (const std::exception& error) {
        ReportError(error, this);
    }
    return true;
}

// Returns empty while the message line is hidden, so a cleared error does not read back as text.
QString TfGlobe::messageText() const { return lMessage_->isHidden() ? QString() : lMessage_->text(); }

void TfGlobe::ShowCameraPlace()
{
    const tCameraInfo c = engine_->Camera();
    const int progress = engine_->StreamingPercent();
    // Latitude and longitude are shown with five decimals, for example 48.1234567 as "48.12346°",
    // followed by the eye altitude and the streaming percent.
    lCamera_->setText(QStringLiteral("%1°  %2°   %3 %4   %5 %")
                          .arg(c.focusPointLatitude, 0, 'f', 5)
                          .arg(c.focusPointLongitude, 0, 'f', 5)
                          .arg(Tr("eye_alt"))
                          .arg(AltitudeText(c.range))
                          .arg(progress));
}

void TfGlobe::SaveGlobeSettings() const
{
    const tCameraInfo c = engine_->Camera();
    tGlobeSettings globe;
    globe.source = static_cast<int>(sourceKind_);
    globe.path = sourcePath_;
    globe.latitude = c.focusPointLatitude;
    globe.longitude = c.focusPointLongitude;
    globe.range = c.range;
    WriteGlobeSettings(settingsPath_, globe);
}

bool TfGlobe::eventFilter(QObject* watched, QEvent* event)
{
    // On each resize of the frame, every child widget is set to the frame's rect, so a render
    // window put back into the frame fills it without a layout.
    if (watched == centerPanelFrame_ && event->type() == QEvent::Resize)
        for (QObject* child : centerPanelFrame_->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(centerPanelFrame_->rect());
    return QWidget::eventFilter(watched, event);
}
