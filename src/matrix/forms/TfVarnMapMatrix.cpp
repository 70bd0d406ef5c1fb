/*
 * Holds a rows-by-columns matrix of single maps, lets the user fill its cells with picture files,
 * draws them scaled into a matrix view, adjusts one map against the neighbours that face it, runs
 * the stitch and hands the composed result to the viewer. All state lives in mapList_,
 * stitchState_, currentMap_ and the global Settings. LayoutMatrix redraws the whole view image,
 * while DrawMap and FrameMap repaint one cell; UpdateCommands enables each command from
 * MatrixCommandStates and must follow any change to the list or the selection. Work that lets
 * events through during a progress holds busy_, and every command returns early while it is set.
 * The stitch itself runs in StitchDriver, which calls back into this window through StitchHost.
 */
#include "matrix/forms/TfVarnMapMatrix.h"

#include "adjust/forms/TfAdjust.h"
#include "settings/MapMatrixPlacement.h"
#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfTimerMsg.h"
#include "app/forms/TfVarnSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/Translator.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/BitmapGeometry.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/ImageFiles.h"
#include "imaging/TextRoutines.h"
#include "matrix/ComposeResult.h"
#include "matrix/MapFileOrder.h"
#include "matrix/MatrixCommands.h"
#include "matrix/MatrixLayout.h"
#include "matrix/forms/MatrixView.h"
#include "matrix/forms/TfAutomatic.h"
#include "placemarks/GridHandOver.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/Events.h"
#include "platform/KorvathError.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/BusyFlag.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WorkProgress.h"
#include "platform/WorkCancelled.h"
#include "platform/forms/WindowPlacement.h"
#include "viewer/forms/TfMapViewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr int kWindowNumber = 1;
// The right-hand command panel keeps this fixed width in pixels; the matrix view takes all the
// remaining width.
constexpr int kCommandPanelWidth = 145;
constexpr int kMaximumMaps = 32767; // the map index is 16 bits wide
const QColor kMatrixBackground(166, 202, 240);
// The brightness shift applied in DrawMap to the scaled copy of a map that is already stitched.
constexpr int kStitchedLightening = 48;

// The QPoint-to-QPoint constructor includes both corners, so left 10 and right 19 give a cell 10
// pixels wide.
QRect CellRect(const tSingleMap& map)
{
    const tMatrixRect& r = map.matrixRect;
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

// The order matters: MapFileRequest selects a filter by its position through the graphic-format
// setting, and the last entry matches any file.
QList<tFileFilter> MapFileFilters()
{
    return {{QStringLiteral("Bitmap"), QStringLiteral("*.bmp")}, {QStringLiteral("Jpeg"), QStringLiteral("*.jpg")},
            {QStringLiteral("Png"), QStringLiteral("*.png")}, {QStringLiteral("Tiff"), QStringLiteral("*.tif")},
            {QStringLiteral("*.*"), QStringLiteral("*")}};
}

// The dialog starts in the single-maps folder when one is set; otherwise the folder is left to the
// dialog's default.
tOpenFileRequest MapFileRequest(const QString& title)
{
    tOpenFileRequest request;
    request.title = title;
    request.filters = MapFileFilters();
    request.filterIndex = Settings.stitch.graphicFormat;
    if (!IsBlank(Settings.files.singleMapsDirectory))
        request.folder = QString::fromStdString(Settings.files.singleMapsDirectory);
    return request;
}

QPushButton* PanelButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Tab focus only: clicking a panel button does not take the focus from the matrix view, so the
    // arrow keys keep moving the selection.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// A reference to one static function object, so callers can replace what Exit does; by default it
// ends the event loop with code 0.
std::function<void()>& TfVarnMapMatrix::ProgramExit()
{
    static std::function<void()> exit = [] { QCoreApplication::exit(0); };
    return exit;
}

TfVarnMapMatrix::TfVarnMapMatrix(QWidget* parent, tGridHandOver grid) : QDialog(parent), grid_(std::move(grid))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fVarnMapMatrix"));
    setWindowTitle(QStringLiteral("Korvath 2"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    BuildWindow();

    // The saved placement restores either the maximized state or the last position and size.
    const tMapMatrixPlacement placement = ReadMapMatrixPlacement(settingsFilePath);
    if (placement.maximized) {
        setWindowState(Qt::WindowMaximized);
    } else {
        PlaceOnScreen(this, placement.window.left, placement.window.top, placement.window.width, placement.window.height);
    }
    rows_->SetPulledValue(Settings.stitch.defaultRows);
    cols_->SetPulledValue(Settings.stitch.defaultCols);
    DeriveResultPixelFormat();
    stitchState_ = {};
    mapsLoaded_ = false;
    // Needs the view built by BuildWindow, because StartNewMatrix lays the cells out on it.
    StartNewMatrix(rows_->value(), cols_->value());
    UpdateCommands();
    // Pictures loaded late cannot be shown at once; the change is the user's setting from now on.
    if (Settings.stitch.LoadNotUntil)
        Settings.stitch.showSingleMaps = false;
}

TfVarnMapMatrix::~TfVarnMapMatrix() = default;

void TfVarnMapMatrix::BuildWindow()
{
    auto* menuBar = new QMenuBar(this);
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    settingsAction_ = fileMenu->addAction(QStringLiteral("Settings"), this, [this] { ShowSettingsDialog(this, TfVarnSettings::pgFiles); });
    settingsAction_->setShortcut(Qt::Key_F2);
    convertAction_ = fileMenu->addAction(QStringLiteral("Convert Bmp_to_Jpeg"), this, &TfVarnMapMatrix::ConvertBmpToJpeg);
    compressAction_ = fileMenu->addAction(QStringLiteral("Compress all single_maps"), this, &TfVarnMapMatrix::CompressAllSingleMaps);
    fileMenu->addSeparator();
    // Goes through ProgramExit, so a replaced exit function is honoured from the menu too.
    exitAction_ = fileMenu->addAction(QStringLiteral("E&xit"), this, [] { ProgramExit()(); });

    QMenu* mapsMenu = menuBar->addMenu(QStringLiteral("&Maps"));
    newAction_ = mapsMenu->addAction(QStringLiteral("&New map_matrix"), this, &TfVarnMapMatrix::NewMatrix);
    loadAllAction_ = mapsMenu->addAction(QStringLiteral("&Load all maps"), this, &TfVarnMapMatrix::LoadAllMaps);
    loadAllAction_->setShortcut(Qt::Key_F7);
    // When no picture was loaded (dialog cancelled or file unreadable), the current cell is
    // redrawn so it shows its present state.
    loadSingleAction_ = mapsMenu->addAction(QStringLiteral("Load single_map"), this, [this] {
        if (!LoadSingleMap() && currentMap_ >= 0)
            DrawMap(mapList_.maps[static_cast<size_t>(currentMap_)]);
    });
    loadSingleAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    // Clicking the check box toggles it and runs ShowMaps with the new state, so menu and box stay
    // in step.
    showAction_ = mapsMenu->addAction(QStringLiteral("&Show maps"), this, [this] { showMaps_->click(); });
    showAction_->setShortcut(Qt::Key_F8);
    adjustAction_ = mapsMenu->addAction(QStringLiteral("Adjust single_map"), this, &TfVarnMapMatrix::AdjustCurrentMap);
    adjustAction_->setShortcut(Qt::Key_F3);
    stitchAction_ = mapsMenu->addAction(QStringLiteral("Stitch_maps"), this, &TfVarnMapMatrix::Execute);
    stitchAction_->setShortcut(Qt::Key_F9);

    view_ = new MatrixView(this);
    view_->setObjectName(QStringLiteral("iMatrix"));
    connect(view_, &MatrixView::Pressed, this, [this](QPoint at) {
        // MapAtPoint gives a negative index outside every cell; a press there keeps the current
        // selection.
        const int index = MapAtPoint(mapList_, at.x(), at.y());
        if (index >= 0)
            SelectMap(index);
    });
    connect(view_, &MatrixView::DoubleClicked, this, &TfVarnMapMatrix::DoubleClick);
    // The view's popup menu offers the stitch too.
    auto* popupStitch = new QAction(QStringLiteral("Stitch_maps"), this);
    connect(popupStitch, &QAction::triggered, this, &TfVarnMapMatrix::Execute);
    // UpdateCommands only enables stitchAction_; its changed signal carries the same state over to
    // the popup entry.
    connect(stitchAction_, &QAction::changed, popupStitch, [popupStitch, this] { popupStitch->setEnabled(stitchAction_->isEnabled()); });
    view_->addAction(popupStitch);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(view_, &MatrixView::KeyPressed, this, &TfVarnMapMatrix::SelectByKey);
    // A resize builds a new image at the view's new size; an empty matrix has nothing to lay out.
    connect(view_, &MatrixView::Resized, this, [this] {
        if (!mapList_.empty())
            LayoutMatrix();
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pCommands"));
    panel->setFixedWidth(kCommandPanelWidth);
    closeButton_ = PanelButton(QStringLiteral("Close"), "bClose", panel);
    executeButton_ = PanelButton(QStringLiteral("Execute [F9]"), "bExecute", panel);
    auto* group = new QGroupBox(QStringLiteral("Map_matrix"), panel);
    group->setObjectName(QStringLiteral("gbMapMatrix"));
    rows_ = new NumberField(1, 999, 1, 3, group);
    rows_->setObjectName(QStringLiteral("seNumRows"));
    cols_ = new NumberField(1, 999, 1, 3, group);
    cols_->setObjectName(QStringLiteral("seNumCols"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Number_of"), group), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("rows"), group), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("columns"), group), 1, 1);
    grid->addWidget(rows_, 2, 0);
    grid->addWidget(cols_, 2, 1);
    newButton_ = PanelButton(QStringLiteral("New matrix"), "bNewMatrix", panel);
    showMaps_ = new QCheckBox(QStringLiteral("Show maps"), panel);
    showMaps_->setObjectName(QStringLiteral("cbShowMaps"));
    loadAllButton_ = PanelButton(QStringLiteral("Load all maps"), "bLoadAll", panel);
    loadSingleButton_ = PanelButton(QStringLiteral("Load single_map"), "bLoadSingle", panel);
    adjustButton_ = PanelButton(QStringLiteral("Adjust_map"), "bAdjust", panel);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(closeButton_);
    panelLayout->addWidget(executeButton_);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(group);
    panelLayout->addWidget(newButton_);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(showMaps_);
    panelLayout->addWidget(loadAllButton_);
    panelLayout->addWidget(loadSingleButton_);
    panelLayout->addWidget(adjustButton_);
    panelLayout->addStretch();

    // The status line: what loading the maps found odd but read whole (a JPEG with stray bytes).
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("sbStatus"));
    status_->setSizeGripEnabled(false);
    SetTag(status_, -1);

    // Menu bar on top, the view stretching beside the fixed panel, the status line at the bottom.
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(menuBar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(panel);
    outer->addLayout(layout, 1);
    outer->addWidget(status_);

    // Close goes through close(), so closeEvent's confirmation and placement saving run.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(executeButton_, &QPushButton::clicked, this, &TfVarnMapMatrix::Execute);
    connect(newButton_, &QPushButton::clicked, this, &TfVarnMapMatrix::NewMatrix);
    connect(loadAllButton_, &QPushButton::clicked, this, &TfVarnMapMatrix::LoadAllMaps);
    connect(loadSingleButton_, &QPushButton::clicked, this, [this] { LoadSingleMap(); });
    connect(adjustButton_, &QPushButton::clicked, this, &TfVarnMapMatrix::AdjustCurrentMap);
    connect(showMaps_, &QCheckBox::clicked, this, &TfVarnMapMatrix::ShowMaps);
    // Both fields report every change; MatrixSizeChanged acts on them only when the
    // immediate-change setting is on.
    connect(rows_, &QSpinBox::valueChanged, this, &TfVarnMapMatrix::MatrixSizeChanged);
    connect(cols_, &QSpinBox::valueChanged, this, &TfVarnMapMatrix::MatrixSizeChanged);
}

// --- the matrix ----------------------------------------------------------------------------------

void TfVarnMapMatrix::RebuildForSize(int rows, int cols)
{
    // Blocking the fields' signals keeps setting their values from running MatrixSizeChanged and
    // rebuilding a second time.
    const QSignalBlocker blockRows(rows_), blockCols(cols_);
    rows_->SetPulledValue(rows);
    cols_->SetPulledValue(cols);
    // The list is built from the values the fields hold after setting them, not from the
    // arguments.
    RebuildMapList(mapList_, rows_->value(), cols_->value());
}

void TfVarnMapMatrix::StartNewMatrix(int rows, int cols)
{
    // Resets the stitch state, the selection (first cell, or -1 when the list is empty), the
    // pattern file name and the map format along with the cells.
    RebuildMapList(mapList_, rows, cols);
    stitchState_ = {};
    currentMap_ = mapList_.empty() ? -1 : 0;
    LayoutMatrix();
    mapsLoaded_ = false;
    mapFormat_ = 0;
    grid_.patternFileName.clear();
    UpdateCommands();
}

bool TfVarnMapMatrix::ConfirmDiscard()
{
    // True at once when nothing has been loaded; otherwise the user decides.
    return !mapsLoaded_ || Ui().Confirm(this, Tr("Discard loaded maps"));
}

void TfVarnMapMatrix::NewMatrix()
{
    if (busy_ || !ConfirmDiscard())
        return;
    // The product is limited, not each side: 181 × 181 = 32761 passes, 200 × 200 = 40000 is
    // refused.
    if (rows_->value() * cols_->value() > kMaximumMaps) {
        Ui().ShowMessage(this, Tr("maximum_of %d map_files exceeded", {std::to_string(kMaximumMaps)}));
        return;
    }
    StartNewMatrix(rows_->value(), cols_->value());
}

void TfVarnMapMatrix::MatrixSizeChanged()
{
    if (!Settings.stitch.ImmediatelyMatrixChange || busy_)
        return;
    // The fields already match the matrix, for instance after a refused change was restored.
    if (rows_->value() == mapList_.rowCount && cols_->value() == mapList_.colCount)
        return;
    // A refused change puts the fields back to the present matrix size with signals blocked, so
    // the restore does not run this method again.
    if (!ConfirmDiscard() || rows_->value() * cols_->value() > kMaximumMaps) {
        const QSignalBlocker blockRows(rows_), blockCols(cols_);
        rows_->setValue(mapList_.rowCount);
        cols_->setValue(mapList_.colCount);
        return;
    }
    StartNewMatrix(rows_->value(), cols_->value());
}

bool TfVarnMapMatrix::LoadPicture(tSingleMap& map)
{
    // The result is whatever LoadMapPicture reports, with the 8-bit setting deciding the picture
    // depth.
    return LoadMapPicture(map, Settings.stitch.singleMaps8bit);
}

void TfVarnMapMatrix::LayoutMatrix()
{
    QImage& image = view_->image();
    // At least 1 × 1, so a view with no width or height still gets a valid image.
    image = QImage(std::max(1, view_->width()), std::max(1, view_->height()), QImage::Format_RGB32);
    image.fill(kMatrixBackground);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::blue, 1));
        painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    }
    // Computes every map's matrixRect for this image size; DrawMap and FrameMap read those
    // rectangles.
    LayoutCells(mapList_, image.width(), image.height());
    std::exception_ptr failure;
    for (size_t i = 0; i < mapList_.maps.size(); ++i) {
        tSingleMap& map = mapList_.maps[i];
        try {
            // Pictures are loaded lazily here, only while maps are shown and only for cells that
            // have a file but no bitmap yet.
            if (Settings.stitch.showSingleMaps && !map.bitmap && !IsBlank(map.fileName))
                LoadPicture(map);
        } catch (...) {
            if (!failure)
                failure = std::current_exception(); // one report, after the whole matrix is drawn
        }
        // With deferred loading and maps hidden, the picture is dropped, so pictures are held only
        // while they are shown.
        if (!Settings.stitch.showSingleMaps && Settings.stitch.LoadNotUntil)
            map.bitmap.reset();
        DrawMap(map);
        FrameMap(map, static_cast<int>(i) == currentMap_);
    }
    view_->update();
    // The first load failure is raised only after every cell is drawn and the view updated.
    if (failure)
        std::rethrow_exception(failure);
}

void TfVarnMapMatrix::DrawMap(tSingleMap& map)
{
    const QRect cell = CellRect(map);
    // A cell with no width or height, for instance before layout, is not drawn.
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    QPainter painter(&view_->image());
    if (Settings.stitch.showSingleMaps && map.bitmap && !map.bitmap->empty()) {
        // Scale first: the copy that is converted and lightened is only as large as the cell.
        std::unique_ptr<Bitmap> copy;
        // Scaled to the cell first, so the pixel-format change and the lightening touch only a
        // cell-sized copy.
        ResizeBitmap(map.bitmap.get(), copy, cell.width(), cell.height());
        copy->setPixelFormat(Settings.stitch.singleMaps8bit ? tPixelFormat::pf8bit : tPixelFormat::pf24bit);
        if (map.stitched)
            ShiftBrightness(*copy, kStitchedLightening);
        painter.drawImage(cell, BitmapImage(*copy));
    } else {
        // Without a picture the cell is white with the map's name: red while unstitched, blue once
        // stitched.
        painter.fillRect(cell, Qt::white);
        if (!IsBlank(map.name)) {
            QFont font = painter.font();
            font.setPointSize(20);
            painter.setFont(font);
            painter.setPen(map.stitched ? Qt::blue : Qt::red);
            painter.setClipRect(cell);
            const QString name = QString::fromStdString(map.name);
            // A name wider than the cell is left-aligned and clipped, so its beginning stays
            // readable.
            const bool fits = painter.fontMetrics().horizontalAdvance(name) <= cell.width();
            painter.drawText(cell, (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, name);
        }
    }
    if (map.stitched)
        DrawJoinMark(painter, cell, map.correlation);
    // Only this cell is repainted on screen.
    view_->update(cell);
}

// A finished join: a tick and its correlation in the cell's top right corner, on white so that it
// reads over any map.
void TfVarnMapMatrix::DrawJoinMark(QPainter& painter, const QRect& cell, uint8_t correlation)
{
    QFont font = painter.font();
    font.setPointSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setClipRect(cell);
    // Values up to 100 are shown as a percentage next to the tick; anything above 100 shows the
    // tick alone.
    const QString mark = correlation <= 100 ? QStringLiteral("\u2713 %1%").arg(correlation) : QStringLiteral("\u2713");
    // The badge is the text's size plus 8 pixels of width and 2 of height, set 3 pixels in from
    // the cell's right edge and 4 down from its top.
    const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, mark) + QSize(8, 2);
    const QRect badge(cell.right() - size.width() - 3, cell.top() + 4, size.width(), size.height());
    painter.fillRect(badge, QColor(255, 255, 255, 220));
    painter.setPen(QColor(0, 128, 0));
    painter.drawText(badge, Qt::AlignCenter, mark);
    // Clipping is switched off again, so later drawing with the same painter is not confined to
    // this cell.
    painter.setClipping(false);
}

void TfVarnMapMatrix::FrameMap(const tSingleMap& map, bool selected)
{
    const QRect cell = CellRect(map);
    QPainter painter(&view_->image());
    // The pen grows with the picture when the picture is larger than the view.
    const double ratio = std::max(1.0, double(view_->image().width()) / std::max(1, view_->width()));
    const int width = static_cast<int>(2 * ratio);
    painter.setPen(QPen(selected ? Qt::red : Qt::blue, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The pen is centred on the rectangle's line, so the rectangle is pulled in by width/2 at the
    // top left and (width+1)/2 at the bottom right to keep the stroke inside the cell: a 2-pixel
    // pen gives (1, 1, -1, -1), a 3-pixel pen gives (1, 1, -2, -2).
    painter.drawRect(cell.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
    // The repainted area reaches one pen width beyond the cell on each side.
    view_->update(cell.adjusted(-width, -width, width, width));
}

void TfVarnMapMatrix::ShowLoadWarnings()
{
    // The warnings of every map, joined with "; "; with none, the status line is cleared.
    QStringList warnings;
    for (const tSingleMap& map : mapList_.maps)
        for (const std::string& warning : map.loadWarnings)
            warnings << QString::fromStdString(warning);
    status_->showMessage(warnings.join(QStringLiteral("; ")));
}

void TfVarnMapMatrix::UpdateCommands()
{
    ShowLoadWarnings();
    tMatrixState state;
    state.mapsShown = Settings.stitch.showSingleMaps;
    // The plain-matrix flag is true only in the map-matrix task, not in the placemark-grid stitch.
    state.plainMatrix = activeTask == kTaskMapMatrix;
    state.currentMap = currentMap_;
    const tMatrixCommands commands = MatrixCommandStates(mapList_, state);
    newButton_->setEnabled(commands.newMatrix);
    newAction_->setEnabled(commands.newMatrix);
    // The size fields follow the new-matrix command, so the size cannot change while it is
    // disabled.
    rows_->setEnabled(commands.newMatrix);
    cols_->setEnabled(commands.newMatrix);
    loadAllButton_->setEnabled(commands.loadAll);
    loadAllAction_->setEnabled(commands.loadAll);
    loadSingleButton_->setEnabled(commands.loadSingle);
    loadSingleAction_->setEnabled(commands.loadSingle);
    adjustButton_->setEnabled(commands.adjust);
    adjustAction_->setEnabled(commands.adjust);
    executeButton_->setEnabled(commands.execute);
    stitchAction_->setEnabled(commands.execute);
    convertAction_->setEnabled(commands.convertBmp);
    showMaps_->setChecked(Settings.stitch.showSingleMaps);
    showAction_->setText(Tr(Settings.stitch.showSingleMaps ? "Hide maps" : "&Show maps"));
}

void TfVarnMapMatrix::SelectMap(int index)
{
    // Out-of-range indexes and the current map itself change nothing.
    if (index < 0 || index >= static_cast<int>(mapList_.maps.size()) || index == currentMap_)
        return;
    // The old selection is redrawn with the blue frame before the new one gets the red frame.
    if (currentMap_ >= 0)
        FrameMap(mapList_.maps[static_cast<size_t>(currentMap_)], false);
    currentMap_ = index;
    FrameMap(mapList_.maps[static_cast<size_t>(currentMap_)], true);
    UpdateCommands();
}

void TfVarnMapMatrix::SelectByKey(int key)
{
    if (currentMap_ < 0)
        return;
    tSelectionMove move;
    switch (key) {
    case Qt::Key_Up: move = tSelectionMove::up; break;
    case Qt::Key_Down: move = tSelectionMove::down; break;
    case Qt::Key_Left: move = tSelectionMove::left; break;
    case Qt::Key_Right: move = tSelectionMove::right; break;
    case Qt::Key_Home: move = tSelectionMove::firstCol; break;
    case Qt::Key_End: move = tSelectionMove::lastCol; break;
    case Qt::Key_PageUp: move = tSelectionMove::firstRow; break;
    case Qt::Key_PageDown: move = tSelectionMove::lastRow; break;
    // Any other key leaves the selection as it is.
    default: return;
    }
    // MovedSelection's result goes through SelectMap, which ignores an index outside the list.
    SelectMap(MovedSelection(mapList_, currentMap_, move));
}

// --- loading -------------------------------------------------------------------------------------

void TfVarnMapMatrix::LoadAllMaps()
{
    // Loading the whole matrix is offered only in the plain map-matrix task.
    if (busy_ || mapList_.empty() || activeTask != kTaskMapMatrix)
        return;
    // Both selection dialogs appear at the window's top left, offset by half the view's size.
    const QPoint centre = frameGeometry().topLeft() + QPoint(view_->width() / 2, view_->height() / 2);
    const uint8_t sequenceAnswer = ShowSelection(Tr("Sequence_of_maps"), QString(), {Tr("rows"), Tr("columns")},
                                                 Settings.stitch.preferredMapfilesSequence, centre, 8, this);
    // An answer of 0 is the break answer and stops the load.
    if (sequenceAnswer == 0)
        return;
    const auto sequence = static_cast<tMapSequence>(sequenceAnswer);

    // Captions and codes are parallel arrays; each offered code adds its caption after
    // "alphabetical order".
    static constexpr const char* kPatternCaptions[] = {"A1 pattern", "1A pattern", "11 pattern", "AA pattern"};
    static constexpr const char* kPatternCodes[] = {"a1", "1a", "11", "aa"};
    const std::vector<std::string> offered = OfferedPatterns(mapList_.rowCount, mapList_.colCount, sequence);
    QStringList entries{Tr("alphabetical order")};
    for (const std::string& code : offered)
        for (int k = 0; k < 4; ++k)
            if (code == kPatternCodes[k])
                entries << Tr(kPatternCaptions[k]);
    const QString statement = offered.empty()
        ? QString()
        : Tr("   A1 means letter+digit(hex)           example of 3 x 3 maps      a1.bmp+a2.bmp+a3.bmp    "
             "b1.bmp+b2.bmp+b3.bmp  c1.bmp+c2.bmp+c3.bmp");
    const uint8_t orderAnswer =
        ShowSelection(Tr("Order of map_files"), statement, entries, Settings.stitch.preferredOrderOfMapfiles, centre, 8, this);
    if (orderAnswer == 0)
        return;
    // Entry 1 is alphabetical order and gives an empty code; entry k ≥ 2 is offered[k-2], so with
    // offered {"1a", "aa"} the answer 3 gives "aa".
    const std::string code = orderAnswer >= 2 ? offered[orderAnswer - 2] : std::string();

    if (const auto chosen = Ui().OpenFile(this, MapFileRequest(Tr("select first map_file (top left)")))) {
        const std::string firstFile = chosen->path.toStdString();
        const std::string folder = std::filesystem::path(firstFile).parent_path().string();
        const tMapFileCollection collection =
            CollectMapFiles(firstFile, mapList_.rowCount, mapList_.colCount, sequence, code, OrdinaryFilesIn(folder));
        if (collection.firstMismatch) {
            Ui().ShowMessage(this, Tr("Selected_file_name %s does_not_correspond to_the pattern %s", {collection.first, code}));
            return;
        }
        mapFormat_ = collection.mapFormat;
        std::exception_ptr unreadable; // the first map that cannot be read, reported once all are assigned
        try {
            // busy_ stays set for this whole block, so commands reached through the progress's
            // event processing return early.
            const BusyFlag busy(busy_);
            const HourglassCursor hourglass;
            // Cancel stops after the map being loaded: the maps loaded so far stay, the rest of the
            // cells stay empty, and the stitch waits until they are filled.
            WorkProgress progress(this, Tr("Loading_map_files"), static_cast<int>(collection.assignments.size()));
            int loaded = 0;
            for (const tMapFileAssignment& cell : collection.assignments) {
                // Step receives the count before it is incremented: 0 for the first map, 1 for the
                // second, and so on; false ends the loop.
                if (!progress.Step(loaded++))
                    break;
                tSingleMap& map = mapList_.maps[static_cast<size_t>(mapIndex(mapList_, cell.row, cell.col))];
                map.name = cell.name;
                map.fileName = cell.fileName;
                // The old picture and size are cleared, so nothing of a previous file remains in
                // the cell.
                map.bitmap.reset();
                map.width = map.height = 0;
                // Set as soon as one cell gets a file, so closing or a new matrix asks before
                // discarding.
                mapsLoaded_ = true;
                // With deferred loading only names and files are assigned; pictures are read when
                // they are needed.
                if (!Settings.stitch.LoadNotUntil) {
                    try {
                        LoadPicture(map);
                    } catch (const std::exception&) {
                        if (!unreadable)
                            unreadable = std::current_exception();
                    }
                }
                DrawMap(map);
                // Lets the drawn cell appear and the progress react to Cancel.
                ProcessPendingEvents();
            }
        } catch (const std::exception& error) {
            // The maps filled so far keep their files; the matrix is shown as it is now.
            currentMap_ = 0;
            LayoutMatrix();
            UpdateCommands();
            throw;
        }
        if (unreadable) {
            // The other maps are in place; the unreadable one can be replaced with "Load single map".
            currentMap_ = 0;
            LayoutMatrix();
            UpdateCommands();
            std::rethrow_exception(unreadable);
        }
    }
    // Also reached when the file dialog is cancelled: the selection returns to the first cell and
    // the matrix is redrawn.
    currentMap_ = 0;
    LayoutMatrix();
    grid_.patternFileName.clear();
    UpdateCommands();
}

bool TfVarnMapMatrix::LoadSingleMap()
{
    if (busy_ || currentMap_ < 0)
        return false;
    tSingleMap& map = mapList_.maps[static_cast<size_t>(currentMap_)];
    // The title shows the cell's row and column numbers.
    const QString title = Tr("select map_file for %d. row and %d. col", {std::to_string(map.row), std::to_string(map.col)});
    const auto chosen = Ui().OpenFile(this, MapFileRequest(title));
    bool loaded = false;
    if (chosen) {
        map.fileName = chosen->path.toStdString();
        const std::string fileName = QFileInfo(chosen->path).fileName().toLower().toStdString();
        // The lower-case file name up to its first dot: "B3.Part.JPG" becomes "b3"; a name without
        // a dot is kept whole.
        map.name = fileName.substr(0, fileName.find('.'));
        mapFormat_ = MapFormatOfExtension(QFileInfo(chosen->path).suffix().toStdString());
        map.bitmap.reset();
        map.width = map.height = 0;
        try {
            // A throw redraws the cell and the commands and passes the error on; mapsLoaded_ is
            // set only when the load returns.
            loaded = LoadPicture(map);
        } catch (...) {
            DrawMap(map);
            UpdateCommands();
            throw;
        }
        // A map assigned by hand is work that discarding the matrix would lose.
        mapsLoaded_ = true;
    }
    DrawMap(map);
    FrameMap(map, true);
    UpdateCommands();
    // True only when the picture was read; a cancelled dialog returns false with the cell
    // unchanged.
    return loaded;
}

void TfVarnMapMatrix::FillPlacemarkGrid()
{
    // Held for the whole fill; RAII clears busy_ again if a load throws.
    const BusyFlag busy(busy_);
    // The fields' range of 1 to 999 fits the 16-bit counts.
    mapList_.rowCount = static_cast<int16_t>(rows_->value());
    mapList_.colCount = static_cast<int16_t>(cols_->value());
    stitchState_ = {};
    currentMap_ = mapList_.empty() ? -1 : 0;
    LayoutMatrix();
    mapsLoaded_ = false;
    mapFormat_ = 1;
    // Each grid cell file names its own map index, so cells without a file stay empty.
    for (const tGridCellFile& cell : PlacemarkGridFiles(mapList_, grid_.imageFolder)) {
        tSingleMap& map = mapList_.maps[static_cast<size_t>(cell.index)];
        map.fileName = cell.fileName;
        map.name = cell.name;
        map.bitmap.reset();
        map.width = map.height = 0;
        if (!Settings.stitch.LoadNotUntil)
            LoadPicture(map);
        mapsLoaded_ = true;
        DrawMap(map);
        ProcessPendingEvents();
    }
    currentMap_ = mapList_.empty() ? -1 : 0;
}

// --- showing and adjusting -----------------------------------------------------------------------

void TfVarnMapMatrix::ShowMaps(bool shown)
{
    Settings.stitch.showSingleMaps = shown;
    UpdateCommands();
    LayoutMatrix();
}

void TfVarnMapMatrix::DoubleClick()
{
    if (currentMap_ < 0 || busy_)
        return;
    // An empty cell is filled instead of adjusted.
    if (IsBlank(mapList_.maps[static_cast<size_t>(currentMap_)].fileName)) {
        LoadSingleMap();
        return;
    }
    // Showing is switched on first, so the matrix displays the map being adjusted.
    if (!Settings.stitch.showSingleMaps) {
        Settings.stitch.showSingleMaps = true;
        showMaps_->setChecked(true);
        UpdateCommands();
        LayoutMatrix();
    }
    AdjustCurrentMap();
}

// The current map in the adjust window, with the parts of its left and upper neighbours that face it;
// an accepted map becomes the map's picture.
void TfVarnMapMatrix::AdjustCurrentMap()
{
    if (currentMap_ < 0 || busy_)
        return;
    tSingleMap& map = mapList_.maps[static_cast<size_t>(currentMap_)];
    if (IsBlank(map.fileName)) {
        ShowTimedMessage(Tr("This_cell_holds_no_map - load_a_single_map_first"), 3000, 12, Qt::red, this);
        return;
    }
    // A map whose picture cannot be loaded is not adjusted.
    if (!LoadPicture(map))
        return;
    // The neighbour's half that faces this map: the right half of the left one, the lower of the upper.
    const auto facingHalf = [this](int row, int col, bool left) -> std::unique_ptr<Bitmap> {
        tSingleMap& neighbour = mapList_.maps[static_cast<size_t>(mapIndex(mapList_, row, col))];
        std::unique_ptr<Bitmap> half;
        if (LoadPicture(neighbour)) {
            const Bitmap& b = *neighbour.bitmap;
            // With left set, the right half from x = width/2 to the right edge; otherwise the
            // lower half from y = height/2 down. For a map 1000 wide the left neighbour gives x
            // 500 to 1000. An unreadable neighbour gives no half.
            CopyBitmapRect(&b, left ? tRect{b.width() / 2, 0, b.width(), b.height()} : tRect{0, b.height() / 2, b.width(), b.height()},
                           half);
        }
        return half;
    };
    std::unique_ptr<Bitmap> reference, second;
    tAdjustRequest request;
    request.map = map.bitmap.get();
    request.mapName = map.name;
    // Rows and columns count from 1: the first row compares with its left neighbour only; lower
    // rows compare with the upper neighbour and, past the first column, also with the left one.
    // The top-left map gets no reference.
    if (map.row == 1 && map.col > 1) {
        reference = facingHalf(1, map.col - 1, true);
        request.referenceDirection = {-1, 0};
    } else if (map.row > 1) {
        reference = facingHalf(map.row - 1, map.col, false);
        request.referenceDirection = {0, -1};
        if (map.col > 1)
            second = facingHalf(map.row, map.col - 1, true);
    }
    request.reference = reference.get();
    request.secondReference = second.get();
    // Only an accepted adjustment replaces the picture and updates the stored size.
    if (std::optional<Bitmap> adjusted = AdjustMap(this, request)) {
        map.bitmap = std::make_unique<Bitmap>(std::move(*adjusted));
        map.adjusted = true;
        map.width = map.bitmap->width();
        map.height = map.bitmap->height();
        mapsLoaded_ = true;
        DrawMap(map);
        FrameMap(map, true);
    }
}

// The stitch driver's questions and pictures, answered and drawn by this window.
class TfVarnMapMatrix::StitchHost final : public tStitchHost {
public:
    explicit StitchHost(TfVarnMapMatrix& window) : window_(window) {}

    tStitchOptions CurrentOptions() const override { return StitchOptionsOf(Settings); }

    QPoint MatrixCentre() const
    {
        return window_.frameGeometry().topLeft() + QPoint(window_.view_->width() / 2, window_.view_->height() / 2);
    }

    // The selection's entry number is cast straight to the algorithm, so entry 0, the break
    // answer, becomes algorithm value 0.
    tJoinAlgorithm ChooseAlgorithm(int32_t preferred) override
    {
        // Entry k is the algorithm numbered k; 0 is the break answer.
        const uint8_t entry = ShowSelection(
            Tr("Joining_algorithm"), Tr("choose stitch_algorithm"),
            {Tr("self-search"), Tr("define search_band"), Tr("join_points only on_first horiz./vertically_stitch"),
             Tr("set join_points ever"), Tr("manually_move_map"), Tr("exactly_contact_of_map_edges")},
            preferred, MatrixCentre(), 8, &window_);
        return static_cast<tJoinAlgorithm>(entry);
    }

    // Entry 1, continuing, is preselected; the entry number is cast straight to the answer.
    tPartialStitchAnswer ContinueOrRestart(int stitchedCount) override
    {
        const uint8_t entry = ShowSelection(
            Tr("Stitch_maps"), Tr("%d stitches have_been_already_carried_out !", {std::to_string(stitchedCount)}),
            {Tr("Continue_to_stitch_maps"), Tr("Discard_intermediate_result and restart stitch")}, 1, MatrixCentre(), 8,
            &window_);
        return static_cast<tPartialStitchAnswer>(entry);
    }

    void Join(tJoinSetup& setup, const tSingleMap&, const tSingleMap&) override
    {
        // The self-search window works on the join setup and the whole map list.
        RunSelfSearchWindow(&window_, setup, window_.mapList_);
    }

    // Which join is done and how well it matched, so the user decides knowing both.
    bool ContinueWithNextStitch(const tSingleMap& joined, const tSingleMap& target) override
    {
        return Ui().Confirm(&window_, Tr("%s joined_to %s: correlation %d%%", {joined.name, target.name, std::to_string(joined.correlation)})
                                          + QLatin1Char('\n') + Tr("continue with next stitch"));
    }

    void MapPlaced(tSingleMap& map) override
    {
        window_.DrawMap(map);
        // The placed map is framed red when it is the current map; a current map of -1 is compared
        // with the first map.
        window_.FrameMap(map, &map == &window_.mapList_.maps[static_cast<size_t>(std::max(0, window_.currentMap_))]);
    }

    void MatrixChanged() override
    {
        window_.LayoutMatrix();
        window_.UpdateCommands();
    }

    // Only the setting changes here; the view follows on the next layout.
    void HideSingleMaps() override { Settings.stitch.showSingleMaps = false; }

private:
    TfVarnMapMatrix& window_;
};

void TfVarnMapMatrix::Execute()
{
    if (busy_ || mapList_.empty())
        return;
    StitchHost host(*this);
    // Only the placemark-grid stitch passes the grid's join values to the driver.
    const bool gridStitch = activeTask == kTaskPlacemarkGridStitch;
    StitchDriver driver(mapList_, stitchState_, host, gridStitch ? std::optional(GridJoinValuesOf(grid_)) : std::nullopt);
    bool finished = false;
    {
        // busy_ is held only while the stitch runs and is cleared before ShowResult, which sets it
        // again.
        const BusyFlag busy(busy_);
        finished = driver.StartStitch();
    }
    UpdateCommands();
    // The result is composed only when the driver reports the stitch finished.
    if (finished)
        ShowResult();
}

void TfVarnMapMatrix::ShowResult()
{
    CheckResultSize(mapList_); // a result the viewer would refuse is not worth composing
    ShowTimedMessage(Tr("Loading map"), 3000, 12, QColor(0, 128, 0), this);
    try {
        // The progress lets events through, so busy_ keeps every command from starting while the
        // result is drawn.
        const BusyFlag busy(busy_); // the progress lets events through: no command may start meanwhile
        const HourglassCursor hourglass;
        // Cancel drops the half-drawn result; the matrix and its joins stay as they are.
        WorkProgress progress(this, Tr("Composing the result_map"), static_cast<int>(mapList_.maps.size()));
        // The callback reports how many maps are drawn; when Step returns false, composing ends
        // with tWorkCancelled, caught below.
        resultMap_ = ComposeStitchResult(mapList_, resultPixelFormat, Settings.stitch.singleMaps8bit, Settings.stitch.LoadNotUntil,
                                         [&progress](int drawn, int) { return progress.Step(drawn); });
    } catch (const tWorkCancelled&) {
        return;
    }
    // The viewer takes the result over while it shows it; it is composed anew for the next showing.
    const std::string firstFolder = std::filesystem::path(mapList_.maps.front().fileName).parent_path().string();
    // The result is moved into the viewer; calibration corners go along only when the grid is
    // calibrated.
    ShowMapViewer(this, std::move(resultMap_), resultCalibration_, grid_.calibrated ? std::optional(grid_.corners) : std::nullopt,
                  firstFolder);
    // With the result shown, closing or a new matrix no longer asks for confirmation.
    mapsLoaded_ = false;
}

// --- JPEG copies ---------------------------------------------------------------------------------

int TfVarnMapMatrix::WriteJpegCopies(const std::vector<const tSingleMap*>& maps)
{
    const BusyFlag busy(busy_);
    const HourglassCursor hourglass;
    int written = 0;
    for (const tSingleMap* map : maps) {
        const std::filesystem::path original(map->fileName);
        std::filesystem::path target = original;
        // The copy has the original's name with a .jpg extension.
        target.replace_extension(".jpg");
        // A JPEG original gets a copy beside it under its own name; it is never overwritten.
        if (QString::fromStdString(target.string()).compare(QString::fromStdString(original.string()), Qt::CaseInsensitive) == 0)
            target = original.parent_path()
                / (original.stem().string() + "_q" + std::to_string(Settings.stitch.compressionQuality) + ".jpg");
        // An existing target is overwritten only when the user agrees; otherwise that map is
        // skipped.
        if (std::filesystem::exists(target)
            && !Ui().Confirm(this, Tr("File %s exists - save anyway", {target.string()})))
            continue;
        std::unique_ptr<Bitmap> full;
        // The full picture is read from the file, not taken from the cell's bitmap, which may be
        // scaled or missing.
        LoadMapImage(map->fileName, full, false);
        // An unreadable or empty picture is skipped and not counted.
        if (!full || full->empty())
            continue;
        // Written as a 24-bit JPEG at the quality from the settings.
        SaveMapImage(target.string(), *full, tGraphicFormat::Jpg, tPixelFormat::pf24bit, Settings.stitch.compressionQuality);
        ++written;
        ProcessPendingEvents();
    }
    // The count of copies written, which the callers report to the user.
    return written;
}

void TfVarnMapMatrix::ConvertBmpToJpeg()
{
    // Only a current map whose file is a BMP is converted.
    if (busy_ || currentMap_ < 0 || !IsBmpFileName(mapList_.maps[static_cast<size_t>(currentMap_)].fileName))
        return;
    const int written = WriteJpegCopies({&mapList_.maps[static_cast<size_t>(currentMap_)]});
    Ui().ShowMessage(this, Tr("%d map_files saved", {std::to_string(written)}));
}

void TfVarnMapMatrix::CompressAllSingleMaps()
{
    if (busy_)
        return;
    std::vector<const tSingleMap*> maps;
    // Every cell with a file is included, whatever its format.
    for (const tSingleMap& map : mapList_.maps)
        if (!IsBlank(map.fileName))
            maps.push_back(&map);
    const int written = WriteJpegCopies(maps);
    Ui().ShowMessage(this, Tr("%d map_files saved", {std::to_string(written)}));
}

// --- window --------------------------------------------------------------------------------------

void TfVarnMapMatrix::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // On each activation the window is translated again and its commands refreshed, so language or
    // setting changes made while another window was active show here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TranslateWindow(this, Settings.application.language);
        UpdateCommands();
    }
}

void TfVarnMapMatrix::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TranslateWindow(this, Settings.application.language);
    // The image is built at the view's size once the window is shown.
    LayoutMatrix();
    if (activeTask == kTaskPlacemarkGridStitch && !gridFilled_) {
        // Set before filling, so a failed fill is reported once and not retried on the next
        // showing.
        gridFilled_ = true;
        try {
            FillPlacemarkGrid();
        } catch (const std::exception& error) {
            // Errors are reported here, because the show event cannot pass them on.
            ReportError(error, this);
        }
    }
    UpdateCommands();
    // The view gets the focus, so the arrow and paging keys move the selection at once.
    view_->setFocus();
}

void TfVarnMapMatrix::reject()
{
    // Escape goes through close(), so closeEvent's confirmation and placement saving run as for
    // the Close button.
    close();
}

void TfVarnMapMatrix::closeEvent(QCloseEvent* event)
{
    // Closing is refused while work runs or when the user keeps the loaded maps.
    if (busy_ || !ConfirmDiscard()) {
        event->ignore();
        return;
    }
    try {
        const QRect frame = geometry();
        // A failure to save the placement is reported but does not stop the close.
        WriteMapMatrixPlacement(settingsFilePath, tWindowPlacement{x(), y(), frame.width(), frame.height()});
    } catch (const std::exception& error) {
        ReportError(error, this);
    }
    mapList_.maps.clear();
    event->accept();
    // Ends the dialog with the Rejected result.
    done(QDialog::Rejected);
}
